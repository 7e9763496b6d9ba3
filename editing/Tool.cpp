/*
 * Supplies the default answers of a mouse tool: a move shows its pointer, a release or cancel
 * gives up the view's mouse capture, and other messages do nothing.
 */
#include "editing/Tool.h"

#include "platform/CursorShape.h"
#include "platform/ui/WndFunctions.h"

CTool::CTool(int cursor) : m_cursor(cursor) {}

// The arrow replaces the pointer only if this tool's shape is still shown, so a different one set
// since then stays.
CTool::~CTool()
{
    // The pointer resource itself belongs to the program, not to the tool.
    if (m_cursor != kNoCursor && GetAppCursorShape() == m_cursor)
        SetStandardCursor(EStdCursor::Arrow);
}

void CTool::OnLButtonDown(CWnd*, UINT, int, int) {}

void CTool::OnMouseSpare(CWnd*, UINT, int, int) {}

void CTool::OnLButtonDblClk(CWnd*, UINT, int, int) {}

void CTool::OnMouseMove(CWnd*, UINT, int, int)
{
    SetCursor();
}

void CTool::OnLButtonUp(CWnd* view, UINT, int, int)
{
    ReleaseMouseCaptureOf(view);
}

void CTool::OnCancelMode(CWnd* view)
{
    ReleaseMouseCaptureOf(view);
}

void CTool::OnModifierChange(CWnd*, int) {}

void CTool::OnTimer(CWnd*, int) {}

void CTool::SetCursor()
{
    if (m_cursor != kNoCursor)
        SetAppCursorShape(m_cursor);
}
