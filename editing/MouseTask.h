#pragma once
// The root of every task: an object with the three mouse phases that a page pane drives while a
// button is held (points in view coordinates). All three do nothing here.
#include "platform/Object.h"
#include "platform/gdi/GdiTypes.h"

class CMouseTask : public CObject
{
public:
    // The button went down at the point.
    virtual void OnMouseDown(POINT point);
    // The mouse moved with the button down: the current, previous and press points.
    virtual void OnMouseMove(POINT point, POINT previous, POINT start);
    // The button was released: the current, previous and press points.
    virtual void OnMouseUp(POINT point, POINT previous, POINT start);
};
