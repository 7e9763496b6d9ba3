// The floating tool window base: it starts floating and hidden, its close box hides it and Show
// brings the same window back, it is never smaller than 100 x 100, and keys without a number
// field reach its own key handler by the frame's codes.
#include "shell/controls/FloatWnd.h"

#include "platform/ui/FrameWnd.h"
#include "shell/Desktop.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QWidget>
#include <gtest/gtest.h>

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
