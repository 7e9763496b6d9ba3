/*
 * Selects and moves notes through a small state machine. A press on a note selects it and waits in
 * kStatePressed until the timer fires or the pointer has gone far enough, then becomes a move; a
 * press on an empty place starts a rubber band. m_rect serves both: it is the outline of the
 * selected notes or the band's two corners, in client pixels, so it must be shifted whenever the
 * view scrolls. The release acts on the state reached, and returns the tool to idle. Mouse capture
 * marks a gesture as running, and a release without it is ignored.
 */
#include "shell/graphic/PianoRollToolSelect.h"

#include "editing/Select.h"
#include "foundation/Input.h"
#include "foundation/Window.h"
#include "model/Bar.h"
#include "model/BarItem.h"
#include "model/ItemRecord.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "notation/RawNote.h"
#include "platform/CursorShape.h"
#include "platform/ui/UiDefs.h"
#include "platform/ui/WndFunctions.h"
#include "shell/graphic/PianoRollView.h"
#include "shell/graphic/TrackHeadWalk.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kSelectRepeatDelay = 100; // ms between autoscroll steps while the pointer is outside

// Both flags are needed, because single heads of an item can be selected and the item's flag alone
// does not tell which.
bool SelectHeadIsSelected(CBarItem& item, int head)
{
    return (item.Rec().flags & kItemSelected) &&
           CRawNote::IsHeadSelected(item.As<CRawNote>().GetHead(head));
}

} // namespace

void CPianoRollToolSelect::SetArrow()
{
    SetStandardCursor(EStdCursor::Arrow);
}

void CPianoRollToolSelect::OnLButtonDown(CWnd* view, UINT flags, int x, int y)
{
    CPianoRollView* roll = RollOf(view);
    if (!roll)
        return;
    ReadModifierKeys();
    roll->RefreshCache();
    CZinDoc* document = roll->GetDocument();
    if (!document || !roll->GetTrack())
        return;
    const bool ctrl = (flags & MK_CONTROL) != 0;
    const bool shift = (flags & MK_SHIFT) != 0;
    CSelect& selection = document->GetSelect();
    m_selectionChanged = false;
    int time = 0;
    CTrkBar* trkBar = nullptr;
    CBarItem* item = nullptr;
    int head = 0;
    const int zone = roll->HitTestNote(POINT{x, y}, time, trkBar, item, head);
    if (zone != CPianoRollView::kZoneNone) {
        m_wasSelected = SelectHeadIsSelected(*item, head);
        // A note that is already selected leaves the selection alone, so that the whole group can
        // be dragged by any of its notes. Otherwise Ctrl or Shift adds the note and a plain press
        // replaces the selection.
        if (!m_wasSelected) {
            if (!ctrl && !shift) {
                // Invalidated before deselecting, while the notes to repaint can still be found
                // through the selection.
                roll->InvalidateSelectedNotes();
                selection.DeselectAll();
            }
            selection.SelectItem(item, int16_t(head), trkBar, false);
            roll->InvalidateNote(item, head, roll->BarStartOf(trkBar->GetBarIndex()));
            m_selectionChanged = true;
        }
        m_state = kStatePressed;
        view->SetTimer(kMoveTimer, kMoveDelay);
        view->SetCapture();
        // Read after the selection has changed, so the outline includes the note just pressed. The
        // origin is kept apart from m_rect, which follows the pointer, to measure the move at the
        // release.
        m_rect = roll->GetSelectedNotesRect();
        m_originLeft = m_rect.left;
        m_originTop = m_rect.top;
        // The pixels between the outline's left edge and the place where its XToTick time is
        // drawn: an edge at 103 whose tick is drawn at 100 gives 3. The position tip adds this
        // back.
        m_snapOffset =
            m_rect.left - roll->TicksToPixels(roll->XToTick(m_rect.left) - roll->GetLeftTick());
        m_grabX = x - m_rect.left;
        m_grabY = y - m_rect.top;
        view->UpdateWindow();
        roll->FormatPositionTip(roll->Snap(roll->GetLeftTick() + roll->PixelsToTicks(x)) +
                                    roll->PixelsToTicks(m_snapOffset),
                                roll->YToPitch(y));
    } else {
        m_state = kStateBand;
        view->SetCapture();
        // Only Ctrl without Shift keeps the old selection for the band to toggle.
        if (!(ctrl && !shift)) {
            roll->InvalidateSelectedNotes();
            selection.DeselectAll();
            m_selectionChanged = true;
        }
        m_rect = RECT{x, y, x, y};
        view->UpdateWindow();
    }
    if (m_selectionChanged)
        document->OnActivateGraphicView(roll);
}

void CPianoRollToolSelect::OnMouseSpare(CWnd*, UINT, int, int) {}

