/*
 * Polls the mouse in a blocking loop, moving the highlight and pumping between passes, until the
 * button is released or the pointer leaves both the picker and the cell that opened it.
 */
#include "shell/panes/PenPopup.h"

#include "platform/ui/MouseState.h"

#include <QWidget>

namespace {

constexpr int kPenPopupPollMs = 5;

} // namespace

bool CPenPopup::TrackBeside(const QRect& cell, int16_t& choice)
{
    if (!GetWidget() || m_cellCount <= 0)
        return false;
    m_highlighted = -1;
    Place(cell.right() - 1, cell.top() + 8);
    DrawAllCells();
    const QRect client = GetClientRect();
    bool releasedInside = false;
    for (;;) {
        const CMouseState::TSample sample = CMouseState::Read();
        const QPoint point = ScreenToClient(sample.screenPos);
        // The release is tested before the hit test, so the choice is the cell highlighted in an
        // earlier pass.
        if (!sample.leftDown) {
            releasedInside = client.contains(point);
            break;
        }
        if (!client.contains(point)) {
            // Over the opening cell the highlight stays as it was, so choice can name a cell even
            // when the result is false.
            if (!cell.contains(sample.screenPos))
                break;
        } else {
            const int16_t hit = HitCell(point.x(), point.y());
            const int16_t next = hit >= 0 && IsCellEnabled(hit) ? hit : int16_t(-1);
            if (next != m_highlighted) {
                const int16_t old = m_highlighted;
                m_highlighted = -1;
                DrawCellState(old);
                m_highlighted = next;
                DrawCellState(next);
            }
        }
        CMouseState::PumpFor(kPenPopupPollMs);
    }
    GetWidget()->hide();
    choice = m_highlighted;
    return releasedInside;
}
