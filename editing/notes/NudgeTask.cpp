#include "editing/notes/NudgeTask.h"

#include "editing/TieOrder.h"
#include "foundation/Input.h"
#include "foundation/Ticks.h"
#include "model/Bar.h"
#include "model/LiveItems.h"
#include "model/Score.h"
#include "model/ScoreContext.h"
#include "model/TrkBar.h"
#include "resources/CommandIds.h"

#include <algorithm>
#include <climits>

namespace {

constexpr int kNudgeVkLeft = 0x25;
constexpr int kNudgeVkUp = 0x26;
constexpr int kNudgeVkRight = 0x27;
constexpr int kNudgeVkDown = 0x28;

int NudgeHeldArrow()
{
    for (int key : {kNudgeVkLeft, kNudgeVkRight, kNudgeVkDown, kNudgeVkUp})
        if (IsKeyDown(key))
            return key;
    return 0;
}

// How far a note, rest or clef may step sideways. A note or rest never reaches a note or rest of
// its voice that sounds before it (to the left) or after it (to the right), so that the voice's
// places keep the order of its times, nor a clef: the clef would come to govern other notes than
// those it was timed by and whose lines were spelt for it. A clef, in the same way, never passes
// a note or rest of its track-bar (one at its place stands after it). With none in the way, any
// place within the bar's edges.
int StepLimit(CTrkBar& trkBar, const CBar& bar, const CBarItem& moved, int direction)
{
    int limit = direction < 0 ? INT_MIN : INT_MAX;
    auto keepBefore = [&](int position) { limit = std::min(limit, position); };
    auto keepAfter = [&](int position) { limit = std::max(limit, position); };
    // The note area may be entered as far as the bar's edges (the first notes reach into the
    // prefix); a bar not laid out yet has no edges to keep to.
    if (bar.Rec().noteWidth > 0) {
        if (direction < 0) {
            int leftmost = bar.XToPos(bar.GetLeft());
            while (bar.PosToX(leftmost) < bar.GetLeft())
                ++leftmost;
            keepAfter(leftmost);
        } else {
            int rightmost = bar.XToPos(bar.GetRight());
            while (bar.PosToX(rightmost) > bar.GetRight())
                --rightmost;
            keepBefore(rightmost);
        }
    }
    const int voice = moved.GetVoice();
    const int time = moved.Rec().time;
    const int place = moved.Rec().position;
    ForEachLiveItem(&trkBar, [&](CBarItem& item) {
        if (&item == &moved)
            return false;
        const int position = item.Rec().position;
        if (moved.IsClef()) {
            if (!item.IsNoteOrRest())
                return false;
            if (direction < 0 && position < place)
                keepAfter(position + 1);
            else if (direction > 0 && position >= place)
                keepBefore(position);
        } else if (item.IsClef()) {
            if (direction < 0 && position <= place)
                keepAfter(position);
            else if (direction > 0 && position > place)
                keepBefore(position - 1);
        } else if (item.IsNoteOrRest() && item.GetVoice() == voice) {
            // Nor does it come to that note's place: the ties and other items of its own time
            // there would stand before the note that sounds first.
            if (direction < 0 && item.Rec().time < time)
                keepAfter(position + 1);
            else if (direction > 0 && item.Rec().time > time)
                keepBefore(position - 1);
        }
        return false;
    });
    return limit;
}

} // namespace

CNudgeTask* CNudgeTask::Create(CZinDoc& document, int command)
{
    if (command < kCmdNudgeLeft || command > kCmdNudgeDown)
        return nullptr;
    static const int kNames[] = {1530, 1531, 1532, 1533};
    auto* task = new CNudgeTask;
    task->Init(&document, kNames[command - kCmdNudgeLeft], command);
    task->SetDeselectItems(0);
    return task;
}

void CNudgeTask::ForEachTrack()
{
    const int key = NudgeHeldArrow();
    if (m_value == kCmdNudgeUp || m_value == kCmdNudgeDown)
        SelectTieChains();
    ForceHideCursor();
    m_active = 1;
    for (;;) {
        const int32_t start = GetTicks();
        CCruise::ForEachTrack();
        Redraw();
        // Steps are paced while an arrow key is held; a nudge without one (from the menu) is a
        // single step with nothing to wait for.
        if (key == 0)
            break;
        WaitTicks(int16_t(kStepTicks - (GetTicks() - start)));
        if (!IsKeyDown(key))
            break;
    }
    m_active = 0;
    if (m_value == kCmdNudgeUp || m_value == kCmdNudgeDown)
        DropTiesJoiningTwoPitches();
    CCruise::ForEachTrack();
    ForceShowCursor();
}

void CNudgeTask::DropTiesJoiningTwoPitches()
{
    // A chord of tablature heads moves one head only: a tie on another one, whose notes before
    // and after moved, would join two pitches. It comes off. The block holds the tie chains of
    // its notes; a tie of its last bar may reach the bar after it.
    const TSelectRange& range = GetRange();
    for (int track = range.firstTrack; track <= range.lastTrack; ++track) {
        for (int bar = range.firstBar; bar <= range.lastBar + 1 && bar < m_score->GetBarCount();
             ++bar) {
            if (CTrkBar* trkBar = m_score->GetTrkBar(int16_t(track), int16_t(bar)))
                ::DropTiesJoiningTwoPitches(*this, *m_score, *trkBar);
        }
    }
}

void CNudgeTask::DoItem()
{
    auto& item = m_item->As<CBarItem>();
    if (!m_active) {
        gHitBar = m_bar;
        return;
    }
    m_trkBar->MakeCurrent();
    if (item.IsNote())
        item.InvalidateAttached();
    item.SetStaffContext();
    const int dx = m_value == kCmdNudgeLeft ? -1 : m_value == kCmdNudgeRight ? 1 : 0;
    const int dy = m_value == kCmdNudgeUp ? 1 : m_value == kCmdNudgeDown ? -1 : 0;
    const CBar* bar = gScoreContext.bar;
    if (dx != 0 && (item.IsNoteOrRest() || item.IsClef()) && bar) {
        // A note, rest or clef stops at the nearest item it may not pass (one already past it
        // stays where it is).
        const int position = item.Rec().position;
        const int limit = dx < 0 ? std::min(StepLimit(*m_trkBar, *bar, item, dx), position)
                                 : std::max(StepLimit(*m_trkBar, *bar, item, dx), position);
        const int next = bar->NextDistinctPos(position, dx);
        if (dx < 0 ? next < limit : next > limit) {
            if (limit != position)
                item.MoveToPosition(int16_t(limit));
        } else {
            item.Nudge(dx, dy);
        }
    } else {
        item.Nudge(dx, dy);
    }
    m_trkBar->MakeCurrent();
    item.Invalidate();
    item.InvalidateAttached();
}

void CNudgeTask::EndVoice()
{
    m_trkBar->RebeamMarked(m_value == kCmdNudgeUp || m_value == kCmdNudgeDown ? 1 : 0);
    m_trkBar->SetAccidentals();
    // Items a step apart on one pixel come to one place when they are nudged: those beside the
    // notes keep the order of their times.
    if (m_value == kCmdNudgeLeft || m_value == kCmdNudgeRight)
        m_trkBar->OrderFreeItems(m_voice);
}
