/*
 * Tracks the leftmost and rightmost column of a stroke, paints it red, and on release erases the
 * lane's events between the two times. The score stays untouched until then, so an abandoned
 * stroke only needs a repaint. A press on the velocity lane never takes the capture, which makes
 * the later release do nothing.
 */
#include "shell/graphic/ValueToolErase.h"

#include "editing/LaneValues.h"
#include "notation/Artist.h"
#include "notation/DrawingState.h"
#include "platform/CursorShape.h"
#include "platform/ui/UiDefs.h"
#include "platform/ui/WndFunctions.h"
#include "shell/graphic/ControllerView.h"

#include <algorithm>

CValueToolErase::CValueToolErase() : CValueTool(kEraseCursor) {}

void CValueToolErase::OnLButtonDown(CWnd* view, UINT, int x, int y)
{
    CControllerView* lane = AsLane(view);
    if (!lane || lane->GetEventType() == CLaneValues::kVelocity)
        return;
    // An inverted span, which the first move below replaces with the pressed column.
    m_minX = lane->GetClientWidth();
    m_maxX = 0;
    m_lastX = kNoPoint;
    lane->SetCapture();
    OnMouseMove(view, MK_LBUTTON, x, y);
}

void CValueToolErase::OnMouseMove(CWnd* view, UINT, int x, int y)
{
    CControllerView* lane = AsLane(view);
    if (!lane)
        return;
    if (lane->GetEventType() == CLaneValues::kVelocity) {
        SetAppCursorShape(kBlockedCursor);
        return;
    }
    ShowHover(*lane, x, y);
    if (!HasMouseCapture(lane))
        return;
    x = std::max(x, 0);
    y = std::max(y, 0);
    // The span only grows: a stroke from column 30 to 80 and back to 50 erases 30 to 80.
    m_minX = std::min(m_minX, x);
    m_maxX = std::max(m_maxX, x);
    if (m_lastX == kNoPoint)
        m_lastX = x;
    // The row sets only how high the red band starts; the erased range depends on the columns
    // alone.
    const RECT band{std::min(m_lastX, x), y, std::max(m_lastX, x) + 1, lane->GetClientHeight()};
    lane->DrawFeedback([&](CArtist& artist) { artist.FillRectIndex(band, kColorRed); });
    m_lastX = x;
}

void CValueToolErase::OnLButtonUp(CWnd* view, UINT flags, int, int)
{
    CControllerView* lane = AsLane(view);
    if (!lane || !HasMouseCapture(lane))
        return;
    lane->ReleaseCapture();
    lane->Invalidate();
    CZinDoc* document = lane->GetZinDoc();
    if (IsAbandon(flags) || m_maxX < m_minX || !document)
        return;
    const int32_t t1 = lane->GetLeftTick() + lane->PixelsToTicks(m_minX);
    const int32_t t2 = lane->GetLeftTick() + lane->PixelsToTicks(m_maxX);
    // The lane is told of an edit only when EraseRange reports one.
    if (lane->GetLane().EraseRange(*document, lane->GetTrackIndex(), t1, t2))
        lane->AfterEdit();
}

// Ends the stroke through the release path, where kAbandon returns before the erase.
void CValueToolErase::OnCancelMode(CWnd* view)
{
    OnLButtonUp(view, kAbandon, 0, 0);
}
