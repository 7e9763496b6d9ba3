#pragma once
// The piano roll's line tool: for single notes it draws exactly as the pencil does, to which it
// hands every message.
#include "shell/graphic/PianoRollToolDraw.h"

class CPianoRollToolLine : public CPianoRollTool
{
public:
    CPianoRollToolLine() : CPianoRollTool(kCursorPencil) {}

    void OnLButtonDown(CWnd* view, UINT flags, int x, int y) override;
    void OnMouseSpare(CWnd* view, UINT flags, int x, int y) override;
    void OnMouseMove(CWnd* view, UINT flags, int x, int y) override;
    void OnLButtonUp(CWnd* view, UINT flags, int x, int y) override;
    void OnCancelMode(CWnd* view) override;

private:
    CPianoRollToolDraw m_draw;
};
