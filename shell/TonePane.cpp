/*
 * Drops a menu loaded by its id and reports the pick to the palette. SendCommand leaves m_choice
 * and the label alone; they change only through SetChoice.
 */
#include "shell/TonePane.h"

#include "shell/ChordWnd.h"
#include "shell/controls/PopupMenu.h"

bool CTonePane::Create(CWnd* parent, const QRect& rect, uint32_t id, int16_t menuId,
                       CChordWnd* palette)
{
    m_menuId = menuId;
    m_palette = palette;
    return CMenuBtn::Create(parent, rect, id, true);
}

void CTonePane::SetChoice(int16_t choice, const char* label)
{
    m_choice = choice;
    SetLabel(label);
    InvalidateRect(nullptr, true);
}

void CTonePane::SendCommand()
{
    if (!m_palette)
        return;
    CPopupMenu menu;
    if (!menu.LoadPopup(m_menuId))
        return;
    // Prepared before the check mark is set, so the mark goes onto the final menu.
    m_palette->PrepareMenu(int16_t(GetCommandId()), menu);
    menu.CheckItem(m_choice, true);
    const QPoint below = ClientToScreen(QPoint(0, GetHeight()));
    const int chosen = menu.Track(below.x(), below.y());
    if (chosen >= 0)
        m_palette->SetPaneChoice(int16_t(GetCommandId()), int16_t(chosen));
}
