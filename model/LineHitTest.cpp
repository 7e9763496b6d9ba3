// Finding the bar and the place in it under a point of a system.
#include "model/Line.h"

#include "model/Bar.h"
#include "model/ScoreContext.h"
#include "model/Score.h"
#include "model/LiveItems.h"
#include "model/ScorePos.h"
#include "model/Staff.h"
#include "model/Track.h"
#include "model/TrkBar.h"

#include <algorithm>

namespace {

constexpr int kNoteAreaEnd = 1024; // the position of a bar's note area's end

// A click on a note's or rest's head stands at that note, not after it: positions are finer than
// pixels, so the position read back from the pixel of a head lies a little right of the head's own.
// The reach is the one that adds a clicked head to a chord (one line spacing left of the click, a
// quarter of it right).
int SnapToHead(const CBar& bar, const TScorePos& position, int clicked)
{
    if (!position.trkBar || !position.staff || position.voice < 0)
        return clicked;
    const int reach = bar.WidthToPos(position.staff->GetLineSpacing());
    CLiveItems items(*position.trkBar);
    while (const CBarItem* item = items.Next()) {
        if (!item->IsNoteOrRest() || item->GetVoice() != position.voice)
            continue;
        const int at = item->Rec().position;
        if (at >= clicked - reach && at <= clicked + reach / 4)
            return at;
    }
    return clicked;
}

} // namespace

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
    // A point before the first bar or past the last one (the system's prefix, the margin, the
    // place of a bar inside a multi-measure rest) stands at that bar's edge: what is placed there
    // stays inside its bar.
    x = std::clamp(x, int(bar->GetLeft()), int(bar->GetRight()));
    gScoreContext.bar = bar;
    const TBarScoreLinks* links = CBar::GetScoreLinks();
    position.bar = bar;
    position.barIndex = bar->GetIndex();
    position.trkBar = links && links->getTrkBar
                          ? links->getTrkBar(position.trackIndex, bar->GetIndex())
                          : nullptr;
    // A point in the bar's prefix or end area stands at the note area's start or end: a place
    // there is a share of the note area's width, which grows and shrinks with the bar when its
    // system is justified again while those areas keep theirs, and what stood there would be left
    // outside its bar.
    const int clicked = std::clamp(bar->XToPos(x), 0, kNoteAreaEnd);
    position.position = int16_t(std::clamp(SnapToHead(*bar, position, clicked), -32768, 32767));
    position.time = bar->GetPrevNoteEnd(position.trackIndex, position.voice, position.position);
    position.staffOffset = int16_t(bar->XToStaffOffset(x, position.position, position.staff));
    return 1;
}

int CLine::HitTestTrackName(int x, int y)
{
    MakeCurrent();
    const CScore* score = gScoreContext.score;
    if (!score)
        return -1;
    const int16_t count = std::min<int16_t>(GetStaffCount(), score->GetTrackCount());
    for (int16_t t = 0; t < count; ++t)
        if (const CTrack* track = score->GetTrack(t); track && track->HitTestName(x, y))
            return t;
    return -1;
}
