// The score view's page layout, page groups, scrolling and keys.
#include "ScoreWindowFixture.h"

#include "model/Bar.h"
#include "model/Score.h"
#include "shell/ZinView.h"
#include "shell/panes/PagePane.h"

#include <QScrollBar>
#include <QWidget>

TEST(ScoreViewGroups, PagesPerGroupFromThePageExtent)
{
    struct Case
    {
        int32_t extent;
        int32_t pages;
    };
    const Case kCases[] = {{612, 46}, {2000, 12}, {7494, 2}, {7495, 1}, {20000, 1}, {40000, 1}};
    for (const Case& c : kCases)
        EXPECT_EQ(CZinView::PagesPerGroup(c.extent), c.pages) << c.extent;
}

TEST_F(ScoreWindowTest, HorizontalPagesScrollOverAllPages)
{
    CZinDoc* doc = OpenWithPages(3);
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->GetScore().GetPageCount(), 3);
    doc->SetViewMode(1);
    CZinView* view = ViewOf(doc);
    EXPECT_EQ(view->GetTotalSize().cx, 1860);
    EXPECT_EQ(view->GetTotalSize().cy, 804);
    EXPECT_EQ(view->GetPagesPerGroup(), 46);
    EXPECT_EQ(view->GetGroupWidth(), 46 * 618);
    EXPECT_EQ(view->GetPaneCount(), 3);
    for (int i = 0; i < 3; ++i) {
        CPagePane* pane = view->GetPagePane(i);
        EXPECT_EQ(pane->GetPageIndex(), i);
        EXPECT_TRUE(pane->IsVisible());
        EXPECT_EQ(pane->GetRectInView().left, 6 + i * 618);
        EXPECT_EQ(pane->GetRectInView().right - pane->GetRectInView().left, 612);
    }
    // Vertical mode stacks them; single-page mode shows one pane.
    doc->SetViewMode(2);
    EXPECT_EQ(view->GetTotalSize().cx, 624);
    EXPECT_EQ(view->GetTotalSize().cy, 3 * 798 + 6);
    doc->SetViewMode(0);
    EXPECT_EQ(view->GetTotalSize().cy, 804);
    EXPECT_TRUE(view->GetPagePane(0)->IsVisible());
    EXPECT_FALSE(view->GetPagePane(1)->IsVisible());
}

TEST_F(ScoreWindowTest, CrossingIntoAnotherGroupPlacesItsPanes)
{
    // At 800 percent a page is 4896 pixels wide: four pages a group.
    CZinDoc* doc = OpenWithPages(10);
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->GetScore().GetPageCount(), 10);
    doc->SetZoom(800, false);
    doc->SetViewMode(1);
    CZinView* view = ViewOf(doc);
    ASSERT_EQ(view->GetPageWidth(), 4896);
    ASSERT_EQ(view->GetPagesPerGroup(), 4);
    const int pitch = 4896 + 6;

    // Within the first group only the window's content moves.
    view->ScrollToPosition(POINT{2 * pitch, 0});
    EXPECT_EQ(view->GetCurrentGroup(), 0);
    EXPECT_EQ(view->GetPagePane(2)->GetRectInView().left, 6);

    // Page 4 starts the second group: pages 3 to 9 are placed from the group's origin, the
    // others parked.
    view->ScrollToPosition(POINT{4 * pitch + 10, 0});
    EXPECT_EQ(view->GetCurrentGroup(), 1);
    for (int i = 0; i < 10; ++i) {
        CPagePane* pane = view->GetPagePane(i);
        const bool placed = i >= 3;
        EXPECT_EQ(pane->IsVisible(), placed) << i;
        if (placed)
            EXPECT_EQ(pane->GetRectInView().left, (i - 4) * pitch + 6 - 10) << i;
        else
            EXPECT_EQ(pane->GetRectInView().left, CZinView::kParkedPosition) << i;
    }
    // Back within the group: the panes move with the content.
    view->ScrollToPosition(POINT{4 * pitch + 110, 0});
    EXPECT_EQ(view->GetCurrentGroup(), 1);
    EXPECT_EQ(view->GetPagePane(4)->GetRectInView().left, 6 - 110);
}

