#include "editing/OttavaRebuild.h"

#include "model/Bar.h"
#include "model/DragInfo.h"
#include "model/Line.h"
#include "model/LiveItems.h"
#include "model/Score.h"
#include "model/ScoreContext.h"
#include "model/ScoreContextSaver.h"
#include "model/ScorePos.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "notation/Ottava.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr int kLastPosition = 1023;
constexpr int kIntoNextBar = 256;     // past the system's end: a quarter into the next bar
constexpr int kIntoPreviousBar = 768; // before its start: three quarters into the bar before
constexpr int kShortestLine = 16;     // positions an end keeps after the start in one bar
constexpr int kLinkIds = 256;

// A place of one end of the line: the bar, the position in it (1/1024) and its time (ticks).
struct TLineEnd
{
    int16_t bar = 0;
    int position = 0;
    int time = 0;
};

// The time at a position of the bar in the track: where a note placed there starts (the end of
// the notes before it), as the system's hit test gives it.
int TimeAt(const CBar& bar, int16_t track, int position)
{
    return bar.GetPrevNoteEnd(track, -1, position);
}

// The place under x in the system, with the rules past either edge.
bool FindPlace(CScore& score, CLine& line, int16_t track, int x, TLineEnd& place)
{
    const int16_t firstBar = line.Rec().firstBar;
    const int16_t lastBar = int16_t(firstBar + line.Rec().barCount - 1);
    if (line.Rec().barCount <= 0)
        return false;
    if (x > line.Rec().right) {
        if (lastBar + 1 < score.GetBarCount())
            place = TLineEnd{int16_t(lastBar + 1), kIntoNextBar, 0};
        else
            place = TLineEnd{lastBar, kLastPosition, 0};
    } else if (x < line.Rec().left) {
        if (firstBar > 0)
            place = TLineEnd{int16_t(firstBar - 1), kIntoPreviousBar, 0};
        else
            place = TLineEnd{firstBar, 0, 0};
    } else {
        TScorePos found;
        found.trackIndex = track;
        found.voice = -1;
        if (line.FindPosition(x, 0, found) == 0 || !found.bar)
            return false;
        place.bar = found.barIndex;
        place.position = std::clamp<int>(found.position, 0, kLastPosition);
    }
    const CBar* bar = score.GetBar(place.bar);
    if (!bar)
        return false;
    place.time = TimeAt(*bar, track, place.position);
    return true;
}

// The links of the live ottava lines in the track-bar.
std::array<bool, kLinkIds> LinksIn(const CTrkBar& trkBar)
{
    std::array<bool, kLinkIds> used{};
    CLiveItems items(trkBar);
    while (CBarItem* item = items.Next())
        if (item->IsOttava() && item->Header().length >= COttava::kLength)
            used[item->As<COttava>().Rec().link] = true;
    return used;
}

} // namespace

bool COttavaRebuild::Run(CBarItem& item, TDragInfo* drag)
{
    if (!item.IsOttava() || item.Header().length < COttava::kLength || !IsDragHorizontal(drag) ||
        !HasDragMoved(drag))
        return false;
    COttava& dragged = item.As<COttava>();
    const bool label = gHitPart == kOttavaLabel && dragged.IsFirst();
    const bool end = gHitPart == kOttavaEnd && dragged.IsLast();
    CZinDoc* document = gScoreContext.document;
    CScore* score = gScoreContext.score;
    CTrkBar* trkBar = gScoreContext.trkBar;
    if ((!label && !end) || !document || !score || !trkBar || !trkBar->GetBar())
        return false;
    CLine* line = trkBar->GetBar()->GetLine();
    if (!line)
        return false;
    CScoreContextSaver saver;
    const int16_t track = int16_t(trkBar->GetTrackIndex());

    // The line as it is: its first and last items and the settings the new chain keeps.
    CTrkBar* firstTrkBar = trkBar;
    COttava* first = &dragged;
    for (int back = 1; !first->IsFirst() && back < COttava::kMaxBars; ++back) {
        CTrkBar* at = nullptr;
        COttava* found = dragged.FindLinkedIn(*trkBar, -back, &at);
        if (!found || !at)
            break;
        first = found;
        firstTrkBar = at;
    }
    CTrkBar* lastTrkBar = trkBar;
    COttava* last = &dragged;
    for (int ahead = 1; !last->IsLast() && ahead < COttava::kMaxBars; ++ahead) {
        CTrkBar* at = nullptr;
        COttava* found = dragged.FindLinkedIn(*trkBar, ahead, &at);
        if (!found || !at)
            break;
        last = found;
        lastTrkBar = at;
    }
    const TOttavaRec settings = first->Rec();
    TLineEnd start{int16_t(firstTrkBar->GetBarIndex()), first->Rec().item.position,
                   first->Rec().item.time};
    TLineEnd finish{int16_t(lastTrkBar->GetBarIndex()), last->Rec().endPosition,
                    last->Rec().endTime};
    const int16_t oldFirstBar = start.bar;
    const int16_t oldLastBar = finish.bar;

    TLineEnd& moved = label ? start : finish;
    if (!FindPlace(*score, *line, track, drag->current.x, moved))
        return false;
    bool showLine = (settings.flags & kOttavaLine) != 0;
    CBar* startBar = score->GetBar(start.bar);
    if (!startBar)
        return false;
    // Where InsertOttava puts the start: the position of its time.
    const int startPosition = std::clamp(startBar->TimeToPos(start.time), 0, kLastPosition);
    const bool collapsed =
        finish.bar < start.bar ||
        (finish.bar == start.bar && finish.position < startPosition + kShortestLine);
    if (collapsed) {
        finish.bar = start.bar;
        finish.position = std::min(startPosition + kShortestLine, kLastPosition);
        finish.time = std::max(startBar->PosToTimeLinear(finish.position), start.time);
        showLine = false;
    }

    // Every bar of the old and the new line is kept for undo before it changes.
    const int16_t lowest = std::min(oldFirstBar, start.bar);
    const int16_t highest = std::max(oldLastBar, finish.bar);
    for (int16_t b = lowest; b <= highest; ++b)
        document->PrepareChange(b, score->GetTrkBar(track, b));

    firstTrkBar->MakeCurrent();
    first->Invalidate();
    first->MarkDeleted();

    CTrkBar& newFirstTrkBar = *score->GetTrkBar(track, start.bar);
    const std::array<bool, kLinkIds> before = LinksIn(newFirstTrkBar);
    const int kind = settings.flags >> kOttavaKindShift;
    const bool inserted = score->InsertOttava(
        start.bar, int16_t(start.time), finish.bar, int16_t(finish.time), track, settings.y, kind,
        (settings.flags & kOttavaVariant) != 0, showLine, (settings.flags & kOttavaDashed) != 0,
        (settings.flags & kOttavaBrackets) != 0, settings.extraY);
    if (inserted && collapsed) {
        // The line's end goes where the rule puts it, whatever notes lie under it.
        CLiveItems items(newFirstTrkBar);
        while (CBarItem* found = items.Next()) {
            if (!found->IsOttava() || found->Header().length < COttava::kLength ||
                before[found->As<COttava>().Rec().link])
                continue;
            TOttavaRec& rec = found->As<COttava>().Rec();
            rec.endPosition = int16_t(finish.position);
            rec.endTime = int16_t(finish.time);
            break;
        }
    }
    return true;
}
