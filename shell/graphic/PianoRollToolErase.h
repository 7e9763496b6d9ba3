#pragma once
// The piano roll's eraser: a click erases the note under the pointer, and a drag with the button
// held erases every note the pointer crosses, each as its own undo step. It never takes the
// mouse.
#include "shell/graphic/PianoRollTool.h"

class CPianoRollToolErase : public CPianoRollTool
{
public:
    CPianoRollToolErase() : CPianoRollTool(kCursorErase) {}

    void OnLButtonDown(CWnd* view, UINT flags, int x, int y) override;
    void OnMouseSpare(CWnd* view, UINT flags, int x, int y) override;
    void OnMouseMove(CWnd* view, UINT flags, int x, int y) override;
};
