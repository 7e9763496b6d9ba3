#pragma once
// What a pane's drag loop (CPane::RunDrag) drives while a mouse button is held: a mouse task told
// of the press, of every pass of the loop and of the release, with points in pane coordinates.
// Each call runs inside a drawing context on the pane. A task may throw the program's exceptions;
// the loop passes them on.
#include "platform/gdi/GdiTypes.h"

class IPaneDragTask
{
public:
    virtual ~IPaneDragTask() = default;
    virtual void OnMouseDown(POINT start) = 0;
    virtual void OnMouseMove(POINT current, POINT previous, POINT start) = 0;
    virtual void OnMouseUp(POINT current, POINT previous, POINT start) = 0;
};
