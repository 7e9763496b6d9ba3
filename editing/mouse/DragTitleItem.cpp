/*
 * Drags a title page block by changing its offsets in the document directly, while a saved copy of
 * the block serves undo. InitTitle must run before the mouse phases, which are otherwise those of
 * CDragTask.
 */
#include "editing/mouse/DragTitleItem.h"

#include "model/Line.h"
#include "model/Page.h"
#include "model/ZinDoc.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int kTitleBlocks = 4; // the blocks of the title page

int16_t Moved(int16_t value, int delta)
{
    return int16_t(std::clamp(value + delta, -32768, 32767));
}

} // namespace

void CDragTitleItem::InitTitle(CZinDoc* document, int block)
{
    // With a null item m_draggable stays 0, so the base class measures the deltas in page units.
    Init(document, nullptr, kNameTitleText);
    m_block = std::clamp(block, 0, kTitleBlocks - 1);
    // Taken before the first DragItem, as that writes straight into the document's block.
    if (m_document)
        m_saved = m_document->GetTitleText(m_block);
}

void CDragTitleItem::DragItem(TDragInfo& drag)
{
    if (!m_document)
        return;
    TTitleText& block = m_document->GetTitleText(m_block);
    block.xOffset = Moved(block.xOffset, drag.unitDeltaX);
    block.yOffset = Moved(block.yOffset, drag.unitDeltaY);
}

// The block in the first page's margin rectangle; the instructions and composer blocks stand
// between the title's bottom and the first system.
void CDragTitleItem::DrawItemFeedback(TDragInfo&)
{
    CPage* page = m_score ? m_score->GetPage(0) : nullptr;
    if (!m_document || !page)
        return;
    RECT rect = page->GetMarginRect();
    if (m_block == TTitleText::kInstructions || m_block == TTitleText::kComposer) {
        rect.top = m_document->GetTitleText(TTitleText::kTitle).bounds.bottom;
        // A first system above the title's bottom is ignored, which keeps the rectangle from
        // turning upside down.
        if (const CLine* first = page->GetLine(0); first && first->Rec().top > rect.top)
            rect.bottom = first->Rec().top;
    }
    m_document->GetTitleText(m_block).Draw(rect, *page);
}

void CDragTitleItem::OnMouseUp(POINT point, POINT previous, POINT start)
{
    CDragTask::OnMouseUp(point, previous, start);
    if (m_document)
        m_document->RedrawPages();
}

void CDragTitleItem::Undo()
{
    CDragTask::Undo();
    if (!m_document)
        return;
    // After the swap m_saved holds the dragged block, so a second call redoes the move.
    std::swap(m_saved, m_document->GetTitleText(m_block));
    m_document->RedrawPages();
}
