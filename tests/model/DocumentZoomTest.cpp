// The document's zoom, view modes, page panes and redrawing, with a view and panes of the test's
// own that record what the document asks of them.
#include "DocTestSupport.h"

#include "model/PagePane.h"
#include "model/ScoreView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Gives the rectangle as "left,top,right,bottom" in plain numbers, so that a whole call fits in
// one log string and a test can compare it exactly: RECT{4, -1, 46, 26} reads "4,-1,46,26".
std::string Text(const RECT& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
           "," + std::to_string(r.bottom);
}

// Stands in for one page's pane. The fields are public so that a test can set what the document
// reads, such as onScreen, and look afterwards at what the document wrote, such as page. Paint and
// Redraw use log without a null check, so the owning view has to set it first.
class CFakePane : public IPagePane
{
public:
    int16_t GetPageIndex() const override { return page; }
    void SetPageIndex(int16_t index) override { page = index; }
    bool IsOnScreen() const override { return onScreen; }
    // Handed out by reference, so the document can gather a dirty area in it. The dirty-rectangle
    // test expects it to be empty again after painting.
    RECT& PendingRect() override { return pending; }
    void Paint(const RECT& rect) override
    {
        log->push_back("paint " + std::to_string(page) + " " + Text(rect));
    }
    void Redraw() override { log->push_back("redraw " + std::to_string(page)); }
    RECT GetRectInView() const override { return rect; }

    int16_t page = 0;
    bool onScreen = true;
    RECT pending{};
    // The expected ratios of the ZoomToRect test are worked out from this 400 by 300 size, which
    // stays fixed when the zoom changes.
    RECT rect{0, 0, 400, 300};
    std::vector<std::string>* log = nullptr;
};

// One pane per page (in the single-page mode pane 0 alone counts), a client area and a scroll
// position of the test's choosing.
class CFakeView : public IScoreView
{
public:
    // The panes get the address of this view's log, so their entries and the view's own form one
    // list in call order. A copied view would leave its panes writing to the log of the first one.
    explicit CFakeView(int pages) : panes(std::size_t(pages))
    {
        for (int p = 0; p < pages; ++p) {
            panes[std::size_t(p)].page = int16_t(p);
            panes[std::size_t(p)].log = &log;
        }
    }
    void LayoutPanes() override { log.push_back("layout"); }
    void UpdateLayout() override { log.push_back("update layout"); }
    IPagePane* GetPagePane(int index) override
    {
        return index >= 0 && index < int(panes.size()) ? &panes[std::size_t(index)] : nullptr;
    }
    // The first match wins. After a switch to the single-page mode pane 0 may carry the same page
    // as a later pane, and then pane 0 is the one returned.
    IPagePane* FindPagePane(int16_t page) override
    {
        for (CFakePane& pane : panes)
            if (pane.page == page)
                return &pane;
        return nullptr;
    }
    IPagePane* GetVisiblePagePane(int16_t page) override
    {
        IPagePane* pane = FindPagePane(page);
        return pane && pane->IsOnScreen() ? pane : nullptr;
    }
    int GetPaneIndex(const IPagePane& pane) const override
    {
        for (std::size_t i = 0; i < panes.size(); ++i)
            if (&panes[i] == &pane)
                return int(i);
        return -1;
    }
    void ScrollToPage(int16_t page) override { log.push_back("to page " + std::to_string(page)); }
    void ClearRulerMarks() override { log.push_back("clear rulers"); }
    // Leaves no entry, and neither does UpdateNow, so calls to them do not show up in the exact
    // log comparisons.
    void RedrawPanes() override {}
    void Invalidate() override { log.push_back("invalidate"); }
    void UpdateNow() override {}
    POINT GetScrollPosition() const override { return scroll; }
    void ScrollToPosition(POINT position) override
    {
        scroll = position;
        log.push_back("scroll " + std::to_string(position.x) + "," + std::to_string(position.y));
    }
    POINT GetMinimumPosition() const override { return POINT{0, 0}; }
    RECT GetClientRect() const override { return client; }
    RECT GetWindowRect() const override { return RECT{20, 30, 220, 230}; }
    void SetPlacement(int16_t maximized, const RECT& rect) override
    {
        log.push_back("placement " + std::to_string(maximized) + " " + Text(rect));
    }
    SIZE GetFrameExtra() const override { return SIZE{20, 24}; }
    // Acts as a dialog confirmed with the value in answer; the percentage passed in is
    // overwritten.
    bool AskZoom(int16_t& percent) override
    {
        percent = answer;
        return true;
    }

    std::vector<CFakePane> panes;
    std::vector<std::string> log;
    // A US Letter page is 612 by 792 points. With 12 added each way, this area holds exactly one
    // page at zoom 100.
    RECT client{0, 0, 624, 804};
    POINT scroll{0, 0};
    int16_t answer = 100;
};

