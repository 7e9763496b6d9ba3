#pragma once
// The drag of a staff bracket sideways: the hit slot (gHitPart, one of the staff's four bracket
// slots) of the task's staff moves left or right, never so far right that it reaches into the
// staff. At the drop the new offset goes to the same slot of the same staff on the task's system,
// on every system to the end of its page (Alt) or on every system to the end of the score (Ctrl).
#include "editing/mouse/DragTask.h"

class CDragBracket : public CDragTask
{
public:
    void BeginItemDrag(TDragInfo& drag) override;
    void DragItem(TDragInfo& drag) override;
    void DragItemEnd(TDragInfo& drag) override;
    void DrawItemFeedback(TDragInfo& drag) override;

private:
    int m_slot = 0;
};
