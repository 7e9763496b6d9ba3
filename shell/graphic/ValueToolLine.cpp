/*
 * Stretches an inverted rubber line from the press to the pointer and hands its ends to LineCommit
 * on release. The last drawn end is remembered so that each move can remove the old line before
 * drawing the new one.
 */
#include "shell/graphic/ValueToolLine.h"

#include "platform/CursorShape.h"
#include "platform/ui/WndFunctions.h"
#include "shell/graphic/ControllerView.h"

#include <algorithm>

CValueToolLine::CValueToolLine() : CValueTool(kNoCursor) {}

void CValueToolLine::OnLButtonDown(CWnd* view, UINT, int x, int y)
{
    CControllerView* lane = AsLane(view);
    if (!lane)
        return;
    m_startPoint = QPoint(x, y);
    // Marks that no rubber line is on screen yet, so the first move has none to remove.
    m_lastPoint = QPoint(kNoPoint, kNoPoint);
    m_maxY = GetMaxY(*lane);
    lane->SetCapture();
}

void CValueToolLine::OnMouseMove(CWnd* view, UINT, int x, int y)
{
    CControllerView* lane = AsLane(view);
    if (!lane)
        return;
    ShowHover(*lane, x, y);
    // Set after ShowHover, which sets a cursor of its own.
    SetStandardCursor(EStdCursor::Cross);
    if (!HasMouseCapture(lane))
        return;
    if (m_lastPoint.x() != kNoPoint)
        DrawRubberLine(*lane, m_startPoint, m_lastPoint);
    DrawRubberLine(*lane, m_startPoint, QPoint(x, y));
    m_lastPoint = QPoint(x, y);
}

void CValueToolLine::OnLButtonUp(CWnd* view, UINT flags, int x, int y)
{
    CControllerView* lane = AsLane(view);
    if (!lane || !HasMouseCapture(lane))
        return;
    lane->ReleaseCapture();
    lane->Invalidate();
    if (IsAbandon(flags))
        return;
    // The inner max keeps the clamp's upper bound from falling below 0 in a pane without width.
    x = std::clamp(x, 0, std::max(0, lane->GetClientWidth() - 1));
    y = std::clamp(y, 0, m_maxY);
    if (m_lastPoint.x() == kNoPoint)
        m_lastPoint = QPoint(x, y);
    LineCommit(*lane, m_startPoint, m_lastPoint, QPoint(x, y));
}

void CValueToolLine::OnCancelMode(CWnd* view)
{
    OnLButtonUp(view, kAbandon, 0, 0);
}
