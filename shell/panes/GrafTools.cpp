/*
 * Runs the four pen pickers and sends each choice two ways: as a command to the active document
 * and into the global defaults for new graphics. A press on a pen button tracks a picker and ends
 * in ApplyPenChoice; a choice in the palette's popup reaches the same function through
 * OnPopupChoice, so both routes have the same effect. The static helpers tie each button to its
 * cell count, first command and global, and they have to agree cell for cell.
 */
#include "shell/panes/GrafTools.h"

#include "editing/PenDefaults.h"
#include "model/ZinDoc.h"
#include "shell/controls/StdDlg.h"
#include "shell/panes/GrMenu.h"
#include "shell/panes/GraphicMenu.h"
#include "shell/panes/MainToolBar.h"

namespace {

// The pickers: one column of 32 x 16 cells.
constexpr int16_t kPenCellWidth = 32;
constexpr int16_t kPenCellHeight = 16;
constexpr int16_t kPenPictureWidth = 32;
constexpr int32_t kStyleBitmap = 106;
constexpr int32_t kWidthBitmap = 120;
constexpr int32_t kFillTexts = 7010;
constexpr int32_t kArrowTexts = 7000;
// The Graphics popup: 16 x 24 pictures in 23 x 25 cells.
constexpr int16_t kGrafCellWidth = 23;
constexpr int16_t kGrafCellHeight = 25;
constexpr int16_t kGrafPictureWidth = 16;

} // namespace

int16_t CGrafTools::GetPenCellCount(int button)
{
    // These counts also bound the command ranges that start at GetPenCommand: 4801-4803,
    // 4810-4821, 4830-4831 and 4832-4835. A third fill cell would run into the first arrow
    // command.
    switch (button) {
    case kStyleButton:
        return 3;
    case kWidthButton:
        return 12;
    case kFillButton:
        return 2;
    case kArrowsButton:
        return 4;
    default:
        return 0;
    }
}

UINT CGrafTools::GetPenCommand(int button)
{
    switch (button) {
    case kStyleButton:
        return 4801;
    case kWidthButton:
        return 4810;
    case kFillButton:
        return 4830;
    case kArrowsButton:
        return 4832;
    default:
        return 0;
    }
}

int16_t CGrafTools::WidthOfCell(int16_t cell)
{
    // The two scales meet at cell 4: cell 3 gives 15, cell 4 gives 20 and the last one, cell 11,
    // gives 160.
    return cell < 4 ? int16_t(cell * 5) : int16_t((cell - 3) * 20);
}

int16_t CGrafTools::GetPenCell(int button)
{
    switch (button) {
    case kStyleButton:
        return gPenStyle;
    case kWidthButton:
        // The inverse of WidthOfCell, with widths in between rounded down: 15 gives cell 3 and 20
        // gives cell 4, while 12 gives cell 2 and 30 gives cell 4.
        return gPenWidth < 20 ? int16_t(gPenWidth * 4 / 20) : int16_t(gPenWidth / 20 + 3);
    case kFillButton:
        return gPenFill;
    case kArrowsButton:
        return gPenArrows;
    default:
        return -1;
    }
}

void CGrafTools::ApplyPenChoice(int button, int16_t cell)
{
    // Another button has a count of 0, so no cell passes here. That is why the default case below
    // can only mean the arrows button.
    if (cell < 0 || cell >= GetPenCellCount(button))
        return;
    CMainToolBar* bar = CMainToolBar::Get();
    // The command is the button's first one plus the cell: thickness cell 5 sends 4815. It goes
    // out while the globals still hold the old pen, and without a document only the globals
    // change.
    if (CZinDoc* document = bar ? bar->GetDoc() : nullptr)
        document->OnCmdMsg(GetPenCommand(button) + UINT(cell), CN_COMMAND, nullptr);
    switch (button) {
    case kStyleButton:
        gPenStyle = cell;
        break;
    case kWidthButton:
        gPenWidth = WidthOfCell(cell);
        break;
    case kFillButton:
        gPenFill = cell;
        break;
    default:
        gPenArrows = cell;
        break;
    }
}

std::unique_ptr<CGrMenu> CGrafTools::MakePenMenu(int button)
{
    const int16_t cells = GetPenCellCount(button);
    if (cells == 0)
        return nullptr;
    auto menu = std::make_unique<CGrMenu>();
    // Style and thickness cells show pictures from a strip; fill and arrow cells get no bitmap and
    // take their strings from the text base instead.
    const bool pictures = button == kStyleButton || button == kWidthButton;
    const int32_t bitmap = button == kStyleButton ? kStyleBitmap : kWidthBitmap;
    if (!menu->Create(cells, cells, kPenCellWidth, kPenCellHeight, pictures ? bitmap : 0,
                      pictures ? kPenPictureWidth : 0))
        return nullptr;
    if (!pictures)
        menu->SetTextBase(button == kFillButton ? kFillTexts : kArrowTexts);
    return menu;
}

void CGrafTools::ShowPenMenu(int x, int y, int button)
{
    std::unique_ptr<CGrMenu> menu = MakePenMenu(button);
    if (!menu)
        return;
    // The cell goes in as the present pen and comes back as the choice; when Track returns false
    // the pen stays as it was.
    int16_t cell = GetPenCell(button);
    if (menu->Track(x, y, cell))
        ApplyPenChoice(button, cell);
}

void CGrafTools::OnButtonPress(int x, int y, UINT flags)
{
    // Each press counts as a single click here, so the base class does not see a double click.
    gClickState = 1;
    const int index = HitButton(x, y);
    if (index >= kStyleButton && index <= kArrowsButton) {
        const RECT r = GetItemRect(index);
        // The picker hangs from the button's bottom left corner, in screen coordinates. Returning
        // without the base class's handling keeps the pen button from becoming current.
        const QPoint corner = ClientToScreen(QPoint(r.left, r.bottom));
        ShowPenMenu(corner.x(), corner.y(), index);
        return;
    }
    CToolBox::OnButtonPress(x, y, flags);
}

std::unique_ptr<CToolPopup> CGrafTools::MakePopup(int16_t& cell)
{
    int16_t rows = int16_t(GetRows());
    if (rows == 1)
        rows = 2;
    auto popup = std::make_unique<CGraphicMenu>();
    if (!popup->Create(rows, m_buttonCount, kGrafCellWidth, kGrafCellHeight, m_firstCommand,
                       kGrafPictureWidth))
        return nullptr;
    popup->SetUpForPalette(this);
    cell = m_currentIndex;
    return popup;
}

void CGrafTools::OnPopupChoice(CToolPopup& popup, int16_t cell)
{
    if (cell >= kStyleButton && cell <= kArrowsButton) {
        // The cast relies on MakePopup creating a CGraphicMenu. A negative choice means no picker
        // cell was taken, and the pen is left alone.
        const int16_t choice = static_cast<CGraphicMenu&>(popup).GetPenChoice();
        if (choice >= 0)
            ApplyPenChoice(cell, choice);
        return;
    }
    CToolBox::OnPopupChoice(popup, cell);
}
