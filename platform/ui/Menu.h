#pragma once
// A menu as the program sees it: items by position, each a command (with its id), a separator
// (id 0) or a popup entry (with its sub-menu). The program edits it with the Windows-style
// operations; the frame shows it through Qt menus built from it each time a menu opens.
#include "platform/ui/UiDefs.h"

#include <memory>
#include <string>
#include <vector>

class QMenu;

class CMenu
{
public:
    CMenu() = default;
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    // Replaces the content with menu resource id; false when there is no such menu.
    bool LoadMenu(UINT resourceId);

    void AppendCommand(UINT id, const char* text);
    void AppendSeparator();
    // Inserts a command item before position pos (at the end for pos beyond it), with extra MF_*
    // state bits (MF_MENUBREAK starts a new column).
    void InsertCommand(int pos, UINT id, const char* text, UINT state = 0);
    // Replaces the item's command id; false for a bad position or a popup entry.
    bool SetMenuItemID(int pos, UINT id);
    // Appends a popup entry and returns its (empty) sub-menu.
    CMenu* AppendPopup(const char* text);

    int GetMenuItemCount() const { return int(m_items.size()); }
    // The command id at pos; 0 for a separator; kMenuNotFound for a popup entry or a bad pos.
    UINT GetMenuItemID(int pos) const;
    CMenu* GetSubMenu(int pos) const;
    // MF_* state bits of the item, kMenuNotFound when it does not exist.
    UINT GetMenuState(UINT item, UINT flags) const;
    // Copies the item's text (at most maxCount - 1 characters); returns the length copied.
    int GetMenuString(UINT item, char* text, int maxCount, UINT flags) const;
    std::string GetMenuText(UINT item, UINT flags) const;
    // Returns the previous state (MF_GRAYED or MF_ENABLED), or kMenuNotFound.
    UINT EnableMenuItem(UINT item, UINT flags);
    UINT CheckMenuItem(UINT item, UINT flags);
    bool SetMenuText(UINT item, UINT flags, const char* text);
    // By command the item is searched in the sub-menus too.
    bool DeleteMenu(UINT item, UINT flags);

    // Rebuilds the actions of a Qt menu from this menu (popups become sub-menus). Triggered
    // actions carry their command id as data.
    void FillQMenu(QMenu* menu) const;

private:
    struct TItem
    {
        UINT id = 0;
        UINT state = 0; // MF_GRAYED, MF_CHECKED, MF_SEPARATOR, MF_POPUP
        std::string text;
        std::unique_ptr<CMenu> sub;
    };
    // Finds an item by position or by command; menu receives the menu that holds it.
    TItem* Find(UINT item, UINT flags, CMenu** menu = nullptr, int* pos = nullptr);
    const TItem* Find(UINT item, UINT flags) const;

    std::vector<TItem> m_items;
};
