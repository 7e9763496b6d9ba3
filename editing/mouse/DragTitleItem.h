#pragma once
// The drag of one of the title page's blocks (title, instructions, composer, copyright) on the
// first page: the block's offsets follow the pointer in page units. The task keeps the block as
// it was before the drag; undo and redo swap it with the document's block and redraw the pages.
#include "editing/mouse/DragTask.h"
#include "model/TitleText.h"

class CDragTitleItem : public CDragTask
{
public:
    // Starts the drag of the document's title block n (0-3).
    void InitTitle(CZinDoc* document, int block);

    void DragItem(TDragInfo& drag) override;
    void DrawItemFeedback(TDragInfo& drag) override;
    void OnMouseUp(POINT point, POINT previous, POINT start) override;
    void Undo() override;

private:
    int m_block = 0;
    TTitleText m_saved{};
};
