/*
 * Nests a picker inside the palette's popup: OnHover runs the picker to its end and turns the
 * result into a choice of the outer cell. It returns that cell after a release in the picker and
 * -1 otherwise; the picker's cell stays in m_penChoice, where CGrafTools::OnPopupChoice reads it.
 */
#include "shell/panes/GraphicMenu.h"

#include "shell/panes/GrafTools.h"
#include "shell/panes/PenStylePopup.h"
#include "shell/panes/PenTextPopup.h"
#include "shell/panes/PenWidthPopup.h"

#include <memory>

namespace {

constexpr int16_t kGraphicPenCellWidth = 32;
constexpr int16_t kGraphicPenCellHeight = 16;

} // namespace

int CGraphicMenu::OnHover(int16_t cell)
{
    if (cell < CGrafTools::kStyleButton || cell > CGrafTools::kArrowsButton) {
        // Cleared so that a choice left by a pen cell does not linger when the pointer moves to a
        // shape cell.
        m_penChoice = -1;
        return -1;
    }
    // The picker starts from the cell of the present pen.
    m_penChoice = CGrafTools::GetPenCell(cell);
    std::unique_ptr<CPenPopup> picker;
    if (cell == CGrafTools::kStyleButton) {
        picker = std::make_unique<CPenStylePopup>();
    } else if (cell == CGrafTools::kWidthButton) {
        picker = std::make_unique<CPenWidthPopup>();
    } else {
        auto texts = std::make_unique<CPenTextPopup>();
        texts->SetTextBase(cell == CGrafTools::kFillButton ? 7010 : 7000);
        picker = std::move(texts);
    }
    const int16_t cells = CGrafTools::GetPenCellCount(cell);
    if (!picker->Create(cells, cells, kGraphicPenCellWidth, kGraphicPenCellHeight, 0, 0))
        return -1;
    RECT r;
    GetCellRect(cell, r);
    const QRect screen(ClientToScreen(QPoint(r.left, r.top)),
                       QSize(r.right - r.left, r.bottom - r.top));
    const bool released = picker->TrackBeside(screen, m_penChoice);
    // The picker is destroyed before the cells it may have covered are drawn again.
    picker.reset();
    DrawAllCells();
    return released ? cell : -1;
}
