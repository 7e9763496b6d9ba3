#include "BarLayoutSupport.h"

#include "model/ScoreFlowHost.h"
#include "model/ScoreHost.h"
#include "model/StaffExtentMemo.h"
#include "notation/EngraverSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

std::vector<int> BarCounts(CScore& score)
{
    std::vector<int> counts;
    for (int16_t l = 0; l < score.GetLineCount(); ++l)
        counts.push_back(score.GetLine(l)->Rec().barCount);
    return counts;
}

// Page units across system 0 from where its first bar begins, as the layout pass measures it.
int AvailableWidth(CTestScore& fixture)
{
    const TLineRec& line = fixture.Line(0).Rec();
    return fixture.Page(0).FromDeviceUnits(line.right - std::max<int32_t>(line.left, line.barsX));
}

// The layout units the justification adds to a bar's width: its prefix once more.
int PrefixWeight(CBar& bar)
{
    const int space = std::max<int>(bar.GetLine()->Rec().staffSpace, 1);
    return bar.Rec().prefixWidth * 120 / space;
}

// The bar weighs the given amount (layout units) in its system's justification and asks for
// nothing more: its minimum width makes up for the prefix and end that the layout pass adds to
// its width and for the prefix that the justification adds to that.
void SetBarWeight(CBar& bar, int weight)
{
    bar.CalcPrefixWidth();
    const int space = std::max<int>(bar.GetLine()->Rec().staffSpace, 1);
    TBarRec& rec = bar.Rec();
    rec.minWidth = int16_t(weight + 120 - (rec.prefixWidth + rec.endWidth) * 120 / space -
                           PrefixWeight(bar));
    rec.courtesyWidth = 0;
}

void SetBarWeights(CTestScore& fixture, int weight)
{
    for (int b = 0; b < fixture.Score().GetBarCount(); ++b)
        SetBarWeight(fixture.Bar(b), weight);
}

TEST(FlowTest, RecalcLayoutBalancesAShortLastSystem)
{
    CTestScore fixture({.tracks = 1, .bars = 7, .barsPerLine = 6});
    CScore& score = fixture.Score();
    ASSERT_EQ(BarCounts(score), (std::vector<int>{6, 1}));
    // Six bars fill a system, a seventh overfills it.
    SetBarWeights(fixture, AvailableWidth(fixture) / 6);
    ASSERT_TRUE(score.RecalcLayout());
    EXPECT_EQ(BarCounts(score), (std::vector<int>{4, 3}));
    EXPECT_TRUE(score.CheckConsistency());
}

