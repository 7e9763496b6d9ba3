// Menus and accelerators built from resources, and the menu operations the program uses.
#include "platform/ui/AccelTable.h"
#include "platform/ui/Menu.h"

#include <QMenu>
#include <gtest/gtest.h>

namespace {

TEST(UiMenu, LoadsTheFrameMenuFromResources)
{
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(128));
    // File, Edit, Score, Measures, Notes, Options, Window, Help.
    ASSERT_EQ(menu.GetMenuItemCount(), 8);
    // An entry that opens a sub-menu has no command id of its own.
    EXPECT_EQ(menu.GetMenuItemID(0), kMenuNotFound);
    CMenu* file = menu.GetSubMenu(0);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetMenuItemID(0), 57600u);
    EXPECT_EQ(file->GetMenuItemID(2), 0u); // separator
    EXPECT_EQ(menu.GetMenuText(0, MF_BYPOSITION), "&File");
    EXPECT_FALSE(menu.LoadMenu(9999));
}

TEST(UiMenu, CommandOperationsReachIntoSubMenus)
{
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(128));
    // The result is the state before the call. The id lies in a sub-menu and is still found from
    // the top menu.
    EXPECT_EQ(menu.EnableMenuItem(57601, MF_GRAYED), MF_ENABLED);
    EXPECT_EQ(menu.GetMenuState(57601, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
    // Room for seven characters and the closing zero, so the item's text is cut to "&Open.." and
    // the returned 7 leaves out the zero.
    char text[8];
    EXPECT_EQ(menu.GetMenuString(57601, text, sizeof(text), MF_BYCOMMAND), 7);
    EXPECT_STREQ(text, "&Open..");
    EXPECT_TRUE(menu.DeleteMenu(57601, MF_BYCOMMAND));
    EXPECT_EQ(menu.GetMenuState(57601, MF_BYCOMMAND), kMenuNotFound);
    // The first call removed the item, so a second finds nothing to delete.
    EXPECT_FALSE(menu.DeleteMenu(57601, MF_BYCOMMAND));
    EXPECT_EQ(menu.EnableMenuItem(99, MF_BYPOSITION), kMenuNotFound);
}

TEST(UiMenu, QtMenuShowsTheStateAndCarriesTheIds)
{
    CMenu menu;
    menu.AppendCommand(100, "&Cut\tCtrl+X");
    menu.AppendSeparator();
    menu.AppendCommand(101, "Paste");
    menu.EnableMenuItem(101, MF_GRAYED);
    menu.CheckMenuItem(100, MF_CHECKED);
    QMenu qmenu;
    // Filled after the state calls, so the actions must show the gray and check marks set above.
    menu.FillQMenu(&qmenu);
    ASSERT_EQ(qmenu.actions().size(), 3);
    EXPECT_EQ(qmenu.actions()[0]->data().toUInt(), 100u);
    // The tab splits the item text: the part before it becomes the label, the part after it the
    // shortcut.
    EXPECT_EQ(qmenu.actions()[0]->text(), "&Cut");
    EXPECT_EQ(qmenu.actions()[0]->shortcut(), QKeySequence("Ctrl+X"));
    EXPECT_TRUE(qmenu.actions()[0]->isChecked());
    EXPECT_TRUE(qmenu.actions()[1]->isSeparator());
    EXPECT_FALSE(qmenu.actions()[2]->isEnabled());
}

TEST(UiMenu, AcceleratorsTranslateKeysToCommands)
{
    CAccelTable table;
    ASSERT_TRUE(table.Load(128));
    EXPECT_EQ(table.Translate('N', 0x08), 57600u);
    // The same key without the modifier flag matches no entry, and 0 means no command.
    EXPECT_EQ(table.Translate('N', 0), 0u);
    EXPECT_FALSE(table.Load(9999));
}

} // namespace