void CPianoRollToolSelect::OnTimer(CWnd* view, int timerId)
{
    if (timerId != kMoveTimer)
        return;
    // Stopped at its first firing, so it acts once. The state is checked because the pointer may
    // already have started the move.
    view->KillTimer(kMoveTimer);
    CPianoRollView* roll = RollOf(view);
    if (m_state != kStatePressed || !roll)
        return;
    m_state = kStateMoving;
    // A timer message carries no key flags, so Ctrl is asked for directly.
    SetAppCursorShape(IsCtrlDown() ? kCursorCopy : kCursorMove);
    ShowFeedback(*roll);
}

void CPianoRollToolSelect::ShowFeedback(CPianoRollView& roll)
{
    if (m_state == kStateBand)
        roll.SetOutline(&m_rect, CPianoRollView::kOutlineBand);
    else if (m_state == kStateMoving)
        roll.SetOutline(&m_rect, CPianoRollView::kOutlineMove);
    else
        roll.SetOutline(nullptr, CPianoRollView::kOutlineNone);
}

void CPianoRollToolSelect::OnMouseMove(CWnd* view, UINT flags, int x, int y)
{
    CPianoRollView* roll = RollOf(view);
    if (!roll)
        return;
    if (!HasMouseCapture(view)) {
        SetArrow();
        roll->FormatPositionTip(roll->Snap(roll->GetLeftTick() + roll->PixelsToTicks(x)),
                                roll->YToPitch(y));
        return;
    }
    // While pressed, m_rect has not moved, so this is the distance from the press: with a left
    // edge of 100 and a grab of 5, a pointer at 109 has gone 4 pixels.
    if (m_state == kStatePressed && (std::abs(x - m_grabX - m_rect.left) >= kMoveDistance ||
                                     std::abs(y - m_grabY - m_rect.top) >= kMoveDistance)) {
        m_state = kStateMoving;
        view->KillTimer(kMoveTimer);
        SetAppCursorShape((flags & MK_CONTROL) ? kCursorCopy : kCursorMove);
    }
    if (m_state != kStateMoving && m_state != kStateBand)
        return;
    POINT lines{0, 0};
    const bool scrolled = roll->AutoScroll(x, y, true, true, &lines);
    // Keeps the rectangle on the same music after a scroll. The origin moves too, or the scrolled
    // distance would be missing from the move worked out in FinishMove.
    if (lines.x != 0) {
        const int shift = roll->TicksToPixels(CPianoRollView::kLineTicks) * lines.x;
        m_rect.left -= shift;
        m_rect.right -= shift;
        m_originLeft -= shift;
    }
    if (lines.y != 0) {
        const int shift = roll->RowsToPixels(1) * lines.y;
        m_rect.top += shift;
        m_rect.bottom += shift;
        m_originTop += shift;
    }
    if (m_state == kStateBand) {
        // The first corner stays and the second follows the pointer, so right may be less than
        // left; SelectInBand puts them in order.
        m_rect.right = x;
        m_rect.bottom = y;
    } else {
        const int width = m_rect.right - m_rect.left;
        const int height = m_rect.bottom - m_rect.top;
        m_rect = RECT{x - m_grabX, y - m_grabY, x - m_grabX + width, y - m_grabY + height};
        roll->FormatPositionTip(roll->Snap(roll->GetLeftTick() + roll->PixelsToTicks(x)) +
                                    roll->PixelsToTicks(m_snapOffset),
                                roll->YToPitch(y));
    }
    ShowFeedback(*roll);
    if (scrolled)
        WaitAutoRepeat(view, nullptr, kSelectRepeatDelay);
}

void CPianoRollToolSelect::SelectInBand(CPianoRollView& roll, bool toggle)
{
    const RECT band{std::min(m_rect.left, m_rect.right), std::min(m_rect.top, m_rect.bottom),
                    std::max(m_rect.left, m_rect.right), std::max(m_rect.top, m_rect.bottom)};
    const int t1 = roll.GetLeftTick() + roll.PixelsToTicks(band.left);
    const int t2 = roll.GetLeftTick() + roll.PixelsToTicks(band.right);
    const int top = roll.GetTopPitch();
    // Counts only rows lying wholly inside the band. With 72 on top and rows of 10 pixels, a band
    // from 15 to 48 gives highest 70 and lowest 69; rows 71 and 68 are only partly covered. A band
    // starting at the pane's top includes the top row.
    const int lowest = top - roll.PixelsToRows(band.bottom) + 1;
    const int highest = band.top < 1 ? top : top - roll.PixelsToRows(band.top) - 1;
    CScore* score = roll.GetScore();
    CZinDoc* document = roll.GetDocument();
    const int track = roll.GetTrackIndex();
    if (!score || !document || track < 0 || track >= score->GetTrackCount())
        return;
    CSelect& selection = document->GetSelect();
    ForEachTrackHead(*score, track, [&](CTrkBar& trkBar, int64_t barStart, CBarItem& item, int n) {
        const int64_t start = barStart + item.GetStartTime(n);
        const int64_t end = barStart + item.GetEndTime(n);
        const int pitch = item.As<CRawNote>().GetHead(n).pitch;
        // The note must also fit the band in time, from its start to its end; one that merely
        // crosses an edge is passed over.
        if (pitch < lowest || pitch > highest || start < t1 || end > t2)
            return true;
        if (SelectHeadIsSelected(item, n)) {
            if (!toggle)
                return true;
            selection.DeselectItem(&item, int16_t(n), &trkBar, false);
        } else {
            selection.SelectItem(&item, int16_t(n), &trkBar, false);
        }
        roll.InvalidateNote(&item, n, barStart);
        return true;
    });
    // The cursor goes to the band's left edge even when no note was found.
    document->SetCursorTime(t1);
}

