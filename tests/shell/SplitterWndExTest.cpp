// The piano-roll window's splitter: its layout hook and scroll-bar sizes, the locked first row
// divider and first meeting of dividers, the wheel that does nothing over it, the box where the
// bars meet, and DoScroll keeping a row's (column's) panes together.
#include "shell/SplitterWndEx.h"

#include "platform/Screen.h"
#include "platform/gdi/RecordingDC.h"
#include "platform/gdi/SysColor.h"
#include "platform/ui/View.h"

#include <QCoreApplication>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// A pane that scrolls through the splitter's shared bars, as the piano-roll panes do.
class CSplitterExPane : public CView
{
public:
    CSplitterExPane(CSplitterWnd& splitter, int row, int col)
        : m_splitter(splitter), m_row(row), m_col(col)
    {
    }
    bool OnScroll(UINT code, int pos, bool doScroll) override
    {
        bool moved = false;
        auto apply = [&](UINT barId, UINT part, int& mine) {
            QScrollBar* bar = m_splitter.GetScrollBar(barId);
            if (part == 0xFF || !bar)
                return;
            const int from = bar->value();
            int to = from;
            if (part == UINT(SB_THUMBPOSITION) || part == UINT(SB_THUMBTRACK))
                to = pos;
            else if (part == UINT(SB_LINEDOWN))
                to = from + 1;
            else if (part == UINT(SB_LINEUP))
                to = from - 1;
            to = std::clamp(to, bar->minimum(), bar->maximum());
            if (to == from)
                return;
            moved = true;
            if (doScroll) {
                bar->setValue(to);
                mine = to;
            }
        };
        apply(CSplitterWnd::kFirstHorzBarId + UINT(m_col), code & 0xFF, x);
        apply(CSplitterWnd::kFirstVertBarId + UINT(m_row), (code >> 8) & 0xFF, y);
        return moved;
    }
    int x = 0, y = 0;

private:
    CSplitterWnd& m_splitter;
    int m_row, m_col;
};

class CSplitterExHook : public CSplitterWndEx::IRecalcLayoutHook
{
public:
    void OnRecalcLayout(CSplitterWndEx* splitter) override
    {
        ++layouts;
        barsHiddenMeanwhile = !splitter->GetScrollBar(CSplitterWnd::kFirstVertBarId)
                                   ->isVisibleTo(splitter->GetWidget());
    }
    int GetScrollBarHeight() override { return size; }
    int GetScrollBarWidth() override { return size; }
    int size = CSplitterWndEx::kDefaultBarSize;
    int layouts = 0;
    bool barsHiddenMeanwhile = false;
};

// The piano roll's grid: 3 rows (ruler, roll, lane) by 2 columns (labels, time).
struct SplitterExFixture : testing::Test
{
    void Make(CSplitterWndEx::IRecalcLayoutHook* hook)
    {
        parent.Attach(new QWidget);
        parent.GetWidget()->resize(500, 400);
        splitter = std::make_unique<CSplitterWndEx>(hook);
        ASSERT_TRUE(splitter->CreateStatic(&parent, 3, 2,
                                           CSplitterWnd::kHorzScroll | CSplitterWnd::kVertScroll,
                                           QRect(0, 0, 400, 300)));
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 2; ++col) {
                panes[row][col] = std::make_unique<CSplitterExPane>(*splitter, row, col);
                ASSERT_TRUE(splitter->CreateView(row, col, panes[row][col].get(),
                                                 QSize(60, row == 0 ? 30 : 120)));
            }
        for (UINT id : {59904u, 59905u, 59920u, 59921u, 59922u})
            splitter->GetScrollBar(id)->setRange(0, 127);
        splitter->RecalcLayout();
    }
    // A point in the middle of the divider below row (right of column).
    int DividerBelow(int row) const
    {
        const QRect cell = splitter->GetCellRect(row, 0);
        return cell.top() + cell.height() + CSplitterWnd::kDividerGap / 2;
    }
    int DividerRightOf(int col) const
    {
        const QRect cell = splitter->GetCellRect(0, col);
        return cell.left() + cell.width() + CSplitterWnd::kDividerGap / 2;
    }
    CWnd parent;
    std::unique_ptr<CSplitterWndEx> splitter;
    std::unique_ptr<CSplitterExPane> panes[3][2];
};

} // namespace