TEST(FlowTest, RecalcLayoutPutsNoMoreBarsOnASystemThanItsWidthHolds)
{
    // Seven bars; the first six weigh a sixth of the first system each, the last as given.
    struct Case {
        const char* name;
        int over; // layout units the first six together ask for beyond the system's width
        int lastWeight; // tenths of the system's width
        std::vector<int> expected;
    };
    const Case kCases[] = {
        {"six fill the system", 0, 1, {4, 3}},
        {"six overfill it by a little", 60, 1, {5, 2}},
        // The short last system takes bars from the one before only while they fit on it.
        {"a wide last bar", 0, 9, {6, 1}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        CTestScore fixture({.tracks = 1, .bars = 7, .barsPerLine = 7});
        CScore& score = fixture.Score();
        const int available = AvailableWidth(fixture);
        SetBarWeights(fixture, (available + c.over) / 6);
        SetBarWeight(fixture.Bar(6), available * c.lastWeight / 10);
        ASSERT_TRUE(score.RecalcLayout());
        EXPECT_EQ(BarCounts(score), c.expected);
        // The justification gives no bar less than its minimum width asks for its notes.
        for (int b = 0; b < score.GetBarCount(); ++b) {
            CBar& bar = fixture.Bar(b);
            const int space = std::max<int>(bar.GetLine()->Rec().staffSpace, 1);
            EXPECT_GE(bar.Rec().noteWidth * 120 / space, bar.Rec().minWidth - 20) << "bar " << b;
        }
    }
}

TEST(FlowTest, RecalcLayoutSharesOutOnlyTheRoomTheStayingBarsLeave)
{
    CTestScore fixture({.tracks = 1, .bars = 3, .barsPerLine = 3});
    CScore& score = fixture.Score();
    const int available = AvailableWidth(fixture);
    // Two bars leave 200 units of the system; the third moves on. Their widths grow by what they
    // leave, so that together they fill the system: the moving bar's width is not shared among
    // them (the justification would squeeze a full bar below its notes' room to fit it).
    SetBarWeights(fixture, available / 2 - 100);
    ASSERT_TRUE(score.RecalcLayout());
    ASSERT_EQ(BarCounts(score), (std::vector<int>{2, 1}));
    EXPECT_EQ(fixture.Bar(0).Rec().width, available / 2 - PrefixWeight(fixture.Bar(0)));
    EXPECT_EQ(fixture.Bar(1).Rec().width, available / 2 - PrefixWeight(fixture.Bar(1)));
}

TEST(FlowTest, RecalcLayoutGivesEveryOverwideBarASystemAndNoEmptyOne)
{
    struct Case {
        int bars;
        int barsPerLine;
        std::vector<int> expected;
    };
    const Case kCases[] = {
        {1, 4, {1}},
        {3, 3, {1, 1, 1}},
        {4, 1, {1, 1, 1, 1}},
    };
    for (const Case& c : kCases) {
        CTestScore fixture({.tracks = 1, .bars = c.bars, .barsPerLine = c.barsPerLine});
        CScore& score = fixture.Score();
        SetBarWeights(fixture, AvailableWidth(fixture) + 2000);
        ASSERT_TRUE(score.RecalcLayout()) << c.bars;
        EXPECT_EQ(BarCounts(score), c.expected) << c.bars;
        EXPECT_TRUE(score.CheckConsistency()) << c.bars;
    }
}

TEST(FlowTest, RecalcLayoutKeepsOnlyPickupBarsNarrow)
{
    CTestScore fixture({.tracks = 1, .bars = 3, .barsPerLine = 3});
    CScore& score = fixture.Score();
    SetBarWeights(fixture, 600);
    fixture.Bar(0).Rec().barFlags |= kBarPickup;
    ASSERT_TRUE(score.RecalcLayout());
    EXPECT_EQ(fixture.Bar(0).Rec().width, 600 - PrefixWeight(fixture.Bar(0)));
    EXPECT_EQ(fixture.Bar(1).Rec().width, 1440);
    EXPECT_EQ(fixture.Bar(2).Rec().width, 1440);
}

TEST(FlowTest, RewrapFromFillsNewSystemsWithThePagesBarsPerSystem)
{
    CTestScore fixture({.tracks = 1, .bars = 7, .barsPerLine = 7});
    CScore& score = fixture.Score();
    score.GetPage(0)->Rec().barsPerSystem = 2;
    score.GetLine(0)->Rec().barCount = 2;
    ASSERT_TRUE(score.RewrapFrom(0));
    EXPECT_EQ(BarCounts(score), (std::vector<int>{2, 2, 2, 1}));
    EXPECT_TRUE(score.CheckConsistency());
}

TEST(FlowTest, FlowLinesPutsASystemTallerThanThePageAlone)
{
    CTestScore fixture({.tracks = 2, .bars = 3, .barsPerLine = 1, .linesPerPage = 3});
    CScore& score = fixture.Score();
    ASSERT_EQ(score.GetPageCount(), 1);
    // Every page, the pages the flow adds too, spaces its staves further apart than it is high.
    const int16_t saved = gEngraver->m_staffSpace;
    gEngraver->m_staffSpace = 15000;
    score.GetPage(0)->Rec().staffSpacing = 15000;
    const bool flowed = score.FlowLines();
    gEngraver->m_staffSpace = saved;
    ASSERT_TRUE(flowed);
    ASSERT_EQ(score.GetPageCount(), 3);
    for (int16_t p = 0; p < 3; ++p)
        EXPECT_EQ(score.GetPage(p)->Rec().lineCount, 1) << p;
    EXPECT_TRUE(score.CheckConsistency());
}

TEST(FlowTest, FlowLinesKeepsSystemsThatFitOnOnePage)
{
    CTestScore fixture({.tracks = 1, .bars = 6, .barsPerLine = 2, .linesPerPage = 1});
    CScore& score = fixture.Score();
    ASSERT_EQ(score.GetPageCount(), 3);
    ASSERT_TRUE(score.FlowLines());
    EXPECT_EQ(score.GetPageCount(), 1);
    EXPECT_EQ(score.GetPage(0)->Rec().lineCount, 3);
    EXPECT_TRUE(score.CheckConsistency());
}

// A host that keeps the print scale it is given and never re-wraps systems.
class CPlainFlowHost : public IScoreFlowHost
{
public:
    bool AutoWrapSystems() const override { return false; }
};

// A cancelled progress display stops the flow.
class CCancellingHost : public IScoreFlowHost
{
public:
    bool StepProgress() override { return false; }
    bool AutoWrapSystems() const override { return false; }
};

TEST(FlowTest, FlowLinesStopsWhenCancelled)
{
    CTestScore fixture({.tracks = 1, .bars = 2, .barsPerLine = 1});
    CCancellingHost host;
    SetScoreFlowHost(&host);
    EXPECT_FALSE(fixture.Score().FlowLines());
    SetScoreFlowHost(nullptr);
}

// A document's paper: US Letter with half-inch margins, kept as set.
class CPaperHost : public IScoreHost
{
public:
    void GetPaper(RECT& paper, RECT& printable) const override
    {
        paper = m_paper;
        printable = m_printable;
    }
    void SetPaper(const RECT& paper, const RECT& printable) override
    {
        m_paper = paper;
        m_printable = printable;
    }
    RECT m_paper{0, 0, 612, 792};
    RECT m_printable{36, 36, 576, 756};
};

TEST(FlowTest, FitPaperHeightGrowsThePaperFromThirteenPoints)
{
    struct Case {
        int excess;
        int paperBottom;
    };
    const Case kCases[] = {{12, 792}, {13, 805}};
    for (const Case& c : kCases) {
        CTestScore fixture({.tracks = 1, .bars = 2, .barsPerLine = 1});
        CScore& score = fixture.Score();
        CPaperHost paper;
        score.SetHost(&paper);
        score.GetLine(1)->Rec().bottom = 756 + c.excess;
        score.FitPaperHeight(false);
        EXPECT_EQ(paper.m_paper.bottom, c.paperBottom) << c.excess;
        EXPECT_EQ(paper.m_paper.right, 612) << c.excess;
        EXPECT_EQ(score.Switches().tiledPages, c.paperBottom != 792) << c.excess;
        score.SetHost(nullptr);
    }
}

TEST(FlowTest, FixOverfullPagesPushesSystemsOn)
{
    CTestScore fixture({.tracks = 2, .bars = 4, .barsPerLine = 1, .linesPerPage = 4});
    CScore& score = fixture.Score();
    score.GetLine(3)->Rec().bottom = score.GetPage(0)->Rec().marginBottom + 100;
    ASSERT_TRUE(score.FixOverfullPages(0));
    EXPECT_GE(score.GetPageCount(), 2);
    EXPECT_EQ(score.GetLineCount(), 4);
    EXPECT_TRUE(score.CheckConsistency());
}

TEST(FlowTest, FitPrintScaleShrinksUntilTheLowestSystemIsPrinted)
{
    struct Case {
        int lowestBottom; // points
        int scale;        // percent
    };
    // The printer prints down to 756 points; 108 points below the lowest system must be printed.
    const Case kCases[] = {{648, 100}, {732, 90}, {1992, 36}};
    for (const Case& c : kCases) {
        CTestScore fixture({.tracks = 1, .bars = 1, .barsPerLine = 1});
        CPlainFlowHost host;
        SetScoreFlowHost(&host);
        fixture.Line(0).Rec().bottom = c.lowestBottom;
        fixture.Score().FitPrintScale();
        SetScoreFlowHost(nullptr);
        EXPECT_EQ(host.GetPrintScale(), c.scale) << c.lowestBottom;
    }
}

// While systems flow, a staff's items are measured once: what is kept moves with the staff, and
// a system that holds other bars is measured afresh. Either way it is what a fresh measure finds.
TEST(FlowTest, StaffExtentsKeptWhileFlowingAreWhatAFreshMeasureFinds)
{
    CTestScore fixture({.tracks = 1, .bars = 2, .barsPerLine = 2});
    AddNote(fixture, 0, 0, 0, 3);
    AddNote(fixture, 0, 1, 0, 3);
    fixture.Refresh();
    CLine& line = fixture.Line(0);
    const auto measure = [&line] {
        std::vector<RECT> rects;
        line.GetStaffExtent(0, &rects);
        return rects;
    };
    std::vector<RECT> moved;
    std::vector<RECT> oneBar;
    {
        CStaffExtentMemo memo;
        ASSERT_EQ(measure().size(), 3u); // the strip and two notes
        line.Rec().topOffset = int16_t(line.Rec().topOffset + 600);
        line.LayoutStaves();
        moved = measure();
        line.Rec().barCount = 1;
        oneBar = measure();
        line.Rec().barCount = 2;
    }
    EXPECT_EQ(moved, measure());
    line.Rec().barCount = 1;
    EXPECT_EQ(oneBar, measure());
    EXPECT_EQ(oneBar.size(), 2u);
}

} // namespace
