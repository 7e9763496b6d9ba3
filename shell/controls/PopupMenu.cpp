/*
 * Wraps the first submenu of a loaded menu resource so that callers can edit its items by
 * position, show it and learn what was chosen. LoadPopup has to succeed first; without a popup,
 * edits do nothing and queries return 0, an empty text or -1. Showing goes through TrackCommand,
 * which returns a command id, and Track turns that id back into a position.
 */
#include "shell/controls/PopupMenu.h"

#include "shell/MenuPruning.h"

#include <QAction>
#include <QCursor>
#include <QMenu>

#include <cstring>

namespace {

CPopupMenu::TChooser& Chooser()
{
    // A function-local static is built on first use, so SetChooser works even during the start-up
    // of other static objects.
    static CPopupMenu::TChooser chooser;
    return chooser;
}

} // namespace

void CPopupMenu::SetChooser(TChooser chooser)
{
    Chooser() = std::move(chooser);
}

std::unique_ptr<IPopupMenu> CPopupMenu::Create()
{
    return std::make_unique<CPopupMenu>();
}

bool CPopupMenu::LoadPopup(int menuId)
{
    // m_popup points into m_menu, so it is cleared before the menu is replaced. After a failed
    // load it stays null.
    m_popup = nullptr;
    auto menu = std::make_unique<CMenu>();
    if (!menu->LoadMenu(UINT(menuId)))
        return false;
    PruneMenu(menu.get());
    m_menu = std::move(menu);
    m_popup = m_menu->GetSubMenu(0);
    return m_popup != nullptr;
}

void CPopupMenu::CheckItem(int position, bool on)
{
    if (m_popup)
        m_popup->CheckMenuItem(UINT(position), MF_BYPOSITION | (on ? MF_CHECKED : MF_UNCHECKED));
}

void CPopupMenu::EnableItem(int position)
{
    if (m_popup)
        m_popup->EnableMenuItem(UINT(position), MF_BYPOSITION | MF_ENABLED);
}

void CPopupMenu::DisableItem(int position)
{
    if (m_popup)
        m_popup->EnableMenuItem(UINT(position), MF_BYPOSITION | MF_GRAYED);
}

void CPopupMenu::GetItemText(int position, char* text)
{
    // The buffer needs kTextLimit + 1 bytes; a position out of range leaves it empty.
    text[0] = '\0';
    if (m_popup && position >= 0 && position < m_popup->GetMenuItemCount())
        m_popup->GetMenuString(UINT(position), text, kTextLimit + 1, MF_BYPOSITION);
}

void CPopupMenu::SetItemText(int position, const char* text)
{
    if (m_popup)
        m_popup->SetMenuText(UINT(position), MF_BYPOSITION, text);
}

UINT CPopupMenu::GetItemId(int position)
{
    if (!m_popup)
        return 0;
    const UINT id = m_popup->GetMenuItemID(position);
    return id == kMenuNotFound ? 0 : id;
}

void CPopupMenu::SetItemId(int position, UINT id)
{
    if (m_popup)
        m_popup->SetMenuItemID(position, id);
}

void CPopupMenu::DeleteItem(int position)
{
    if (m_popup && position >= 0 && position < m_popup->GetMenuItemCount())
        m_popup->DeleteMenu(UINT(position), MF_BYPOSITION);
}

void CPopupMenu::InsertItem(int position, const char* text)
{
    if (!m_popup)
        return;
    const bool newColumn = position > 0 && position % kItemsPerColumn == 0;
    // Ids are position + 1 because 0 means nothing chosen. Each nonzero multiple of
    // kItemsPerColumn starts a new column.
    m_popup->InsertCommand(position, UINT(position + 1), text, newColumn ? MF_MENUBREAK : 0);
}

int CPopupMenu::GetItemCount()
{
    return m_popup ? m_popup->GetMenuItemCount() : 0;
}

UINT CPopupMenu::TrackCommand(int x, int y)
{
    if (!m_popup)
        return 0;
    // A chooser, when set, replaces the on-screen menu and supplies the id itself.
    if (Chooser())
        return Chooser()(*m_popup, x, y);
    QMenu menu;
    m_popup->FillQMenu(&menu);
    QAction* chosen = menu.exec(QPoint(x, y));
    return chosen && chosen->data().isValid() ? chosen->data().toUInt() : 0;
}

int CPopupMenu::Track(int x, int y)
{
    const UINT id = TrackCommand(x, y);
    if (id == 0 || !m_popup)
        return -1;
    // If several items share the id, the first position wins.
    for (int position = 0; position < m_popup->GetMenuItemCount(); ++position)
        if (m_popup->GetMenuItemID(position) == id)
            return position;
    return -1;
}
