/*
 * Forwards the mouse handlers to one draw tool, which holds the stroke's whole state, so press,
 * moves and release must all reach the same m_draw.
 */
#include "shell/graphic/ValueToolScrub.h"

CValueToolScrub::CValueToolScrub() : CValueTool(kPencilCursor) {}

void CValueToolScrub::OnLButtonDown(CWnd* view, UINT flags, int x, int y)
{
    m_draw.OnLButtonDown(view, flags, x, y);
}

void CValueToolScrub::OnMouseMove(CWnd* view, UINT flags, int x, int y)
{
    m_draw.OnMouseMove(view, flags, x, y);
}

void CValueToolScrub::OnLButtonUp(CWnd* view, UINT flags, int x, int y)
{
    m_draw.OnLButtonUp(view, flags, x, y);
}

void CValueToolScrub::OnCancelMode(CWnd* view)
{
    m_draw.OnCancelMode(view);
}
