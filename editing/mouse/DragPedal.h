#pragma once
// The drag of a pedal line's points. An Alt-press on a point of a half pedal first inserts a new
// point there (a copy of the one before it), which is then dragged; at the release the points are
// put back in position order.
#include "editing/mouse/DragTask.h"

class CDragPedal : public CDragTask
{
public:
    void Init(CZinDoc* document, CScoreItem* item, int32_t nameId) override;
    void OnMouseUp(POINT point, POINT previous, POINT start) override;
};