// A document of 9 bars on 3 pages (one system of 3 bars each) on US Letter paper.
class DocumentZoom : public ::testing::Test
{
protected:
    DocumentZoom() : doc(MakeDocument(TScoreShape{1, 9, 4, 4, 3, 1})) {}
    // The views are locals of the test bodies and are gone by the time this runs, so the
    // document's view pointer is cleared before the document itself is destroyed.
    ~DocumentZoom() override
    {
        if (doc)
            doc->SetView(nullptr);
    }

    std::unique_ptr<CZinDoc> doc;
};

} // namespace

TEST_F(DocumentZoom, StepsFollowTheZoomLadder)
{
    struct Case
    {
        int16_t from;
        bool in;
        std::vector<int> steps;
    };
    // 113 lies between two rungs and goes to the next one in the direction asked, 125 or 100. The
    // ends hold: 800 stays put going in and 10 going out, which is why 10 stands twice at the end
    // of the second row.
    const Case kCases[] = {
        {100, true, {125, 150, 175, 200, 250, 300}},
        {250, false, {200, 175, 150, 125, 100, 90, 80, 70, 50, 30, 10, 10}},
        {25, true, {30, 50, 70, 80}},
        {30, false, {10}},
        {800, true, {800}},
        {10, false, {10}},
        {780, true, {800}},
        {113, true, {125}},
        {113, false, {100}},
    };
    for (const Case& c : kCases) {
        doc->SetZoom(c.from, false);
        std::vector<int> steps;
        // Takes as many steps as the case expects values, each from where the last one stopped,
        // and compares the path as a whole.
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            doc->StepZoom(c.in);
            steps.push_back(doc->GetZoom());
        }
        EXPECT_EQ(steps, c.steps) << c.from << (c.in ? " in" : " out");
    }
}

TEST_F(DocumentZoom, SetZoomClampsAndFits)
{
    doc->SetZoom(5, false);
    EXPECT_EQ(doc->GetZoom(), 10);
    doc->SetZoom(1000, false);
    EXPECT_EQ(doc->GetZoom(), 800);

    CFakeView view(3);
    doc->SetView(&view);
    view.client = RECT{0, 0, 318, 804}; // (318 - 12) * 100 / 612 = 50; (804 - 12) * 100 / 792 = 100
    // Zero asks for a fit instead of a percentage: the smaller of 50 for the width and 100 for the
    // height wins, so that the whole page shows. fitZoom records this until a plain value such as
    // 150 clears it.
    doc->SetZoom(0, false);
    EXPECT_EQ(doc->GetZoom(), 50);
    EXPECT_EQ(doc->GetCursor().fitZoom, 1);
    // 612 * 50 / 100 = 306. Unzoom further down goes the other way at 150: 300 * 100 / 150 = 200.
    EXPECT_EQ(doc->Zoom(612), 306);
    doc->SetZoom(150, false);
    EXPECT_EQ(doc->GetCursor().fitZoom, 0);
    EXPECT_EQ(doc->Unzoom(300), 200);
}

// Every staff keeps its own size through zooming and saving: track 0 at 85 %, track 1 at 100 %.
TEST(DocumentZoomSizes, StavesKeepTheirOwnSizesAtEveryZoomAndThroughASave)
{
    std::unique_ptr<CZinDoc> doc = MakeDocument(TScoreShape{2, 8, 4, 4, 4, 1});
    CScore& score = doc->GetScore();
    // The size is held both in the track's record and in the staff of each line, so both are set
    // here.
    score.GetTrack(0)->Rec().staffSize = 85;
    for (int16_t l = 0; l < score.GetLineCount(); ++l)
        score.GetLine(l)->GetStaff(0)->SetSizePercent(85);
    // Line spacing = zoom x size x 6 / 10000, rounded.
    struct Case
    {
        int16_t zoom;
        int smallSpacing;
        int fullSpacing;
    };
    // For the 85 % staff, 150 gives 7.65, rounded to 8, 200 gives 10.2, so 10, and 100 gives 5.1,
    // so 5. The last row repeats the first: rounding at the zooms between must not carry over.
    const Case kCases[] = {{150, 8, 9}, {200, 10, 12}, {100, 5, 6}, {150, 8, 9}};
    for (const Case& c : kCases) {
        doc->SetZoom(c.zoom, false);
        for (int16_t l = 0; l < score.GetLineCount(); ++l) {
            const CLine& line = *score.GetLine(l);
            EXPECT_EQ(line.GetStaff(0)->GetSizePercent(), 85) << c.zoom;
            EXPECT_EQ(line.GetStaff(0)->GetLineSpacing(), c.smallSpacing) << c.zoom;
            EXPECT_EQ(line.GetStaff(1)->GetSizePercent(), 100) << c.zoom;
            EXPECT_EQ(line.GetStaff(1)->GetLineSpacing(), c.fullSpacing) << c.zoom;
        }
    }

    // Saved at 150 %: read back with the sizes, at the zoom.
    const TBytes bytes = SaveBytes(*doc);
    ASSERT_FALSE(bytes.empty());
    // Saving must leave the open document as it was, so its size and zoom are checked before the
    // copy is read back.
    EXPECT_EQ(score.GetLine(0)->GetStaff(0)->GetSizePercent(), 85);
    EXPECT_EQ(doc->GetZoom(), 150);
    CZinDoc readBack;
    ASSERT_EQ(LoadBytes(readBack, bytes), 0);
    EXPECT_EQ(readBack.GetZoom(), 150);
    const CLine& line = *readBack.GetScore().GetLine(0);
    EXPECT_EQ(line.GetStaff(0)->GetSizePercent(), 85);
    EXPECT_EQ(line.GetStaff(0)->GetLineSpacing(), 8);
    EXPECT_EQ(line.GetStaff(1)->GetSizePercent(), 100);
}

