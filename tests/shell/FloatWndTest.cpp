// The floating tool window base: it starts floating and hidden, its close box hides it and Show
// brings the same window back, it is never smaller than 100 x 100, and keys without a number
// field reach its own key handler by the frame's codes; its floating size is kept in the settings.
#include "shell/controls/FloatWnd.h"

#include "platform/Registry.h"
#include "platform/ui/FrameWnd.h"
#include "shell/Desktop.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class CKeyedFloatWnd : public CFloatWnd
{
public:
    void OnKey(UINT code, UINT) override { keys.push_back(code); }
    std::vector<UINT> keys;
};

} // namespace

TEST(FloatWnd, CloseHidesAndKeysArriveAsCodes)
{
    CDesktop desktop;
    ASSERT_TRUE(desktop.LoadFrame(128));
    CKeyedFloatWnd window;
    ASSERT_TRUE(window.Create(&desktop, 3409, QRect(120, 140, 300, 200)));
    EXPECT_EQ(window.GetPlace(), CControlBar::kFloating);
    EXPECT_FALSE(window.IsVisible());
    EXPECT_EQ(desktop.GetControlBar(window.GetDlgCtrlID()), &window);

    window.Show();
    EXPECT_TRUE(window.IsVisible());
    QWidget* floating = window.GetBarWidget()->window();
    QCloseEvent close;
    QCoreApplication::sendEvent(floating, &close);
    EXPECT_FALSE(window.IsVisible());
    window.Show();
    EXPECT_TRUE(window.IsVisible());
    EXPECT_EQ(window.GetBarWidget()->window(), floating);

    EXPECT_EQ(window.GetTrackLimits().left(), 100);
    EXPECT_EQ(window.GetTrackLimits().top(), 100);
    floating->resize(20, 20);
    EXPECT_GE(floating->width(), 100);
    EXPECT_GE(floating->height(), 100);

    window.OnKeyDown(VK_NEXT, 0);
    window.OnKeyDown(VK_F1 + 4, 0); // no code: dropped
    window.OnChar('7', 0);
    EXPECT_EQ(window.keys, (std::vector<UINT>{12, '7'}));
}

TEST(FloatWnd, TheFloatingSizeIsKeptWithinTheLimits)
{
    CDesktop desktop;
    ASSERT_TRUE(desktop.LoadFrame(128));
    CKeyedFloatWnd window;
    ASSERT_TRUE(window.Create(&desktop, 3409, QRect(120, 140, 300, 200)));
    EXPECT_FALSE(window.IsGripperShown()); // floating: the window's own title bar
    EXPECT_TRUE(window.HasGripper());
    QWidget* floating = window.GetBarWidget()->window();
    const std::string section = CDesktop::GetBarStateKey();
    EXPECT_EQ(window.GetStateKey(section),
              section + "-SCBar-" + std::to_string(window.GetDlgCtrlID()));

    floating->resize(320, 240);
    window.SaveState(section);
    floating->resize(150, 150);
    window.LoadState(section);
    EXPECT_EQ(floating->size(), QSize(320, 240));

    struct Case
    {
        DWORD cx, cy;
        QSize expected;
    };
    const Case cases[] = {
        {20, 30, QSize(100, 100)}, // below the least size
        {0, 240, QSize(150, 150)}, // unusable: ignored
        {0xFFFFFFFF, 240, QSize(150, 150)},
    };
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, window.GetStateKey(section).c_str(), &key),
              ERROR_SUCCESS);
    for (const Case& c : cases) {
        RegSetValueExA(key, "sizeFloatCX", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&c.cx), 4);
        RegSetValueExA(key, "sizeFloatCY", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&c.cy), 4);
        floating->resize(150, 150);
        window.LoadState(section);
        EXPECT_EQ(floating->size(), c.expected) << c.cx << " x " << c.cy;
    }
    RegCloseKey(key);
}
