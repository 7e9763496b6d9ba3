// The 32-bit scroll view: sizes, scroll codes, the scroll bars and the mouse wheel.
#include "shell/ScrollView32.h"

#include <QScrollBar>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A view of 400 x 300 pixels (scroll bars included) in a parent window.
class ScrollView32Test : public ::testing::Test
{
protected:
    ScrollView32Test() : m_parent(std::make_unique<QWidget>())
    {
        m_parent->resize(400, 300);
        m_view.Attach(new QWidget(m_parent.get()));
        m_view.MoveViewWindow(QRect(0, 0, 400, 300));
        CScrollView32::SetMouseScrollLines(3);
    }
    ~ScrollView32Test() override { CScrollView32::SetMouseScrollLines(3); }

    std::unique_ptr<QWidget> m_parent;
    CScrollView32 m_view;
};

} // namespace

TEST_F(ScrollView32Test, StepsDefaultToTenthsOfTheTotal)
{
    m_view.SetScrollSizes(MM_TEXT, SIZE{5000, 20000});
    EXPECT_EQ(m_view.GetPageSize().cx, 500);
    EXPECT_EQ(m_view.GetPageSize().cy, 2000);
    EXPECT_EQ(m_view.GetLineSize().cx, 50);
    EXPECT_EQ(m_view.GetLineSize().cy, 200);
    EXPECT_TRUE(m_view.IsBarShown(SB_HORZ));
    EXPECT_TRUE(m_view.IsBarShown(SB_VERT));
    // The bars take their room from the view's window.
    EXPECT_LT(m_view.GetWidget()->width(), 400);
    EXPECT_LT(m_view.GetWidget()->height(), 300);
    EXPECT_EQ(m_view.GetScrollLimit(SB_HORZ), 5000 - m_view.GetWidget()->width());
}

TEST_F(ScrollView32Test, FarPositionsAreReachedInFull)
{
    m_view.SetScrollSizes(MM_TEXT, SIZE{1000000, 200});
    ASSERT_TRUE(m_view.IsBarShown(SB_HORZ));
    EXPECT_FALSE(m_view.IsBarShown(SB_VERT));
    QScrollBar* bar = m_view.GetScrollBarCtrl(SB_HORZ);
    ASSERT_TRUE(bar);
    bar->setSliderPosition(500000); // the scroll box dragged to the middle
    EXPECT_EQ(m_view.GetScrollPosition().x, 500000);
    EXPECT_EQ(bar->value(), 500000);

    struct Case
    {
        UINT code;
        int pos;
        int expected;
    };
    const int limit = m_view.GetScrollLimit(SB_HORZ);
    const Case kCases[] = {
        {0xFF00 | SB_LINEDOWN, 0, 500000 + 10000},
        {0xFF00 | SB_PAGEUP, 0, 500000 + 10000 - 100000},
        {0xFF00 | SB_THUMBTRACK, 2000000, limit}, // beyond the end: the last position
        {0xFF00 | SB_TOP, 0, 0},
        {0xFF00 | SB_LINEUP, 0, 0},
        {0xFF00 | SB_BOTTOM, 0, limit},
    };
    for (const Case& c : kCases) {
        m_view.OnScroll(c.code, c.pos, true);
        EXPECT_EQ(m_view.GetScrollPosition().x, c.expected) << std::hex << c.code;
    }
    EXPECT_FALSE(m_view.OnScroll(0xFF00 | SB_BOTTOM, 0, true)); // nothing left to scroll
}

TEST_F(ScrollView32Test, WheelScrollsLinesOrPages)
{
    m_view.SetScrollSizes(MM_TEXT, SIZE{200, 100000});
    m_view.ScrollToPosition(POINT{0, 50000});
    const int line = m_view.GetLineSize().cy;
    const int page = m_view.GetPageSize().cy;
    EXPECT_TRUE(m_view.OnMouseWheel(0, 120, QPoint())); // away from the user: up three lines
    EXPECT_EQ(m_view.GetScrollPosition().y, 50000 - 3 * line);
    EXPECT_FALSE(m_view.OnMouseWheel(MK_SHIFT, 120, QPoint()));
    EXPECT_FALSE(m_view.OnMouseWheel(MK_CONTROL, -120, QPoint()));
    EXPECT_EQ(m_view.GetScrollPosition().y, 50000 - 3 * line);
    CScrollView32::SetMouseScrollLines(-1); // the system scrolls a page a notch
    EXPECT_TRUE(m_view.OnMouseWheel(0, -120, QPoint()));
    EXPECT_EQ(m_view.GetScrollPosition().y, 50000 - 3 * line + page);
}

TEST_F(ScrollView32Test, WheelScrollsAHorizontalOnlyView)
{
    m_view.SetScrollSizes(MM_TEXT, SIZE{100000, 100});
    ASSERT_FALSE(m_view.IsBarShown(SB_VERT));
    m_view.ScrollToPosition(POINT{50000, 0});
    CScrollView32::SetMouseScrollLines(-1);
    EXPECT_TRUE(m_view.OnMouseWheel(0, 120, QPoint()));
    EXPECT_EQ(m_view.GetScrollPosition().x, 50000 - m_view.GetPageSize().cx);
}

TEST_F(ScrollView32Test, SmallContentNeedsNoBars)
{
    m_view.SetScrollSizes(MM_TEXT, SIZE{300, 200});
    EXPECT_FALSE(m_view.IsBarShown(SB_HORZ));
    EXPECT_FALSE(m_view.IsBarShown(SB_VERT));
    m_view.ScrollToPosition(POINT{50, 50});
    EXPECT_EQ(m_view.GetScrollPosition().x, 0);
    EXPECT_FALSE(m_view.OnMouseWheel(0, 120, QPoint()));
    // A bar needed in one direction can make the other one needed.
    m_view.SetScrollSizes(MM_TEXT, SIZE{1000, 295});
    EXPECT_TRUE(m_view.IsBarShown(SB_HORZ));
    EXPECT_TRUE(m_view.IsBarShown(SB_VERT));
}
