/*
 * Selects values of a lane by click or by rubber band. A press on a value changes the selection at
 * once and takes no capture, so its release is ignored; a press on empty space takes the capture
 * and starts a band. Moves redraw the band by inversion and scroll the lane when the pointer
 * leaves it, and the release turns the band into a time and value range for SelectInBand. The four
 * edge members must stay unchanged between drawing a band and removing it, and m_bandShown tells
 * whether one is on screen.
 */
#include "shell/graphic/ValueToolSelect.h"

#include "editing/LaneValues.h"
#include "editing/Select.h"
#include "model/Bar.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "notation/Artist.h"
#include "notation/DrawingState.h"
#include "notation/RawNote.h"
#include "foundation/Window.h"
#include "platform/CursorShape.h"
#include "platform/KeyState.h"
#include "platform/ui/UiDefs.h"
#include "platform/ui/WndFunctions.h"
#include "sequencer/ItemWalk.h"
#include "shell/graphic/ControllerView.h"

#include <algorithm>

namespace {

// A note needs both flags: the item's own and that of the head asked for, since one chord can have
// selected and unselected heads. Other items have only the item flag.
bool IsValueSelected(CBarItem& item, int head)
{
    if (!(item.Rec().flags & kItemSelected))
        return false;
    if (!item.IsNoteOrRawNote())
        return true;
    return (item.As<CRawNote>().GetHead(head).shape & kHeadSelected) != 0;
}

// The part CSelect marks: the head of a note, the whole item otherwise.
int16_t ValuePart(CBarItem& item, int head)
{
    return item.IsNoteOrRawNote() ? int16_t(head) : CSelect::kWholeItem;
}

} // namespace

CValueToolSelect::CValueToolSelect() : CValueTool(kNoCursor) {}

void CValueToolSelect::OnLButtonDown(CWnd* view, UINT flags, int x, int y)
{
    CControllerView* lane = AsLane(view);
    CZinDoc* document = lane ? lane->GetZinDoc() : nullptr;
    if (!document)
        return;
    int32_t time = 0;
    CTrkBar* trkBar = nullptr;
    CBarItem* item = nullptr;
    int head = 0;
    if (lane->HitTestValue(QPoint(x, y), time, trkBar, item, head)) {
        CSelect& selection = document->GetSelect();
        const int32_t barStart = int32_t(trkBar->GetBar()->GetStartTick());
        // A plain click clears the selection first, so a value that was already selected ends up
        // as the only one.
        if (!(flags & (MK_CONTROL | MK_SHIFT))) {
            selection.DeselectAll();
            lane->Invalidate();
        }
        trkBar->MakeCurrent();
        // The toggle is limited to Ctrl or Shift; otherwise the value is selected whatever its
        // state was.
        if ((flags & (MK_CONTROL | MK_SHIFT)) && IsValueSelected(*item, head))
            selection.DeselectItem(item, ValuePart(*item, head), trkBar, true);
        else
            selection.SelectItem(item, ValuePart(*item, head), trkBar, true);
        lane->InvalidateValue(*item, head, barStart);
        document->OnActivateGraphicView(lane);
        return;
    }
    lane->SetCapture();
    // Both corners start at the pointer, giving an empty band until the first move.
    m_left = m_right = x;
    m_top = m_bottom = y;
    m_bandShown = false;
}

// The corners are sorted here because the pointer may be left of or above the anchor. Drawing
// twice with the same corners removes the band, and the pen goes back to solid for later drawing.
void CValueToolSelect::DrawBand(CControllerView& lane) const
{
    const RECT band{std::min(m_left, m_right), std::min(m_top, m_bottom), std::max(m_left, m_right),
                    std::max(m_top, m_bottom)};
    lane.DrawFeedback([&](CArtist& artist) {
        artist.SetDrawMode(R2_NOT);
        artist.SetColor(kColorBlack);
        artist.SetPenStyle(int(PS_DOT));
        artist.SetLineWidth(20);
        artist.DrawRectOutline(band);
        artist.SetPenStyle(int(PS_SOLID));
    });
}

void CValueToolSelect::OnMouseMove(CWnd* view, UINT, int x, int y)
{
    CControllerView* lane = AsLane(view);
    if (!lane)
        return;
    SetStandardCursor(EStdCursor::Arrow);
    if (!HasMouseCapture(lane)) {
        lane->FormatValueTip(lane->GetLeftTick() + lane->PixelsToTicks(x), lane->YToValue(y));
        return;
    }
    // The old band must go before the scroll and before the corners change, or the second
    // inversion would miss the pixels of the first.
    if (m_bandShown)
        DrawBand(*lane);
    m_bandShown = false;
    // Outside the pane the lane scrolls a line at a time; the anchor moves with the values.
    bool scrolled = false;
    if (x < 0 || x >= lane->GetClientWidth()) {
        const bool left = x < 0;
        if (lane->ScrollLine(true, left)) {
            // Scrolling left moves the contents right, so the anchor follows: if 480 ticks are 24
            // pixels wide, an anchor at 100 goes to 124, or to 76 when scrolling right. It may end
            // up outside the pane, which keeps the band tied to its starting time.
            const int shift = lane->TicksToPixels(480);
            m_left += left ? shift : -shift;
            scrolled = true;
        }
        // The moving corner stops at the pane's edge; the band grows through the anchor's shift
        // instead.
        x = left ? 0 : std::max(0, lane->GetClientWidth() - 1);
    }
    if (y < 0 || y >= lane->GetClientHeight()) {
        const bool up = y < 0;
        if (lane->ScrollLine(false, up)) {
            const int shift = lane->ValueToPixels(1);
            m_top += up ? shift : -shift;
            scrolled = true;
        }
        y = up ? 0 : std::max(0, lane->GetClientHeight() - 1);
    }
    m_right = x;
    m_bottom = y;
    // Pending repaints are done before the band is drawn; a later one would wipe it, and the next
    // removal would then draw it instead.
    lane->UpdateWindow();
    DrawBand(*lane);
    m_bandShown = true;
    if (scrolled)
        WaitAutoRepeat(lane, nullptr, 100);
}

