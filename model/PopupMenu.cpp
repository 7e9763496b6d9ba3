/*
 * Supplies menus that show nothing and report a dismissal until a factory is installed; the caller
 * owns the menu that CreatePopupMenu returns.
 */
#include "model/PopupMenu.h"

namespace {

TPopupMenuFactory gFactory = nullptr;

} // namespace

bool IPopupMenu::LoadPopup(int)
{
    return false;
}

void IPopupMenu::DeleteItem(int) {}

void IPopupMenu::InsertItem(int, const char*) {}

void IPopupMenu::CheckItem(int, bool) {}

int IPopupMenu::Track(int, int)
{
    return -1;
}

std::unique_ptr<IPopupMenu> CreatePopupMenu()
{
    return gFactory ? gFactory() : std::make_unique<IPopupMenu>();
}

void SetPopupMenuFactory(TPopupMenuFactory factory)
{
    gFactory = factory;
}