TEST_F(DocumentZoom, TotalSizeByViewMode)
{
    struct Case
    {
        int16_t mode;
        int16_t zoom;
        LONG width;
        LONG height;
    };
    // Side by side at 100 the width is 3 * (612 + 6) + 6 = 1860; stacked, the height is 3 * (792 +
    // 6) + 6 = 2400. The gap of 6 does not scale: at 50 a page is 306 wide and takes 312.
    const Case kCases[] = {
        {1, 100, 1860, 804},
        {2, 100, 624, 2400},
        {0, 100, 624, 804},
        {1, 50, 3 * 312 + 6, 408},
    };
    ASSERT_EQ(doc->GetScore().GetPageCount(), 3);
    for (const Case& c : kCases) {
        doc->SetViewMode(c.mode);
        doc->SetZoom(c.zoom, false);
        const SIZE size = doc->GetTotalSize();
        EXPECT_EQ(size.cx, c.width) << c.mode << " " << c.zoom;
        EXPECT_EQ(size.cy, c.height) << c.mode << " " << c.zoom;
    }
}

TEST_F(DocumentZoom, ZoomToARectangleOfThePane)
{
    CFakeView view(3);
    doc->SetView(&view);
    ASSERT_EQ(doc->GetPagePane(), &view.panes[0]);
    // The smaller ratio wins, so that the whole rectangle fits: 400 / 200 = 2 against 300 / 100 =
    // 3, hence 100 * 2.
    doc->ZoomToRect(RECT{10, 10, 210, 110}); // half the pane's width, a third of its height
    EXPECT_EQ(doc->GetZoom(), 200);
    doc->ZoomToRect(RECT{0, 0, 390, 290}); // 102 rounds down to 100, then of 200
    EXPECT_EQ(doc->GetZoom(), 200);
    // No ratio can be formed with a width of zero, so the zoom ladder decides: the rung after 200
    // is 250.
    doc->ZoomToRect(RECT{5, 5, 5, 5}); // empty: one step in
    EXPECT_EQ(doc->GetZoom(), 250);
}

TEST_F(DocumentZoom, ViewModeAttachesThePaneOfTheCursorsPage)
{
    CFakeView view(3);
    doc->SetView(&view);
    // Bars count from 0 and three go to a page, so bar 7 is on page 7 / 3 = 2.
    doc->SetCurrentBar(7, true);
    ASSERT_EQ(doc->GetCursor().pageIndex, 2);
    view.log.clear();
    doc->SetViewMode(2);
    EXPECT_EQ(doc->GetStoredViewMode(), 2);
    EXPECT_EQ(doc->GetPagePane(), &view.panes[2]);
    EXPECT_EQ(view.log, std::vector<std::string>{"layout"});
    doc->SetViewMode(0);
    EXPECT_EQ(doc->GetPagePane(), &view.panes[0]);
    EXPECT_EQ(view.panes[0].page, 2); // pane 0 is told the cursor's page
}

