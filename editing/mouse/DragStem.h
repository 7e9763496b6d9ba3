#pragma once
// The drag of a note's stem: measured at the chord's last head, the pointer's distance from the
// head sets the stem's length adjustment (at most 63 quarter spaces longer); dragged through the
// head and beyond the shortest stem, the stem turns to the other side and the ties leaving the
// chord turn with it.
#include "editing/mouse/DragTask.h"

class CDragStem : public CDragTask
{
public:
    void DragItem(TDragInfo& drag) override;
    void DrawItemFeedback(TDragInfo& drag) override;
};