void CValueToolSelect::OnLButtonUp(CWnd* view, UINT flags, int x, int y)
{
    CControllerView* lane = AsLane(view);
    if (!lane || !HasMouseCapture(lane))
        return;
    lane->ReleaseCapture();
    SetStandardCursor(EStdCursor::Arrow);
    if (m_bandShown)
        DrawBand(*lane);
    m_bandShown = false;
    CZinDoc* document = lane->GetZinDoc();
    // An abandoned band leaves the selection as it was.
    if (IsAbandon(flags) || !document) {
        lane->Invalidate();
        return;
    }
    // With Ctrl or Shift the earlier selection stays and the band adds to it or toggles in it.
    if (!(flags & (MK_CONTROL | MK_SHIFT))) {
        lane->Invalidate();
        document->GetSelect().DeselectAll();
    }
    m_right = std::max(x, 0);
    m_bottom = std::max(y, 0);
    SelectInBand(*lane, (flags & MK_CONTROL) != 0);
    document->OnActivateGraphicView(lane);
}

void CValueToolSelect::SelectInBand(CControllerView& lane, bool toggle)
{
    CZinDoc& document = *lane.GetZinDoc();
    const int left = std::min(m_left, m_right);
    const int right = std::max(m_left, m_right);
    const int top = std::min(m_top, m_bottom);
    const int bottom = std::max(m_top, m_bottom);
    const int32_t t1 = lane.GetLeftTick() + lane.PixelsToTicks(left);
    const int32_t t2 = lane.GetLeftTick() + lane.PixelsToTicks(right);
    const int topValue = lane.GetTopValue();
    // Rows grow downward while values grow upward, so the bottom edge gives the low value. With a
    // top value of 127, edges 20 and 50 values down give 77 to 107.
    int vLow = std::clamp(topValue - lane.PixelsToValue(bottom), 0, topValue);
    int vHigh = std::clamp(topValue - lane.PixelsToValue(top), 0, topValue);
    // The rows count wheel values from 0, but the bounds are compared with event values 8192
    // lower: a row value of 10000 is matched as 1808.
    if (lane.GetEventType() == CLaneValues::kWheel) {
        vLow -= 8192;
        vHigh -= 8192;
    }
    // Done before the tempo test, because moving the cursor is all that a band does on that lane.
    document.SetCursorTime(t1);
    if (lane.IsTempoLane())
        return;
    CSelect& selection = document.GetSelect();
    const CLaneValues values = lane.GetLane();
    TItemWalk walk;
    if (walk.Begin(&document.GetScore(), lane.GetTrackIndex(), 0) < 0)
        return;
    while (CBarItem* item = walk.Next()) {
        // The walk starts at bar 0 and stops at the first bar that begins after the band; earlier
        // items are sorted out by their time below.
        if (walk.barStart > t2)
            break;
        if (!values.IsShownEvent(*item))
            continue;
        CTrkBar* trkBar = walk.GetTrackBar();
        // An item that isn't a note counts as one value, so the same loop serves both kinds.
        const int heads = item->IsNoteOrRawNote() ? item->As<CRawNote>().GetHeadCount() : 1;
        for (int head = 0; head < heads; ++head) {
            int value = 0;
            if (!values.GetEventValue(*item, head, value) || value < vLow || value > vHigh)
                continue;
            const int offset =
                item->IsNoteOrRawNote() ? item->As<CRawNote>().GetHead(head).startOffset : 0;
            // A head has its own offset from the item: a bar at 1920, an item at 480 and an offset
            // of -10 give 2390. Heads of one chord can therefore fall on different sides of the
            // band's edge, and both edges count as inside.
            const int32_t time = walk.barStart + item->Rec().time + offset;
            if (time < t1 || time > t2)
                continue;
            trkBar->MakeCurrent();
            // Without Ctrl a value that is already selected is left alone, which is how Shift only
            // adds.
            if (IsValueSelected(*item, head)) {
                if (!toggle)
                    continue;
                selection.DeselectItem(item, ValuePart(*item, head), trkBar, true);
            } else {
                selection.SelectItem(item, ValuePart(*item, head), trkBar, true);
            }
            lane.InvalidateValue(*item, head, walk.barStart);
        }
    }
}

// Goes through the release path, which removes the band and lets go of the capture without
// selecting anything.
void CValueToolSelect::OnCancelMode(CWnd* view)
{
    OnLButtonUp(view, kAbandon, 0, 0);
}
