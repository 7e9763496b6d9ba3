#pragma once
// A pop-up menu whose items are addressed by position, as the score's choosers use it: load a
// menu resource's first sub-menu, change its items, and track it at a screen point. The shell
// installs the factory of its menus with SetPopupMenuFactory; without one the built-in menu loads
// nothing and is always dismissed.
#include <memory>

class IPopupMenu
{
public:
    virtual ~IPopupMenu() = default;

    // Loads the menu resource and keeps its first sub-menu as the pop-up; false when it is not
    // there.
    virtual bool LoadPopup(int menuId);
    virtual void DeleteItem(int position);
    // A text item at the position whose command id is position + 1 (a new column every 30
    // items).
    virtual void InsertItem(int position, const char* text);
    virtual void CheckItem(int position, bool on);
    // Shows the menu at the screen point: the chosen item's position, or -1 when dismissed.
    virtual int Track(int x, int y);
};

using TPopupMenuFactory = std::unique_ptr<IPopupMenu> (*)();

// A new menu from the installed factory (the built-in menu without one).
std::unique_ptr<IPopupMenu> CreatePopupMenu();
// Installs the factory (null: the built-in menu again).
void SetPopupMenuFactory(TPopupMenuFactory factory);
