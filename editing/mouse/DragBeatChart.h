#pragma once
// The drag of one beat column of a bar's beat chart (gHitPart the entry index): the column's
// handle follows the pointer between its neighbours, and at the drop the column's position moves,
// the neighbouring widths follow and every track of the bar places its items again.
#include "editing/mouse/DragTask.h"

class CDragBeatChart : public CDragTask
{
public:
    void BeginItemDrag(TDragInfo& drag) override;
    void DragItem(TDragInfo& drag) override;
    void DrawItemFeedback(TDragInfo& drag) override;
    void DragItemEnd(TDragInfo& drag) override;

private:
    int m_entry = 0;
};
