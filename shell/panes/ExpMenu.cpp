/*
 * Makes a popup's cells a scrolling window on the expression library. The scroll offset is kept in
 * the palette that opened the popup, so scrolling here moves the palette's buttons as well and
 * both show the same names. OnHover runs its own loop and asks IsCellEnabled before each step,
 * which is what stops it at either end of the library.
 */
#include "shell/panes/ExpMenu.h"

#include "foundation/Ticks.h"
#include "notation/Artist.h"
#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "notation/FontChoices.h"
#include "platform/ui/MouseState.h"
#include "shell/panes/ExprTools.h"

#include <QWidget>

void CExpMenu::DrawCell(int16_t cell, const RECT& rect)
{
    CPopup::DrawCell(cell, rect);
    auto* palette = static_cast<CExprTools*>(m_palette);
    CArtist* artist = gCurrentArtist;
    if (!palette || !artist || cell <= 0 || cell >= m_cellCount - 1)
        return;
    // Cell 0 scrolls, so names start at cell 1: with offset 5, cell 3 shows entry 7.
    std::string name = CExprTools::GetEntryName(palette->GetScrollOffset() + cell - 1);
    if (name.empty())
        return;
    artist->PushFont();
    artist->SetFontSpec(gUIFont);
    // The 4 pixels held back leave about 2 free at each side once the name is centred.
    FitTextWidth(name, (rect.right - rect.left) - 4, true);
    artist->SetBackgroundMode(TRANSPARENT);
    artist->DrawTextCentered((rect.left + rect.right) / 2, rect.bottom - 6, name.c_str());
    artist->PopFont();
}

bool CExpMenu::IsCellEnabled(int16_t cell)
{
    auto* palette = static_cast<CExprTools*>(m_palette);
    if (!palette || cell < 0 || cell >= m_cellCount)
        return false;
    if (cell == 0)
        return palette->GetScrollOffset() > 0;
    // The last useful offset is entries - (buttons - 2). With 20 entries and 18 buttons that is 4,
    // so the cell is enabled at offsets up to 3.
    if (cell == m_cellCount - 1)
        return palette->GetScrollOffset() <
               CExprTools::GetEntryCount() - palette->GetButtonCount() + 2;
    return true;
}

int CExpMenu::OnHover(int16_t cell)
{
    auto* palette = static_cast<CExprTools*>(m_palette);
    if (!palette || (cell != 0 && cell != m_cellCount - 1))
        return -1;
    const int step = cell == 0 ? -1 : 1;
    RECT r;
    GetCellRect(cell, r);
    // The mouse is read afresh on each pass, so releasing the button or leaving the cell ends the
    // scrolling. The cells are redrawn before the wait, so each step can be seen.
    for (;;) {
        const CMouseState::TSample sample = CMouseState::Read();
        const QPoint at = ScreenToClient(sample.screenPos);
        if (!sample.leftDown || at.x() < r.left || at.x() >= r.right || at.y() < r.top ||
            at.y() >= r.bottom || !IsCellEnabled(cell))
            break;
        palette->SetScrollOffset(palette->GetScrollOffset() + step);
        DrawAllCells();
        WaitTicks(kStepTicks);
    }
    return -1;
}
