// The repeating picture button on a fake clock: a short press posts one pair of notifications,
// holding it posts at once, after 500 ms and then every 50 ms, leaving it ends the repeat for
// good; a right click posts code 8 to the parent. Its state follows the owner's update handler,
// and its picture takes the button colours.
#include "shell/controls/ChkBit.h"

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/BitmapResource.h"
#include "platform/gdi/SysColor.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MouseState.h"

#include <QCoreApplication>
#include <QImage>
#include <QMainWindow>
#include <QWidget>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using TChkBitPosts = std::vector<std::pair<UINT, int>>;

// A window that keeps the notifications that reach it.
class CChkBitSink : public CWnd
{
public:
    bool OnCmdMsg(UINT id, int code, CCmdUI* cmdUI) override
    {
        if (code >= 0)
            posted.emplace_back(id, code);
        return CWnd::OnCmdMsg(id, code, cmdUI);
    }
    TChkBitPosts posted;
};

constexpr int kChkBitPicture = 29501; // 3 x 3: black, dark grey, light grey (the background)

struct ChkBitFixture : testing::Test
{
    void SetUp() override
    {
        RegisterBitmapResource(kChkBitPicture, [](CBitmap& bitmap) {
            if (!bitmap.CreateBitmap(3, 3))
                return false;
            for (int y = 0; y < 3; ++y) {
                bitmap.SetPixel(0, y, RGB(0, 0, 0));
                bitmap.SetPixel(1, y, RGB(128, 128, 128));
                bitmap.SetPixel(2, y, RGB(192, 192, 192));
            }
            return true;
        });
        parent.Attach(new QWidget);
        parent.GetWidget()->resize(100, 100);
        ASSERT_TRUE(button.Create("", CChkBit::kBorderStyle, QRect(10, 10, 21, 21), &parent, 205,
                                  kChkBitPicture));
        button.SetAutoRepeat(true);
        CChkBit::SetClock([this] { return now += 1; }); // a millisecond a look
    }
    void TearDown() override
    {
        CChkBit::SetClock({});
        CMouseState::SetSource({});
        RegisterBitmapResource(kChkBitPicture, {});
    }
    // The button is held until the clock reaches holdMs, over it until leaveMs, then beside it.
    TChkBitPosts Hold(int64_t holdMs, int64_t leaveMs = 1 << 30)
    {
        const QPoint inside = button.ClientToScreen(QPoint(10, 10));
        const QPoint outside = button.ClientToScreen(QPoint(40, 10));
        CMouseState::SetSource([this, inside, outside, holdMs, leaveMs] {
            const bool away = now >= leaveMs && now < leaveMs + 100;
            return CMouseState::TSample{away ? outside : inside, now < holdMs, false};
        });
        now = 0;
        parent.posted.clear();
        button.OnLButtonDown(0, QPoint(10, 10));
        QCoreApplication::processEvents();
        return parent.posted;
    }
    QRgb PixelAt(int x, int y) { return button.GetWidget()->grab().toImage().pixel(x, y); }
    static QRgb Sys(int index)
    {
        const COLORREF c = GetSysColor(index);
        return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
    }
    CChkBitSink parent;
    CChkBit button;
    int64_t now = 0;
};

} // namespace

TEST_F(ChkBitFixture, ARepeatFollowsTheHeldButton)
{
    EXPECT_EQ(Hold(300), (TChkBitPosts{{205, 0}, {205, 2}}));
    EXPECT_FALSE(button.IsPressed());

    const TChkBitPosts held = Hold(1000);
    // At 0 and 500 ms, then every 50 ms up to one second: about ten more.
    ASSERT_EQ(held.size() % 2, 0u);
    EXPECT_GE(held.size() / 2, 11u);
    EXPECT_LE(held.size() / 2, 13u);
    for (std::size_t n = 0; n < held.size(); ++n)
        EXPECT_EQ(held[n].second, n % 2 == 0 ? 0 : 2);

    // Leaving the button at 700 ms ends the repeat; coming back while held does not restart it.
    const TChkBitPosts left = Hold(1000, 700);
    EXPECT_EQ(left.size() / 2, 5u); // at 0, 500, 550, 600 and 650 ms
}

