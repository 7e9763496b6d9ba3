// Finding the bar and the place in it under a point of a system.
#include "model/Line.h"

#include "model/Bar.h"
#include "model/ScoreContext.h"
#include "model/ScorePos.h"
#include "model/TrkBar.h"

#include <algorithm>

CBar* CLine::FindBarAt(int x) const
{
    CBar* lastShown = nullptr;
    for (int n = 0; n < Rec().barCount; ++n) {
        CBar* bar = GetBar(n);
        if (!bar || (bar->Rec().barFlags & kBarInMultiRest))
            continue;
        lastShown = bar;
        if (bar->GetRight() > x)
            return bar;
    }
    return lastShown;
}

int CLine::FindPosition(int x, int /*y*/, TScorePos& position)
{
    CBar* bar = FindBarAt(x);
    if (!bar)
        return 0;
    gScoreContext.bar = bar;
    const TBarScoreLinks* links = CBar::GetScoreLinks();
    position.bar = bar;
    position.barIndex = bar->GetIndex();
    position.trkBar = links && links->getTrkBar
                          ? links->getTrkBar(position.trackIndex, bar->GetIndex())
                          : nullptr;
    position.position = int16_t(std::clamp(bar->XToPos(x), -32768, 32767));
    position.time = bar->GetPrevNoteEnd(position.trackIndex, position.voice, position.position);
    position.staffOffset = int16_t(bar->XToStaffOffset(x, position.position, position.staff));
    return 1;
}