void CPianoRollToolSelect::FinishMove(CPianoRollView& roll, int x, int y)
{
    const int width = m_rect.right - m_rect.left;
    const int height = m_rect.bottom - m_rect.top;
    m_rect = RECT{x - m_grabX, y - m_grabY, x - m_grabX + width, y - m_grabY + height};
    // Both edges go through the same conversion, and their difference is the move.
    const int ticks = roll.XToTick(m_rect.left) - roll.XToTick(m_originLeft);
    // Compares the rows under the grab point now and at the press: with 72 on top and rows of 10
    // pixels, going from y 25 to y 8 is 70 to 72, so 2 semitones up.
    const int semitones =
        roll.YToPitch(m_grabY + m_rect.top) - roll.YToPitch(m_grabY + m_originTop);
    if (ticks != 0 || semitones != 0) {
        // Invalidated before and after the edit, to repaint both the old and the new places.
        roll.InvalidateSelectedNotes();
        roll.MoveSelectedNotes(ticks, semitones);
        roll.InvalidateSelectedNotes();
    }
}

void CPianoRollToolSelect::OnLButtonUp(CWnd* view, UINT flags, int x, int y)
{
    CPianoRollView* roll = RollOf(view);
    if (!roll || !HasMouseCapture(view))
        return;
    ReadModifierKeys();
    x = std::max(x, 0);
    y = std::max(y, 0);
    const bool abandon = IsAbandon(flags);
    // The abandon values have the MK_CONTROL bit set, so they must be ruled out before the flag is
    // read.
    const bool ctrl = !abandon && (flags & MK_CONTROL) != 0;
    bool changed = m_selectionChanged;
    if (m_state == kStateBand) {
        roll->SetOutline(nullptr, CPianoRollView::kOutlineNone);
        if (!abandon) {
            SelectInBand(*roll, ctrl);
            changed = true;
        }
    } else if (m_state == kStatePressed) {
        int time = 0;
        CTrkBar* trkBar = nullptr;
        CBarItem* item = nullptr;
        int head = 0;
        // Deselecting waits for the release because the press might still have become a drag of
        // the selection. m_wasSelected keeps a note that this very press selected from being
        // dropped again.
        if (ctrl && m_wasSelected &&
            roll->HitTestNote(POINT{x, y}, time, trkBar, item, head) != CPianoRollView::kZoneNone &&
            roll->GetDocument()) {
            roll->GetDocument()->GetSelect().DeselectItem(item, int16_t(head), trkBar, false);
            roll->InvalidateNote(item, head, roll->BarStartOf(trkBar->GetBarIndex()));
            changed = true;
        }
    } else if (m_state == kStateMoving) {
        roll->SetOutline(nullptr, CPianoRollView::kOutlineNone);
        // Released ahead of the edit, so that a cancel arriving during it returns at the capture
        // test.
        ReleaseMouseCaptureOf(view);
        if (!abandon)
            FinishMove(*roll, x, y);
    }
    if (changed && (m_state == kStatePressed || m_state == kStateBand)) {
        roll->InvalidateKeyboard();
        roll->Invalidate();
        if (CZinDoc* document = roll->GetDocument())
            document->OnActivateGraphicView(roll);
    }
    ReleaseMouseCaptureOf(view);
    SetArrow();
    if (m_state == kStatePressed)
        view->KillTimer(kMoveTimer);
    m_state = kStateIdle;
    m_selectionChanged = false;
}

void CPianoRollToolSelect::OnCancelMode(CWnd* view)
{
    // An abandoned move leaves the notes where they were, but a selection made at the press stays.
    OnLButtonUp(view, kAbandon, 0, 0);
}
