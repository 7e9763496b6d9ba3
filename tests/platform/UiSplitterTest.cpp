// The static splitter: its layout of rows and columns, its hit codes, dragging a divider, and its
// shared scroll bars that scroll every pane of their column (row) from the same position.
#include "platform/Screen.h"
#include "platform/ui/SplitterWnd.h"
#include "platform/ui/View.h"

#include <QScrollBar>
#include <QWidget>
#include <gtest/gtest.h>

#include <vector>

namespace {

// A pane that keeps the scroll requests it gets and follows the shared bar's value.
class CSplitterTestPane : public CView
{
public:
    CSplitterTestPane(CSplitterWnd& splitter, int row) : m_splitter(splitter), m_row(row) {}
    bool OnScroll(UINT code, int pos, bool doScroll) override
    {
        QScrollBar* bar = m_splitter.GetScrollBar(CSplitterWnd::kFirstVertBarId + UINT(m_row));
        const UINT vert = (code >> 8) & 0xFF;
        codes.push_back(code);
        if (!bar || vert == 0xFF)
            return false;
        const int to = vert == UINT(SB_LINEDOWN) ? bar->value() + 1 : pos;
        if (doScroll)
            bar->setValue(to);
        seen.push_back(to);
        return true;
    }
    std::vector<UINT> codes;
    std::vector<int> seen;

private:
    CSplitterWnd& m_splitter;
    int m_row;
};

struct UiSplitterFixture : testing::Test
{
    void SetUp() override
    {
        parent.Attach(new QWidget);
        parent.GetWidget()->resize(400, 300);
    }
    CWnd parent;
    CSplitterWnd splitter;
};

} // namespace

TEST_F(UiSplitterFixture, IdealSizesThenTheRestToTheLast)
{
    ASSERT_FALSE(splitter.CreateStatic(&parent, 0, 2, 0, QRect(0, 0, 300, 200)));
    ASSERT_FALSE(splitter.CreateStatic(&parent, 2, 17, 0, QRect(0, 0, 300, 200)));
    ASSERT_TRUE(
        splitter.CreateStatic(&parent, 2, 3, CSplitterWnd::kVertScroll, QRect(0, 0, 300, 200)));
    CView panes[2][3];
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col)
            ASSERT_TRUE(splitter.CreateView(row, col, &panes[row][col], QSize(50, 40)));
    EXPECT_FALSE(splitter.CreateView(0, 0, &panes[1][1], QSize(10, 10))); // taken
    EXPECT_FALSE(splitter.CreateView(2, 0, &panes[1][1], QSize(10, 10))); // no such row
    splitter.SetColumnInfo(1, 30, 40); // below its minimum: no room at all
    splitter.RecalcLayout();

    const int border = CSplitterWnd::kBorder, gap = CSplitterWnd::kDividerGap;
    const int bar = GetSystemMetrics(SM_CXVSCROLL);
    EXPECT_EQ(splitter.GetCellRect(0, 0), QRect(border, border, 50, 40));
    EXPECT_EQ(splitter.GetCellRect(0, 1).width(), 0);
    EXPECT_FALSE(panes[0][1].GetWidget()->isVisibleTo(splitter.GetWidget()));
    // The last column and row take what is left beside the vertical bars.
    const QRect last = splitter.GetCellRect(1, 2);
    EXPECT_EQ(last.left(), border + 50 + gap + 0 + gap);
    EXPECT_EQ(last.right(), 300 - border - bar - 1);
    EXPECT_EQ(last.top(), border + 40 + gap);
    EXPECT_EQ(last.bottom(), 200 - border - 1);
    EXPECT_EQ(panes[1][2].GetWidget()->geometry(), last);
    EXPECT_EQ(splitter.GetScrollBar(59921)->geometry().top(), last.top());
    EXPECT_EQ(splitter.GetScrollBar(59904), nullptr); // no horizontal bars asked for

    int row = -1, col = -1;
    EXPECT_TRUE(splitter.IsChildPane(&panes[1][2], &row, &col));
    EXPECT_EQ(row * 10 + col, 12);
    EXPECT_EQ(splitter.IdFromRowCol(1, 2), 59648u + 18);
}

TEST_F(UiSplitterFixture, HitCodesAndDividerDrags)
{
    ASSERT_TRUE(splitter.CreateStatic(&parent, 3, 2, 0, QRect(0, 0, 300, 200)));
    CView panes[3][2];
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 2; ++col)
            ASSERT_TRUE(splitter.CreateView(row, col, &panes[row][col], QSize(60, 40)));
    splitter.RecalcLayout();
    const int belowRow0 = splitter.GetCellRect(0, 0).bottom() + 1; // first pixel of the divider
    const int belowRow1 = splitter.GetCellRect(1, 0).bottom() + 1 + CSplitterWnd::kDividerGap - 1;
    const int rightOfCol0 = splitter.GetCellRect(0, 0).right() + 1;
    struct Case
    {
        int x, y, hit;
    };
    const Case cases[] = {
        {150, 20, 0},           {150, belowRow0, 101},         {150, belowRow1, 102},
        {rightOfCol0, 20, 201}, {rightOfCol0, belowRow0, 301}, {rightOfCol0, belowRow1, 316},
    };
    for (const Case& c : cases)
        EXPECT_EQ(splitter.HitTest(QPoint(c.x, c.y)), c.hit) << c.x << "," << c.y;

    // A pane click starts nothing; taking the meeting point moves both dividers as the pointer.
    splitter.OnLButtonDown(0, QPoint(150, 20));
    EXPECT_EQ(splitter.GetTrackingHit(), 0);
    splitter.OnLButtonDown(0, QPoint(rightOfCol0, belowRow0));
    EXPECT_EQ(splitter.GetTrackingHit(), 301);
    splitter.OnLButtonUp(0, QPoint(rightOfCol0 + 15, belowRow0 - 10));
    EXPECT_EQ(splitter.GetTrackingHit(), 0);
    EXPECT_EQ(splitter.GetCellRect(0, 0).size(), QSize(75, 30));
    EXPECT_EQ(splitter.GetRowIdeal(0), 30);
    EXPECT_EQ(splitter.GetColumnIdeal(0), 75);
}

TEST_F(UiSplitterFixture, ASharedBarScrollsItsRowFromOnePosition)
{
    ASSERT_TRUE(
        splitter.CreateStatic(&parent, 2, 2, CSplitterWnd::kVertScroll, QRect(0, 0, 300, 200)));
    CSplitterTestPane left(splitter, 1), right(splitter, 1), above(splitter, 0);
    CView corner;
    ASSERT_TRUE(splitter.CreateView(0, 0, &corner, QSize(60, 40)));
    ASSERT_TRUE(splitter.CreateView(0, 1, &above, QSize(60, 40)));
    ASSERT_TRUE(splitter.CreateView(1, 0, &left, QSize(60, 40)));
    ASSERT_TRUE(splitter.CreateView(1, 1, &right, QSize(60, 40)));
    splitter.RecalcLayout();
    QScrollBar* bar = splitter.GetScrollBar(59921);
    ASSERT_NE(bar, nullptr);
    bar->setRange(0, 100);
    bar->setValue(10);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // Each pane of the row got the vertical code alone and started from 10.
    EXPECT_EQ(left.codes, (std::vector<UINT>{0x01FF}));
    EXPECT_EQ(right.codes, (std::vector<UINT>{0x01FF}));
    EXPECT_EQ(left.seen, (std::vector<int>{11}));
    EXPECT_EQ(right.seen, (std::vector<int>{11}));
    EXPECT_TRUE(above.codes.empty());
    EXPECT_EQ(bar->value(), 11);
}
