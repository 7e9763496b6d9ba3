/*
 * Turns a pen command into a change of one property of each selected graphic. Create keeps the
 * command id in m_value, and DoItem decodes it by its range, passing over items that are not
 * graphics.
 */
#include "editing/notes/PenTask.h"

#include "notation/Graphic.h"

namespace {

constexpr int kPenQuarterWidths = 4813; // 4810-4813: quarters of a point, after: whole points
constexpr uint8_t kPenArrowShift = 1;
constexpr uint8_t kPenArrowBits = 0x06;

} // namespace

bool CPenTask::IsPenCommand(int command)
{
    // The gaps between the three ranges are refused: 4805 or 4825 gives no task.
    return (command >= kStyleFirst && command <= kStyleLast) ||
           (command >= kWidthFirst && command <= kWidthLast) ||
           (command >= kTransparent && command <= kArrowsLast);
}

CPenTask* CPenTask::Create(CZinDoc& document, int command)
{
    if (!IsPenCommand(command))
        return nullptr;
    auto* task = new CPenTask;
    // The pen changes carry no name of their own in the Undo item.
    task->Init(&document, 0, command);
    return task;
}

void CPenTask::DoItem()
{
    auto& item = m_item->As<CBarItem>();
    if (!item.IsGraphic())
        return;
    auto& graphic = item.As<CGraphic>();
    graphic.Invalidate();
    if (m_value >= kStyleFirst && m_value <= kStyleLast) {
        graphic.SetLineStyle(int16_t(m_value - kStyleFirst));
    } else if (m_value >= kWidthFirst && m_value <= kPenQuarterWidths) {
        // Widths are stored at 20 units to the point: 4812 gives 2 * 20 / 4 = 10, half a point.
        graphic.SetPenWidth(int16_t((m_value - kWidthFirst) * 20 / 4));
    } else if (m_value > kPenQuarterWidths && m_value <= kWidthLast) {
        // Counted from 4813, so 4814 gives 20 units and 4821 gives 160.
        graphic.SetPenWidth(int16_t((m_value - kPenQuarterWidths) * 20));
    } else if (m_value == kTransparent || m_value == kOpaque) {
        graphic.Rec().flags = uint8_t(m_value == kOpaque ? graphic.Rec().flags | kGraphicOpaque
                                                         : graphic.Rec().flags & ~kGraphicOpaque);
    } else if (m_value >= kArrowsFirst && m_value <= kArrowsLast) {
        // Only the two arrow bits are replaced: 4834 stores 2 << 1 = 4 and the fill flag stays.
        graphic.Rec().flags = uint8_t((graphic.Rec().flags & ~kPenArrowBits) |
                                      ((m_value - kArrowsFirst) << kPenArrowShift));
    }
    graphic.Invalidate();
}
