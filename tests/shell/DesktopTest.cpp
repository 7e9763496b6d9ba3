// The main frame: its placement kept in the settings (and what a stored placement may not do),
// the keys it passes to the active number field, its menu, and the Window menu's list.
#include "foundation/Profile.h"
#include "foundation/RegKeyBase.h"
#include "platform/Screen.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/Menu.h"
#include "platform/ui/View.h"
#include "shell/Desktop.h"
#include "shell/controls/Numeric.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Drives the main frame by stored settings, direct key and command calls, and looks at the Qt
// window and menu behind it. Placement tests build a record with Placement(), write it with
// StorePlacement() and have the frame read it back; the fitting rules are also checked alone, on
// CDesktop::FitPlacement with a fixed screen size. The stored value outlives a test, so the
// fixture erases it before and after. The key test likewise borrows the global ActiveNumeric and
// must hand it back.
WINDOWPLACEMENT Placement(UINT showCmd, RECT normal)
{
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    placement.showCmd = showCmd;
    placement.rcNormalPosition = normal;
    return placement;
}

// The size is separate from the structure's own, so that a test can store a cut-off record, such
// as 40 of the 44 bytes.
void StorePlacement(const void* bytes, int32_t size)
{
    CRegKeyBase key(gRegistryRoot, "", 1, -2);
    key.WriteBinary("WindowPlacement", bytes, size);
}

void ForgetPlacement()
{
    HKEY key = nullptr;
    // If the key does not exist there is nothing to erase. The result of the deletion is ignored
    // too, so a missing value is no error.
    if (RegOpenKeyA(HKEY_CURRENT_USER, gRegistryRoot, &key) == ERROR_SUCCESS) {
        RegDeleteValueA(key, "WindowPlacement");
        RegCloseKey(key);
    }
}

class DesktopTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Erased before the frame loads, so that a value left by an aborted run cannot reach this
        // test.
        ForgetPlacement();
        ASSERT_TRUE(desktop.LoadFrame(128));
    }
    void TearDown() override { ForgetPlacement(); }
    QMainWindow* Window() { return desktop.GetMainWindow(); }

    CDesktop desktop;
};

// A number field that keeps the keys it gets.
class CKeyLog : public CNumeric
{
public:
    bool OnKey(int16_t code, int16_t) override
    {
        keys.push_back(code);
        return true;
    }
    std::vector<int16_t> keys;
};

} // namespace

TEST(DesktopPlacement, StoredPlacementsAreFittedToTheScreen)
{
    struct Case
    {
        UINT showCmd;
        RECT stored;
        bool usable;
        UINT showCmdAfter;
        RECT after;
    };
    // Only the left or top edge is pulled back, to 1920 - 32 = 1888 or 1080 - 32 = 1048; the
    // window therefore grows, here to 5800 - 1888 = 3912 wide. The last case is 4294967294 wide,
    // more than 32 signed bits hold, so a size check by plain 32-bit subtraction could overflow,
    // while comparing right with left accepts it.
    const Case kCases[] = {
        // An ordinary window stays where it was.
        {SW_SHOWNORMAL, {100, 50, 900, 700}, true, SW_SHOWNORMAL, {100, 50, 900, 700}},
        // Saved minimised: opens restored at its normal rectangle.
        {SW_SHOWMINIMIZED, {100, 50, 900, 700}, true, SW_RESTORE, {100, 50, 900, 700}},
        {SW_SHOWMAXIMIZED, {0, 0, 800, 600}, true, SW_SHOWMAXIMIZED, {0, 0, 800, 600}},
        // Beyond the right or bottom edge: an icon's size stays on the 1920 x 1080 screen, the
        // stored right and bottom edges stay.
        {SW_SHOWNORMAL, {5000, 50, 5800, 700}, true, SW_SHOWNORMAL, {1888, 50, 5800, 700}},
        {SW_SHOWNORMAL, {100, 3000, 900, 3600}, true, SW_SHOWNORMAL, {100, 1048, 900, 3600}},
        // No size at all: not a placement.
        {SW_SHOWNORMAL, {100, 50, 100, 700}, false, 0, {}},
        {SW_SHOWNORMAL, {100, 700, 900, 50}, false, 0, {}},
        {SW_SHOWNORMAL,
         {-2147483647, 0, 2147483647, 10},
         true,
         SW_SHOWNORMAL,
         {-2147483647, 0, 2147483647, 10}},
    };
    for (const Case& c : kCases) {
        WINDOWPLACEMENT placement = Placement(c.showCmd, c.stored);
        ASSERT_EQ(CDesktop::FitPlacement(placement, 1920, 1080, 32, 32), c.usable)
            << c.stored.left << "," << c.stored.top;
        // FitPlacement changes the record in place, but after a refusal its contents are not
        // checked; the zeros in those cases are only fillers.
        if (!c.usable)
            continue;
        EXPECT_EQ(placement.showCmd, c.showCmdAfter);
        EXPECT_TRUE(placement.rcNormalPosition == c.after) << c.stored.left << "," << c.stored.top;
    }
    WINDOWPLACEMENT shortRecord = Placement(SW_SHOWNORMAL, {0, 0, 10, 10});
    // The rectangle is a good one of 10 x 10; the length alone, 40 where the structure has 44
    // bytes, causes the refusal.
    shortRecord.length = 40;
    EXPECT_FALSE(CDesktop::FitPlacement(shortRecord, 1920, 1080, 32, 32));
}