TEST_F(ChkBitFixture, ARightClickPostsCode8ToTheParent)
{
    CChkBitSink owner;
    owner.Attach(new QWidget);
    button.SetOwner(&owner);
    button.OnRButtonDown(0, QPoint(5, 5));
    button.OnRButtonUp();
    QCoreApplication::processEvents();
    EXPECT_EQ(parent.posted, (TChkBitPosts{{205, 8}}));
    EXPECT_TRUE(owner.posted.empty());
    EXPECT_FALSE(button.GetCheck());
    EXPECT_FALSE(button.IsPressed());

    // The repeat goes to the owner instead.
    Hold(10);
    EXPECT_EQ(owner.posted, (TChkBitPosts{{205, 0}, {205, 2}}));
}

TEST_F(ChkBitFixture, StatesAndColours)
{
    struct Case
    {
        UINT state;
        bool check;
    };
    for (const Case& c : {Case{1, true}, Case{2, true}, Case{0, false}, Case{3, false},
                          Case{5, true}, Case{4, false}}) {
        button.SetState(c.state);
        EXPECT_EQ(button.GetState(), c.check) << c.state;
    }
    EXPECT_EQ(button.GetDlgCode(), 0x2040u);

    // Checked: sunken on the highlight colour, the picture one pixel right and down.
    button.SetCheck(true);
    EXPECT_TRUE(button.IsPressed());
    const int left = (21 - 3) / 2 + 1, top = (21 - 3) / 2 + 1;
    EXPECT_EQ(PixelAt(5, 5), Sys(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(PixelAt(left, top), Sys(COLOR_BTNTEXT));
    EXPECT_EQ(PixelAt(left + 1, top), Sys(COLOR_BTNSHADOW));
    EXPECT_EQ(PixelAt(left + 2, top), Sys(COLOR_BTNHIGHLIGHT)); // light grey: the background
    EXPECT_EQ(PixelAt(0, 0), Sys(COLOR_BTNSHADOW));             // the sunken edge

    // Disabled: the face colour behind a picture all in the shadow colour.
    button.SetCheck(false);
    button.EnableWindow(false);
    EXPECT_EQ(PixelAt(5, 5), Sys(COLOR_BTNFACE));
    EXPECT_EQ(PixelAt(left - 1, top - 1), Sys(COLOR_BTNSHADOW));
    EXPECT_EQ(PixelAt(left + 1, top - 1), Sys(COLOR_BTNFACE));
}

TEST_F(ChkBitFixture, TheFramesUpdateHandlerSetsTheButton)
{
    CFrameWnd frame;
    ASSERT_TRUE(frame.LoadFrame(0));
    CChkBit zoom;
    CWnd holder; // the splitter the button stands in
    ASSERT_TRUE(holder.CreateChild(&frame, QRect(0, 0, 50, 50)));
    ASSERT_TRUE(zoom.Create("", 0, QRect(0, 0, 16, 16), &holder, 101, kChkBitPicture));

    zoom.OnIdleUpdateCmdUI(); // no handler: the button keeps its state
    EXPECT_TRUE(zoom.IsWindowEnabled());

    bool enable = false;
    frame.AddUpdate(101, [&enable](CCmdUI* ui) {
        ui->Enable(enable);
        ui->SetCheck(1);
        ui->SetText("zoom");
    });
    zoom.OnIdleUpdateCmdUI();
    EXPECT_FALSE(zoom.IsWindowEnabled());
    EXPECT_TRUE(zoom.GetCheck());
    EXPECT_EQ(zoom.GetWidget()->windowTitle(), QStringLiteral("zoom"));
    enable = true;
    zoom.OnIdleUpdateCmdUI();
    EXPECT_TRUE(zoom.IsWindowEnabled());
}
