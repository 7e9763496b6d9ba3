/*
 * Keeps a menu as a tree of items, filled from a flat resource table or item by item, and copies
 * that tree into a Qt menu on request. The state, text and delete operations locate their item
 * through Find: a position counts within this menu alone, while a command id is searched down
 * through the sub-menus. Each popup entry owns its sub-menu, so removing the entry removes
 * everything below it. Changes reach a Qt menu at the next FillQMenu.
 */
#include "platform/ui/Menu.h"

#include "resources/menus/MenuResource.h"

#include <QAction>
#include <QMenu>

#include <algorithm>
#include <cstring>

bool CMenu::LoadMenu(UINT resourceId)
{
    // The lookup comes before the clear, so an unknown id leaves the present content untouched.
    const TMenuResource* res = FindMenuResource(resourceId);
    if (!res)
        return false;
    m_items.clear();
    // The stack holds the menus still being filled, innermost last. The entries command A, popup
    // B, command C, kEnd, command D thus give A, B with C inside, then D.
    std::vector<CMenu*> open{this};
    for (int i = 0; i < res->count; ++i) {
        const TMenuEntry& entry = res->entries[i];
        CMenu* menu = open.back();
        switch (entry.kind) {
        case EMenuEntry::kCommand:
            menu->AppendCommand(entry.id, entry.text);
            break;
        case EMenuEntry::kSeparator:
            menu->AppendSeparator();
            break;
        case EMenuEntry::kPopup:
            open.push_back(menu->AppendPopup(entry.text));
            break;
        case EMenuEntry::kEnd:
            // The root stays on the stack, so a kEnd that closes the menu itself cannot leave
            // open.back() without an element.
            if (open.size() > 1)
                open.pop_back();
            break;
        }
    }
    return true;
}

void CMenu::AppendCommand(UINT id, const char* text)
{
    TItem item;
    item.id = id;
    item.text = text ? text : "";
    m_items.push_back(std::move(item));
}

void CMenu::InsertCommand(int pos, UINT id, const char* text, UINT state)
{
    TItem item;
    item.id = id;
    item.state = state;
    item.text = text ? text : "";
    // Out-of-range positions are pulled to the nearest end: with 3 items, 7 becomes 3 and -2
    // becomes 0.
    pos = std::max(0, std::min(pos, int(m_items.size())));
    m_items.insert(m_items.begin() + pos, std::move(item));
}

bool CMenu::SetMenuItemID(int pos, UINT id)
{
    // A separator passes this test and takes the id, but keeps MF_SEPARATOR, so Find by command
    // still skips it.
    if (pos < 0 || pos >= int(m_items.size()) || m_items[std::size_t(pos)].sub)
        return false;
    m_items[std::size_t(pos)].id = id;
    return true;
}

void CMenu::AppendSeparator()
{
    TItem item;
    item.state = MF_SEPARATOR;
    m_items.push_back(std::move(item));
}

CMenu* CMenu::AppendPopup(const char* text)
{
    TItem item;
    item.state = MF_POPUP;
    item.text = text ? text : "";
    item.sub = std::make_unique<CMenu>();
    m_items.push_back(std::move(item));
    // The sub-menu lives on the heap, so this pointer survives growth of m_items; it ends when the
    // entry is deleted or the menu is loaded again.
    return m_items.back().sub.get();
}

UINT CMenu::GetMenuItemID(int pos) const
{
    if (pos < 0 || pos >= int(m_items.size()) || m_items[pos].sub)
        return kMenuNotFound;
    return m_items[pos].id;
}

CMenu* CMenu::GetSubMenu(int pos) const
{
    if (pos < 0 || pos >= int(m_items.size()))
        return nullptr;
    return m_items[pos].sub.get();
}

// Writes menu and pos only when the item is found, and at the level that holds it, which need not
// be this menu.
CMenu::TItem* CMenu::Find(UINT item, UINT flags, CMenu** menu, int* pos)
{
    if (flags & MF_BYPOSITION) {
        if (item >= m_items.size())
            return nullptr;
        if (menu)
            *menu = this;
        if (pos)
            *pos = int(item);
        return &m_items[item];
    }
    for (size_t i = 0; i < m_items.size(); ++i) {
        TItem& it = m_items[i];
        // A popup entry never matches by command itself; its sub-menu is searched at its place in
        // the order. With duplicate ids the first one met wins.
        if (it.sub) {
            if (TItem* found = it.sub->Find(item, flags, menu, pos))
                return found;
        } else if (!(it.state & MF_SEPARATOR) && it.id == item) {
            if (menu)
                *menu = this;
            if (pos)
                *pos = int(i);
            return &it;
        }
    }
    return nullptr;
}