TEST_F(ScoreWindowTest, KeysScrollThePages)
{
    CZinDoc* doc = OpenWithPages(3);
    ASSERT_TRUE(doc);
    doc->SetViewMode(2);
    CZinView* view = ViewOf(doc);
    ASSERT_GT(view->GetScrollLimit(SB_VERT), 0);

    view->OnKeyDown(VK_PRIOR, 0); // at the top: nothing to scroll
    EXPECT_EQ(view->GetScrollPosition().y, 0);
    view->OnKeyDown(VK_END, 0);
    EXPECT_EQ(view->GetScrollPosition().y, view->GetScrollLimit(SB_VERT));
    doc->SetCurrentBar(20, true);
    view->OnKeyDown(VK_HOME, 0);
    EXPECT_EQ(view->GetScrollPosition().y, 0);
    EXPECT_EQ(doc->GetCursor().barIndex, 0);
}

TEST_F(ScoreWindowTest, SavedWindowRectangleOutsideTheAreaGivesTheDefaultPlacement)
{
    CZinDoc* doc = OpenNew();
    ASSERT_TRUE(doc);
    CZinWnd* window = ViewOf(doc)->GetScoreWindow();
    struct Case
    {
        RECT saved;
        bool useDefault;
    };
    const Case kCases[] = {
        {RECT{10, 20, 410, 320}, false},      // fits
        {RECT{-50, -30, 350, 270}, false},    // moved to the area's edges
        {RECT{100, 100, 100, 400}, true},     // no width
        {RECT{100, 400, 300, 100}, true},     // negative height
        {RECT{30000, 100, 30400, 500}, true}, // off the area
    };
    for (const Case& c : kCases) {
        ASSERT_TRUE(window->SetPlacement(false, c.saved));
        bool maximized = true;
        RECT placed{};
        window->GetPlacement(maximized, placed);
        EXPECT_FALSE(maximized);
        EXPECT_GT(placed.right - placed.left, 0);
        EXPECT_GT(placed.bottom - placed.top, 0);
        EXPECT_GE(placed.left, 0);
        EXPECT_GE(placed.top, 0);
        if (c.useDefault) {
            EXPECT_EQ(placed.top, 0) << placed.left;
        } else {
            EXPECT_EQ(placed.left, std::max<int32_t>(0, c.saved.left));
            EXPECT_EQ(placed.top, std::max<int32_t>(0, c.saved.top));
        }
    }
}

// In single-page view one pane shows the cursor's page. Showing a bar of another page with the
// whole view invalidated (as the play marker's follow does at a page turn) paints that page, not
// the picture the pane last held.
TEST_F(ScoreWindowTest, ShowingABarOfAnotherPagePaintsThatPage)
{
    CZinDoc* doc = OpenWithPages(2);
    ASSERT_TRUE(doc);
    doc->SetViewMode(0);
    CZinView* view = ViewOf(doc);
    CPagePane* pane = view->GetPagePane(0);
    pane->Redraw();
    const QImage first = pane->GetBackingImage().copy();

    const int last = doc->GetScore().GetBarCount() - 1;
    ASSERT_EQ(doc->GetScore().GetBar(int16_t(last))->GetPageIndex(), 1);
    doc->ShowBar(last, false);
    EXPECT_EQ(pane->GetPageIndex(), 1);
    Pump();
    EXPECT_NE(pane->GetBackingImage(), first);

    doc->ShowBar(0, true);
    Pump();
    EXPECT_EQ(pane->GetPageIndex(), 0);
    EXPECT_EQ(pane->GetBackingImage(), first);
}