TEST_F(DesktopTest, APlacementSavedMinimisedOpensRestored)
{
    WINDOWPLACEMENT placement = Placement(SW_SHOWMINIMIZED, {40, 30, 440, 330});
    StorePlacement(&placement, sizeof placement);
    ASSERT_TRUE(desktop.RestoreWindowPlacement());
    EXPECT_FALSE(Window()->isMinimized());
    EXPECT_FALSE(Window()->isMaximized());
    // The stored rectangle holds edges, while QRect takes a width and height: 440 - 40 = 400 and
    // 330 - 30 = 300.
    EXPECT_EQ(Window()->geometry(), QRect(40, 30, 400, 300));
}

TEST_F(DesktopTest, ALeftEdgeBeyondTheScreenComesBack)
{
    // Restoring uses the real screen, so the expected edge is computed from its metrics: 1888 for
    // a width of 1920 and an icon of 32. The test needs a screen narrower than the stored left
    // edge of 5000.
    const int width = GetSystemMetrics(SM_CXSCREEN);
    WINDOWPLACEMENT placement = Placement(SW_SHOWNORMAL, {5000, 30, 5400, 330});
    StorePlacement(&placement, sizeof placement);
    ASSERT_TRUE(desktop.RestoreWindowPlacement());
    EXPECT_EQ(Window()->geometry().left(), width - GetSystemMetrics(SM_CXICON));
}

TEST_F(DesktopTest, UnusablePlacementsAreIgnored)
{
    struct Case
    {
        const char* what;
        RECT normal;
        int32_t size;
    };
    // A size of 0 means that nothing is written, and 44 is the full record. The last case is a
    // proper 400 x 300 rectangle, refused only for where it lies.
    const Case kCases[] = {
        {"nothing stored", {40, 30, 440, 330}, 0},
        {"a record of another length", {40, 30, 440, 330}, 40},
        {"zero width", {40, 30, 40, 330}, 44},
        {"negative height", {40, 330, 440, 30}, 44},
        {"off every screen", {-5000, -4000, -4600, -3700}, 44},
    };
    for (const Case& c : kCases) {
        ForgetPlacement();
        WINDOWPLACEMENT placement = Placement(SW_SHOWNORMAL, c.normal);
        if (c.size > 0)
            StorePlacement(&placement, c.size);
        // Taken for each case, since a refusal must leave the window exactly as it was, not merely
        // return false.
        const QRect before = Window()->geometry();
        EXPECT_FALSE(desktop.RestoreWindowPlacement()) << c.what;
        EXPECT_EQ(Window()->geometry(), before) << c.what;
    }
}

TEST_F(DesktopTest, ThePlacementSurvivesASaveAndARestore)
{
    Window()->setGeometry(60, 70, 500, 400);
    // Maximised after the normal geometry is set, so the saved record must carry both the state
    // and the rectangle to return to.
    Window()->showMaximized();
    desktop.SaveWindowPlacement();
    // A second frame reads the settings; the first already has this geometry and would pass even
    // if nothing were restored.
    CDesktop next;
    ASSERT_TRUE(next.LoadFrame(128));
    ASSERT_TRUE(next.RestoreWindowPlacement());
    EXPECT_TRUE(next.GetMainWindow()->isMaximized());
    EXPECT_EQ(next.GetMainWindow()->normalGeometry(), QRect(60, 70, 500, 400));
}