TEST_F(DocumentZoom, DirtyRectanglesArePaintedOncePerPane)
{
    CFakeView view(3);
    doc->SetView(&view);
    // Page 0 comes twice with page 1 in between, so the document has to gather the rectangles by
    // page instead of painting entry by entry.
    const TDirtyRect entries[] = {
        {0, RECT{10, 10, 20, 20}},
        {1, RECT{50, 50, 60, 60}},
        {0, RECT{30, 5, 40, 15}},
        {2, RECT{1, 1, 2, 2}},
    };
    view.panes[2].onScreen = false;

    // Single page: only the cursor's page, united and widened by 6 points.
    doc->RedrawDirtyRects(entries, 4);
    // The two rectangles of page 0 unite to 10,5,40,20, and 6 on each side makes 4,-1,46,26. The
    // negative top is passed on unclipped.
    EXPECT_EQ(view.log, std::vector<std::string>{"paint 0 4,-1,46,26"});
    // A gathered area left in place would be painted again by the next pass.
    EXPECT_TRUE(IsRectEmpty(view.panes[0].pending));

    // Pages side by side at zoom 200: every pane on screen, in pane order, widened by 12.
    view.log.clear();
    doc->SetViewMode(1);
    doc->SetZoom(200, false);
    // Drops the entries made by the changes of mode and zoom, so that what follows is painting
    // alone.
    view.log.clear();
    doc->RedrawDirtyRects(entries, 4);
    // The margin scales with the zoom, 6 * 200 / 100 = 12, but the entries themselves do not: the
    // same union 10,5,40,20 becomes -2,-7,52,32.
    const std::vector<std::string> expected = {"paint 0 -2,-7,52,32", "paint 1 38,38,72,72"};
    EXPECT_EQ(view.log, expected);
    EXPECT_TRUE(IsRectEmpty(view.panes[2].pending));
}

TEST_F(DocumentZoom, RedrawPagesStopsAtTheFirstHiddenPaneAfterTheCurrent)
{
    CFakeView view(3);
    doc->SetView(&view);
    doc->SetViewMode(2);
    // Pane 2 stays on screen, so the missing "redraw 2" shows that the walk ends at the hidden
    // pane instead of skipping it.
    view.panes[1].onScreen = false;
    view.log.clear();
    doc->RedrawPages();
    EXPECT_EQ(view.log, std::vector<std::string>{"redraw 0"});

    doc->SetViewMode(0);
    view.log.clear();
    doc->RedrawPages();
    EXPECT_EQ(view.log, std::vector<std::string>{"redraw 0"});
}

TEST_F(DocumentZoom, ShowBarScrollsOnlyWhenTheCursorIsOutOfSight)
{
    CFakeView view(3);
    doc->SetView(&view);
    view.client = RECT{0, 0, 600, 400};
    doc->SetViewMode(2);

    view.log.clear();
    EXPECT_FALSE(doc->ShowBar(1, false)); // on page 0, in sight
    EXPECT_TRUE(view.log.empty());

    EXPECT_TRUE(doc->ShowBar(7, false)); // page 2, far below
    EXPECT_EQ(doc->GetCursor().pageIndex, 2);
    // Page 2 starts about 2 * 798 = 1596 down, so a scroll position above 1196 brings its top into
    // the 400 high client area. The upper bound, 2400 - 400 = 2000, keeps the view within the
    // total size.
    EXPECT_GT(view.scroll.y, 2 * 798 - 400);
    EXPECT_LE(view.scroll.y, doc->GetTotalSize().cy - 400);
    EXPECT_EQ(doc->GetPagePane(), &view.panes[2]);
}

TEST_F(DocumentZoom, HandleDisplayFlagsAndTheirStrips)
{
    CFakeView view(3);
    doc->SetView(&view);
    doc->ShowVerticalHandles(true, 2);
    EXPECT_EQ(doc->GetCursor().lyricHandles, 1);
    ASSERT_FALSE(view.log.empty());
    // rfind from position 0 is a test for a prefix: a strip of page 0 must be painted first, while
    // its coordinates are left open.
    EXPECT_EQ(view.log.front().rfind("paint 0 ", 0), 0u);
    doc->ShowVerticalHandles(false, 2);
    EXPECT_EQ(doc->GetCursor().lyricHandles, 0);
    doc->ShowVerticalHandles(true, 0);
    EXPECT_EQ(doc->GetCursor().chordHandles, 1);
}

TEST_F(DocumentZoom, WindowPlacementFromThePaperWhenNoneWasRecorded)
{
    CFakeView view(3);
    doc->SetView(&view);
    view.log.clear();
    doc->RestoreWindowPlacement();
    // The width, 664 - 20 = 644, is 612 + 12 plus the frame's 20; the height, 828, is 792 + 12
    // plus the frame's 24. The top is 0, not the 30 of the fake window.
    EXPECT_EQ(view.log, std::vector<std::string>{"placement 0 20,0,664,828"});
}

TEST_F(DocumentZoom, TheZoomDialogAppliesTheValueEntered)
{
    CFakeView view(3);
    doc->SetView(&view);
    view.answer = 175;
    doc->RunZoomDialog();
    EXPECT_EQ(doc->GetZoom(), 175);
}
