// The list view base inside a tool window: its place from the owner's layout, scrolling that
// stops at the limits without repainting, the paging keys, the arrows and Delete passed on as
// characters, and a click that closes the number field being edited before it is handled.
#include "shell/ScoreWindowFixture.h"

#include "platform/ui/UiDefs.h"
#include "shell/StdView.h"
#include "shell/controls/FloatWnd.h"
#include "shell/controls/Numeric.h"
#include "shell/controls/StdDlg.h"

#include <QWidget>

#include <memory>
#include <vector>

namespace {

// Notes each scroll and click together with the global state at that moment, which the tests could
// not see afterwards.
class StdViewProbe : public CStdView
{
public:
    void ScrollContents(int dx, int dy) override
    {
        scrolls.push_back(QPoint(dx, dy));
        // Passed on, so the view really scrolls while being recorded.
        CStdView::ScrollContents(dx, dy);
    }
    void OnCellClick(int x, int y, UINT) override
    {
        clicks.push_back(QPoint(x, y));
        // Taken inside the handler, because after the click returns it no longer shows whether the
        // field was closed before or after this call.
        fieldOpenAtClick = ActiveNumeric != nullptr;
        clickKind = gClickState;
    }
    std::vector<QPoint> scrolls;
    std::vector<QPoint> clicks;
    // Starts as true so that a click that never arrives cannot pass for one that found the field
    // closed.
    bool fieldOpenAtClick = true;
    int clickKind = 0;
};

// A tool window holding one probe view that records the keys it is passed.
class StdViewWindow : public CFloatWnd
{
public:
    CWnd* CreateView() override
    {
        // Width and height 0 leave the size to LayoutIn; the view starts 18 pixels below the
        // window's top. It is a member of the window, so the pointer returned stays valid as long
        // as the window does.
        view.CreateAt(this, 0, 18, 0, 0);
        return &view;
    }
    void OnKey(UINT code, UINT) override { keys.push_back(code); }
    void SizeView(int cx, int cy) override { view.LayoutIn(cx, cy); }
    StdViewProbe view;
    std::vector<UINT> keys;
};

class StdViewTest : public ScoreWindowTest
{
protected:
    void SetUp() override
    {
        // The base comes first because it provides m_frame, the parent of the tool window.
        ScoreWindowTest::SetUp();
        m_window = std::make_unique<StdViewWindow>();
        ASSERT_TRUE(m_window->Create(m_frame.get(), 6000, QRect(60, 100, 300, 200)));
        m_window->Show();
        Pump();
    }
    void TearDown() override
    {
        // Taken down from the inside out: the view's window, then the tool window holding it, then
        // the frame in the base.
        m_window->view.DestroyWindow();
        m_window.reset();
        ScoreWindowTest::TearDown();
    }
    StdViewProbe& View() { return m_window->view; }
    std::unique_ptr<StdViewWindow> m_window;
};

TEST_F(StdViewTest, PlacementTakesTheLayoutsSizeWhereNoneWasGiven)
{
    EXPECT_EQ(View().GetDlgCtrlID(), CStdView::kPaneId);
    EXPECT_EQ(View().GetContentRect().right, 300);
    EXPECT_EQ(View().GetContentRect().bottom, 300);
    View().LayoutIn(320, 240);
    // The height is what remains below the top offset: 240 - 18 = 222.
    EXPECT_EQ(View().GetViewWindowRect(), QRect(0, 18, 320, 222));
    // The sunken client edge takes two pixels on every side of the window rectangle.
    EXPECT_EQ(View().GetWidget()->geometry().topLeft(), QPoint(2, 20));

    // Created with a size of its own, this view keeps place and size whatever the layout offers.
    StdViewProbe fixed;
    ASSERT_TRUE(fixed.CreateAt(m_window.get(), 10, 20, 120, 80));
    fixed.LayoutIn(320, 240);
    EXPECT_EQ(fixed.GetViewWindowRect(), QRect(10, 20, 120, 80));
    fixed.DestroyWindow();
}

TEST_F(StdViewTest, ScrollingStopsAtTheLimitsWithoutRepainting)
{
    View().LayoutIn(300, 200);
    View().SetContentRect(RECT{0, 0, 200, 1000});
    Pump();
    // The high byte holds the vertical scroll code, the low byte the horizontal one; 0xFF there
    // matches no code, so only y moves.
    const UINT bottom = UINT(0x00FF | (SB_BOTTOM << 8));
    EXPECT_TRUE(View().OnScroll(bottom, 0, true));
    ASSERT_EQ(View().scrolls.size(), 1u);
    // Negative, as the contents move up when the view goes down.
    EXPECT_LT(View().scrolls[0].y(), 0);
    EXPECT_EQ(View().scrolls[0].x(), 0);
    // Repaints still pending from the first scroll are run before counting, or they would be
    // blamed on the refused ones.
    Pump();
    const int paints = View().GetPaintCount();
    const int limit = View().GetScrollPosition().y;
    EXPECT_FALSE(View().OnScroll(bottom, 0, true));
    EXPECT_FALSE(View().OnScroll(UINT(0x00FF | (SB_LINEDOWN << 8)), 0, true));
    Pump();
    EXPECT_EQ(View().scrolls.size(), 1u);
    EXPECT_EQ(View().GetPaintCount(), paints);
    EXPECT_EQ(View().GetScrollPosition().y, limit);
    // Home goes back to the top.
    View().OnKeyDown(VK_HOME, 0);
    EXPECT_EQ(View().GetScrollPosition().y, 0);
}

TEST_F(StdViewTest, PageDownWithoutAScrollBarDoesNothing)
{
    View().LayoutIn(300, 200);
    // Contents of 100 by 100 fit into the 300 by 200 layout, so there is nothing to scroll.
    View().SetContentRect(RECT{0, 0, 100, 100});
    View().OnKeyDown(VK_NEXT, 0);
    View().OnKeyDown(VK_END, 0);
    EXPECT_TRUE(View().scrolls.empty());
    EXPECT_EQ(View().GetScrollPosition().y, 0);
}

TEST_F(StdViewTest, ArrowsAndDeleteReachTheWindowAsCharacters)
{
    const struct
    {
        UINT key;
        // Delete arrives as 8, the backspace character, and not as the 127 the dialog base passes
        // for it.
        UINT passed;
    } kCases[] = {{VK_LEFT, 28}, {VK_UP, 30}, {VK_RIGHT, 29}, {VK_DOWN, 31}, {VK_DELETE, 8}};
    for (const auto& c : kCases) {
        m_window->keys.clear();
        View().OnKeyDown(c.key, 0);
        ASSERT_EQ(m_window->keys.size(), 1u) << c.key;
        EXPECT_EQ(m_window->keys[0], c.passed);
    }
    m_window->keys.clear();
    // An ordinary character is passed on unchanged.
    View().OnChar('5', 0);
    EXPECT_EQ(m_window->keys, std::vector<UINT>{'5'});
}

TEST_F(StdViewTest, AClickClosesTheFieldFirstAndArrivesInContentCoordinates)
{
    View().LayoutIn(300, 200);
    View().SetContentRect(RECT{0, 0, 200, 1000});
    // Scrolled by 64, so the click at window height 5 below must arrive as 5 + 64 = 69.
    View().ScrollTo(POINT{0, 64});
    ASSERT_EQ(View().GetScrollPosition().y, 64);
    CNumeric field;
    field.Create(3, 0, 9, QRect(), nullptr);
    // Both marks of a field being edited are set by hand, and the click has to clear both.
    field.m_active = true;
    ActiveNumeric = &field;
    View().OnLButtonDown(0, QPoint(10, 5));
    EXPECT_EQ(ActiveNumeric, nullptr);
    EXPECT_FALSE(field.m_active);
    ASSERT_EQ(View().clicks.size(), 1u);
    EXPECT_FALSE(View().fieldOpenAtClick);
    EXPECT_EQ(View().clicks[0], QPoint(10, 69));
    EXPECT_EQ(View().clickKind, CStdView::kSingleClick);
    // The kind is read from gClickState during the handler, so single and double clicks share
    // OnCellClick.
    View().OnLButtonDblClk(0, QPoint(10, 5));
    EXPECT_EQ(View().clickKind, CStdView::kDoubleClick);
}

} // namespace
