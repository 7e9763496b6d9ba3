/*
 * Forwards press, move, release and cancel to one pencil object that holds all the drag state, so
 * a drag must begin and end through the same m_draw.
 */
#include "shell/graphic/PianoRollToolLine.h"

void CPianoRollToolLine::OnLButtonDown(CWnd* view, UINT flags, int x, int y)
{
    m_draw.OnLButtonDown(view, flags, x, y);
}

void CPianoRollToolLine::OnMouseSpare(CWnd*, UINT, int, int) {}

void CPianoRollToolLine::OnMouseMove(CWnd* view, UINT flags, int x, int y)
{
    m_draw.OnMouseMove(view, flags, x, y);
}

void CPianoRollToolLine::OnLButtonUp(CWnd* view, UINT flags, int x, int y)
{
    m_draw.OnLButtonUp(view, flags, x, y);
}

void CPianoRollToolLine::OnCancelMode(CWnd* view)
{
    m_draw.OnCancelMode(view);
}