TEST_F(SplitterExFixture, TheFirstRowDividerAndItsMeetingAreLocked)
{
    Make(nullptr);
    const int mid = splitter->GetCellRect(1, 1).center().x();
    struct Case
    {
        int x, y, hit;
    };
    const Case cases[] = {
        {mid, DividerBelow(0), 0},                 // would be 101
        {DividerRightOf(0), DividerBelow(0), 0},   // would be 301
        {mid, DividerBelow(1), 102},               // the second row divider drags
        {DividerRightOf(0), DividerBelow(1), 316}, // and its meeting with the column divider
        {DividerRightOf(0), 100, 201},             // the column divider
        {mid, 100, 0},                             // a pane
    };
    for (const Case& c : cases) {
        EXPECT_EQ(splitter->HitTest(QPoint(c.x, c.y)), c.hit) << c.x << "," << c.y;
        splitter->OnLButtonDown(0, QPoint(c.x, c.y));
        EXPECT_EQ(splitter->GetTrackingHit(), c.hit);
        splitter->OnLButtonUp(0, QPoint(c.x, c.y));
    }

    // Dragging the second divider 20 pixels down makes the piano-roll row 20 pixels taller.
    const int before = splitter->GetCellRect(1, 0).height();
    splitter->OnLButtonDown(0, QPoint(mid, DividerBelow(1)));
    splitter->OnLButtonUp(0, QPoint(mid, DividerBelow(1) + 20));
    EXPECT_EQ(splitter->GetCellRect(1, 0).height(), before + 20);

    // The wheel over the splitter itself is taken and scrolls nothing.
    QWheelEvent wheel(QPointF(mid, DividerBelow(1)), QPointF(), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(splitter->GetWidget(), &wheel);
    EXPECT_TRUE(wheel.isAccepted());
    EXPECT_EQ(panes[1][1]->y, 0);
}

TEST_F(SplitterExFixture, TheHookLaysOutTheBarsNeverThinnerThanTheSystems)
{
    const int system = GetSystemMetrics(SM_CXVSCROLL);
    CSplitterExHook hook;
    Make(&hook);
    EXPECT_EQ(hook.layouts, 1);
    EXPECT_TRUE(hook.barsHiddenMeanwhile);
    EXPECT_TRUE(splitter->GetScrollBar(59920)->isVisibleTo(splitter->GetWidget()));

    struct Case
    {
        int asked, got;
    };
    for (const Case& c : {Case{18, std::max(18, system)}, Case{2, system}, Case{40, 40}}) {
        hook.size = c.asked;
        EXPECT_EQ(splitter->GetScrollBarWidth(), c.got);
        EXPECT_EQ(splitter->GetScrollBarHeight(), c.got);
        QRect inside;
        splitter->GetInsideRect(inside);
        // The border of 2 pixels, and the bar's room less the one pixel it shares.
        EXPECT_EQ(inside.left(), 2);
        EXPECT_EQ(inside.right(), 399 - 2 - (c.got - 1));
        EXPECT_EQ(inside.bottom(), 299 - 2 - (c.got - 1));
    }

    // Without a hook the system's size is all there is.
    CSplitterWndEx plain;
    EXPECT_EQ(plain.GetScrollBarWidth(), system);
}

TEST_F(SplitterExFixture, TheCornerBoxIsFilledWithTheButtonFace)
{
    Make(nullptr);
    const QRect box = splitter->GetCornerBox();
    ASSERT_FALSE(box.isEmpty());
    QRect inside;
    splitter->GetInsideRect(inside);
    EXPECT_EQ(box.topLeft(), inside.bottomRight() + QPoint(1, 1));
    CRecordingDC dc;
    splitter->DrawAllSplitBars(&dc, inside.width(), inside.height());
    const auto& records = dc.GetRecords();
    ASSERT_FALSE(records.empty());
    const TDrawRecord& last = records.back();
    EXPECT_EQ(last.kind, TDrawRecord::kFillRect);
    EXPECT_EQ(last.fillColor, GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(last.rect.left, box.left());
    EXPECT_EQ(last.rect.top, box.top());
    EXPECT_EQ(last.rect.right - last.rect.left, box.width());
    EXPECT_EQ(last.rect.bottom - last.rect.top, box.height());
}

TEST_F(SplitterExFixture, AThumbScrollMovesTheRowsPanesTogether)
{
    Make(nullptr);
    // Vertically: both panes of the piano-roll row, nothing else.
    EXPECT_TRUE(splitter->DoScroll(panes[1][1].get(), CSplitterWndEx::kNoScroll, SB_THUMBPOSITION,
                                   40, true));
    EXPECT_EQ(panes[1][1]->y, 40);
    EXPECT_EQ(panes[1][0]->y, 40);
    EXPECT_EQ(panes[2][1]->y, 0);
    EXPECT_EQ(panes[1][1]->x, 0);

    // Horizontally: every pane of the time column.
    EXPECT_TRUE(splitter->DoScroll(panes[2][1].get(), SB_THUMBPOSITION, CSplitterWndEx::kNoScroll,
                                   25, true));
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(panes[row][1]->x, 25) << row;
        EXPECT_EQ(panes[row][0]->x, 0) << row;
    }

    // A line step moves each partner from the same place, not one step further each.
    EXPECT_TRUE(
        splitter->DoScroll(panes[1][0].get(), CSplitterWndEx::kNoScroll, SB_LINEDOWN, 0, true));
    EXPECT_EQ(panes[1][0]->y, 41);
    EXPECT_EQ(panes[1][1]->y, 41);

    // Already there: nothing scrolls.
    EXPECT_FALSE(splitter->DoScroll(panes[1][1].get(), CSplitterWndEx::kNoScroll, SB_THUMBPOSITION,
                                    41, true));

    // A pane of another window is refused and nothing moves.
    CSplitterExPane stranger(*splitter, 1, 1);
    EXPECT_FALSE(
        splitter->DoScroll(&stranger, CSplitterWndEx::kNoScroll, SB_THUMBPOSITION, 90, true));
    EXPECT_EQ(stranger.y, 0);
    EXPECT_EQ(splitter->GetScrollBar(59921)->value(), 41);
}