TEST_F(DesktopTest, NavigationKeysGoToTheActiveNumberField)
{
    CKeyLog field;
    // The global now points at a local object, so it must be cleared before the test returns. The
    // check in between is a non-fatal EXPECT, so that the clearing is reached even when it fails.
    ActiveNumeric = &field;
    for (UINT vk : {VK_NEXT, VK_PRIOR, VK_HOME, VK_END, VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN,
                    VK_DELETE, VK_F1, VK_RETURN})
        desktop.OnKeyDown(vk, 0);
    desktop.OnChar('7', 0);
    // Nine of the eleven virtual keys arrive, translated in the order sent: Page Down as 12, Page
    // Up as 11, and so on to Delete as 8. F1 and Return are not passed on, and the character 7
    // comes through OnChar unchanged as the tenth entry.
    EXPECT_EQ(field.keys, (std::vector<int16_t>{12, 11, 1, 4, 28, 29, 30, 31, 8, '7'}));
    ActiveNumeric = nullptr;
    desktop.OnKeyDown(VK_NEXT, 0); // nobody takes it
    EXPECT_EQ(field.keys.size(), 10u);
}

TEST_F(DesktopTest, TheMenuHasItsCommandsWithoutThePrunedOnes)
{
    CMenu* menu = desktop.GetMenu();
    ASSERT_EQ(menu->GetMenuItemCount(), 8);
    EXPECT_EQ(menu->GetMenuText(0, MF_BYPOSITION), "&File");
    EXPECT_EQ(menu->GetMenuText(7, MF_BYPOSITION), "&Help");
    EXPECT_NE(menu->GetMenuState(57600, MF_BYCOMMAND), kMenuNotFound);
    for (UINT pruned : {35307u, 35308u, 35309u, 35507u, 36105u})
        EXPECT_EQ(menu->GetMenuState(pruned, MF_BYCOMMAND), kMenuNotFound) << pruned;
    EXPECT_NE(menu->GetMenuState(32875, MF_BYCOMMAND), kMenuNotFound); // MIDI Data...
    // The Score menu's trailing separator went with the pruning.
    CMenu* score = menu->GetSubMenu(2);
    const int last = score->GetMenuItemCount() - 1;
    // Separators have the id 0, so any other id shows that the menu ends in a real command.
    EXPECT_NE(score->GetMenuItemID(last), 0u);
}

TEST_F(DesktopTest, TheWindowMenuListsTheOpenWindows)
{
    Window()->resize(1000, 800);
    Window()->show();
    std::vector<CMDIChildWnd*> children;
    for (const char* title : {"First", "Second"}) {
        auto* child = new CMDIChildWnd;
        child->Create(&desktop, std::make_unique<CView>(), title);
        children.push_back(child);
    }
    CMenu* windows = desktop.GetMenu()->GetSubMenu(6);
    ASSERT_NE(windows, nullptr);
    const int before = windows->GetMenuItemCount();
    desktop.OnInitMenuPopup(windows);
    desktop.OnInitMenuPopup(windows); // opening it again lists them once
    // Two windows add three items: their two titles and one more. A second opening that failed to
    // remove the earlier entries would make the count larger.
    ASSERT_EQ(windows->GetMenuItemCount(), before + 3);
    EXPECT_EQ(windows->GetMenuText(CDesktop::kCmdFirstChild, MF_BYCOMMAND), "&1 First");
    EXPECT_EQ(windows->GetMenuText(CDesktop::kCmdFirstChild + 1, MF_BYCOMMAND), "&2 Second");
    EXPECT_EQ(windows->GetMenuState(kCmdCascade, MF_BYCOMMAND) & MF_GRAYED, 0u);

    // Ids run on from kCmdFirstChild in the order of the list, so this one picks the first child
    // although the second was created later.
    desktop.OnCommand(CDesktop::kCmdFirstChild);
    EXPECT_EQ(desktop.MDIGetActive(), children[0]);
    desktop.OnCommand(kCmdTileVertically);
    EXPECT_EQ(children[0]->GetSubWindow()->geometry().top(), 0);
    // QRect::right() is the last column inside the rectangle, so a neighbour that touches without
    // overlapping starts at right() + 1; bottom() works the same way below.
    EXPECT_EQ(children[1]->GetSubWindow()->geometry().left(),
              children[0]->GetSubWindow()->geometry().right() + 1);
    desktop.OnCommand(kCmdTileHorizontally);
    EXPECT_EQ(children[1]->GetSubWindow()->geometry().top(),
              children[0]->GetSubWindow()->geometry().bottom() + 1);
}
