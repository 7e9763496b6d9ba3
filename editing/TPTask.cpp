#include "editing/TPTask.h"

#include "editing/TaskDialogs.h"
#include "editing/mouse/DragTask.h"
#include "platform/Exception.h"

#include <algorithm>
#include <memory>
#include <new>
#include <utility>

namespace {

constexpr int kFooterBlocks[] = {6, 7}; // footer 1 and footer 2
// A footer's line height in 1/20 point per point of its size: one and a half lines.
constexpr int kFooterSpacing = 30;

bool HasText(const TTitleText& block, int lines)
{
    return std::any_of(block.lines, block.lines + lines,
                       [](const TTitleLine& line) { return line.text[0] != '\0'; });
}

// A copyright left at its place moves up clear of each footer that stands at its own place with
// the same alignment.
void SpaceCopyrightFromFooters(CZinDoc& document)
{
    TTitleText& copyright = document.GetTitleText(TTitleText::kCopyright);
    if (copyright.yOffset != 0 || !HasText(copyright, TTitleText::kLines))
        return;
    int offset = 0;
    for (int n : kFooterBlocks) {
        const TTitleText& footer = document.GetTitleText(n);
        if (HasText(footer, 1) && footer.yOffset == 0 && footer.alignment == copyright.alignment)
            offset -= footer.lines[0].style.size * kFooterSpacing;
    }
    copyright.yOffset = int16_t(std::max(offset, -32768));
}

} // namespace

CTPTask::CTPTask() = default;

void CTPTask::KeepBlocks()
{
    for (int n = 0; n < CZinDoc::kTitleBlocks; ++n)
        m_blocks[std::size_t(n)] = m_document->GetTitleText(n);
}

void CTPTask::PutBlocksBack()
{
    for (int n = 0; n < CZinDoc::kTitleBlocks; ++n)
        m_document->GetTitleText(n) = m_blocks[std::size_t(n)];
}

void CTPTask::Undo()
{
    if (!m_document)
        return;
    for (int n = 0; n < CZinDoc::kTitleBlocks; ++n)
        std::swap(m_blocks[std::size_t(n)], m_document->GetTitleText(n));
    m_document->RedrawPages();
}

bool EditTitlePage(CZinDoc& document, int firstPage, int pairBlock)
{
    std::unique_ptr<CTPTask> task;
    try {
        task = std::make_unique<CTPTask>();
        task->Init(&document, kNameTitleText);
        task->KeepBlocks();
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const CException&) {
        return false;
    }

    if (!GetTaskDialogs().RunTitlePage(document, firstPage, pairBlock)) {
        // The pages may have written into the blocks already.
        task->PutBlocksBack();
        return false;
    }
    SpaceCopyrightFromFooters(document);
    document.AddUndoTask(task.release());
    return true;
}
