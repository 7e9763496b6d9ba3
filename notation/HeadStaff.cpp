/*
 * Switches the context's staff for a head and restores it on destruction; the constructor saves
 * the old staff before UseStaffAt can replace it.
 */
#include "notation/HeadStaff.h"

#include "model/Line.h"
#include "model/ScoreContext.h"
#include "model/TrkBar.h"
#include "notation/RawNote.h"

CHeadStaff::CHeadStaff(const THeadRec& head) : m_saved(gScoreContext.staff)
{
    UseStaffAt(CRawNote::GetStaffOffset(head));
}

void CHeadStaff::UseStaffAt(int offset)
{
    const CLine* line = gScoreContext.line;
    const CTrkBar* trkBar = gScoreContext.trkBar;
    if (offset == 0 || !line || !trkBar)
        return;
    // Track 3 with offset -2 gives staff 1; track 0 with -1 is refused.
    const int index = trkBar->GetTrackIndex() + offset;
    if (index < 0 || index >= line->GetStaffCount())
        return;
    if (CStaff* staff = line->GetStaff(static_cast<int16_t>(index)))
        gScoreContext.staff = staff;
}

CHeadStaff::~CHeadStaff()
{
    gScoreContext.staff = m_saved;
}
