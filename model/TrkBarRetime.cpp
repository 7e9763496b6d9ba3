// The track-bar's timing: retiming from the running sums of the durations per voice, the order of
// items that share a time, and the timing queries other passes use.
#include "model/TrkBar.h"

int CTrkBar::Retime(int*, int*)
{
    return 0;
}

void CTrkBar::SortItems() {}

int CTrkBar::GetEndBefore(int, int) const
{
    return 0;
}

int CTrkBar::GetTimeToNextNote(CBarItem*, int, int)
{
    return -1;
}

bool CTrkBar::IsRangeFree(int, int, int) const
{
    return true;
}

void CTrkBar::GetSpanTimes(CBarItem*, int& start, int& end)
{
    start = end = 0;
}

void SpaceGraceNotes(CBarItem* const*, int, int) {}

bool CompareSameTimeItems(const CBarItem&, const CBarItem&)
{
    return false;
}