const CMenu::TItem* CMenu::Find(UINT item, UINT flags) const
{
    return const_cast<CMenu*>(this)->Find(item, flags);
}

UINT CMenu::GetMenuState(UINT item, UINT flags) const
{
    const TItem* it = Find(item, flags);
    return it ? it->state : kMenuNotFound;
}

std::string CMenu::GetMenuText(UINT item, UINT flags) const
{
    const TItem* it = Find(item, flags);
    return it ? it->text : std::string();
}

int CMenu::GetMenuString(UINT item, char* text, int maxCount, UINT flags) const
{
    if (!text || maxCount <= 0)
        return 0;
    const TItem* it = Find(item, flags);
    // One byte is kept for the terminator: "Open file" with maxCount 5 copies "Open" and returns
    // 4. A missing item gives an empty string and 0.
    int n = it ? std::min(int(it->text.size()), maxCount - 1) : 0;
    if (n > 0)
        std::memcpy(text, it->text.data(), n);
    text[n] = '\0';
    return n;
}

UINT CMenu::EnableMenuItem(UINT item, UINT flags)
{
    TItem* it = Find(item, flags);
    if (!it)
        return kMenuNotFound;
    UINT old = it->state & (MF_GRAYED | MF_DISABLED);
    // Only the two enable bits are replaced, so a check mark survives. Flags with neither bit
    // enable the item.
    it->state &= ~(MF_GRAYED | MF_DISABLED);
    it->state |= flags & (MF_GRAYED | MF_DISABLED);
    return old;
}

UINT CMenu::CheckMenuItem(UINT item, UINT flags)
{
    TItem* it = Find(item, flags);
    if (!it)
        return kMenuNotFound;
    UINT old = it->state & MF_CHECKED;
    it->state = (it->state & ~MF_CHECKED) | (flags & MF_CHECKED);
    return old;
}

bool CMenu::SetMenuText(UINT item, UINT flags, const char* text)
{
    TItem* it = Find(item, flags);
    if (!it)
        return false;
    it->text = text ? text : "";
    return true;
}

bool CMenu::DeleteMenu(UINT item, UINT flags)
{
    CMenu* menu = nullptr;
    int pos = -1;
    // Find names the holding menu as well, because a command may sit in a sub-menu and pos counts
    // there. A popup entry can be deleted by position only.
    if (!Find(item, flags, &menu, &pos))
        return false;
    menu->m_items.erase(menu->m_items.begin() + pos);
    return true;
}

void CMenu::FillQMenu(QMenu* menu) const
{
    menu->clear();
    for (const TItem& item : m_items) {
        QString text = QString::fromLatin1(item.text.c_str());
        QString shortcut;
        // The text after the tab is the shortcut: "Open\tCtrl+O" splits into "Open" and "Ctrl+O".
        if (int tab = text.indexOf('\t'); tab >= 0) {
            shortcut = text.mid(tab + 1);
            text = text.left(tab);
        }
        if (item.state & MF_SEPARATOR) {
            menu->addSeparator();
        } else if (item.sub) {
            QMenu* sub = menu->addMenu(text);
            item.sub->FillQMenu(sub);
            sub->menuAction()->setEnabled(!(item.state & (MF_GRAYED | MF_DISABLED)));
        } else {
            QAction* action = menu->addAction(text);
            action->setData(item.id);
            if (!shortcut.isEmpty())
                action->setShortcut(QKeySequence(shortcut));
            action->setShortcutContext(Qt::WidgetShortcut); // keys go through the accelerators
            action->setEnabled(!(item.state & (MF_GRAYED | MF_DISABLED)));
            if (item.state & MF_CHECKED) {
                // Qt ignores setChecked on an action that is not checkable, so this comes first.
                action->setCheckable(true);
                action->setChecked(true);
            }
        }
    }
}
