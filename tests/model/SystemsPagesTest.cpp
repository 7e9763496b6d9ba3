/*
 * Edits small scores by inserting and deleting bars, systems and pages, then checks that the
 * records describing the layout still agree. CTestScore builds a score of a given shape, the test
 * performs an edit, and the bars per system or systems per page are compared as plain lists. In
 * many tests CheckConsistency then looks at the score as a whole. The bars per system come from
 * the page records and from a setting in the global gEngraver, which the tests that change it
 * restore.
 */
#include "ScoreFixture.h"

#include "model/DeferredBarLayout.h"
#include "model/ScoreFlowHost.h"
#include "notation/EngraverSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Lists the systems in score order, so one comparison shows both how many there are and how the
// bars are divided.
std::vector<int> BarCounts(CScore& score)
{
    std::vector<int> counts;
    for (int16_t l = 0; l < score.GetLineCount(); ++l)
        counts.push_back(score.GetLine(l)->Rec().barCount);
    return counts;
}

std::vector<int> LineCounts(CScore& score)
{
    std::vector<int> counts;
    for (int16_t p = 0; p < score.GetPageCount(); ++p)
        counts.push_back(score.GetPage(p)->Rec().lineCount);
    return counts;
}

// Both defaults of every page set to the given bars per system.
void SetBarsPerSystem(CScore& score, int bars)
{
    for (int16_t p = 0; p < score.GetPageCount(); ++p) {
        score.GetPage(p)->Rec().barsPerSystem = int16_t(bars);
        // Fixed at 4 whatever the bars argument is, so the two-system scores built here stay below
        // the limit.
        score.GetPage(p)->Rec().systemsPerPage = 4;
    }
}

TEST(SystemsPagesTest, InsertBarGrowsTheLastSystemWhereverTheBarGoes)
{
    struct Case {
        int index;
    };
    // Front, middle and end of a five-bar score.
    const Case kCases[] = {{0}, {2}, {5}};
    for (const Case& c : kCases) {
        CTestScore fixture({.tracks = 2, .bars = 5, .barsPerLine = 4});
        CScore& score = fixture.Score();
        SetBarsPerSystem(score, 4);
        ASSERT_NE(score.InsertBar(int16_t(c.index)), nullptr) << c.index;
        EXPECT_EQ(score.GetBarCount(), 6);
        // The systems start as 4 and 1. Even for a bar inserted at index 0 the first system keeps
        // 4, its last bar passes to the next system, and the final system grows to 2.
        EXPECT_EQ(BarCounts(score), (std::vector<int>{4, 2})) << c.index;
        // Each track needs an entry for the new bar; looking at the second track shows that not
        // just the first was extended.
        EXPECT_EQ(score.GetTrkBarArray(1)->GetCount(), 6);
        EXPECT_TRUE(score.CheckConsistency()) << c.index;
    }
}

TEST(SystemsPagesTest, InsertBarStartsASystemWhenTheLastIsFull)
{
    CTestScore fixture({.tracks = 1, .bars = 4, .barsPerLine = 4});
    CScore& score = fixture.Score();
    SetBarsPerSystem(score, 4);
    ASSERT_NE(score.InsertBar(4), nullptr);
    // The only system already holds 4 of 4 bars, so the new bar opens a second one on the same
    // page, with a staff for the single track.
    EXPECT_EQ(BarCounts(score), (std::vector<int>{4, 1}));
    EXPECT_EQ(LineCounts(score), (std::vector<int>{2}));
    EXPECT_EQ(score.GetLine(1)->GetStaffCount(), 1);
    EXPECT_TRUE(score.CheckConsistency());
}

TEST(SystemsPagesTest, ABarRunFlowsAsBarsInsertedOneByOne)
{
    // A long run (a file's bars) renumbered and laid out once at its end holds the same systems
    // as bars inserted one at a time, each starting at the same bar. (Which page a system lands
    // on is provisional until the score is flowed again.)
    const int16_t saved = gEngraver->m_measuresPerSystem;
    // Both scores are built and extended under the same global setting, which is put back before
    // the comparisons.
    gEngraver->m_measuresPerSystem = 4;
    CTestScore single({.tracks = 2, .bars = 3, .barsPerLine = 4});
    CTestScore run({.tracks = 2, .bars = 3, .barsPerLine = 4});
    for (CTestScore* fixture : {&single, &run})
        SetBarsPerSystem(fixture->Score(), 4);
    CScore& a = single.Score();
    CScore& b = run.Score();
    for (int n = 0; n < 40; ++n)
        ASSERT_NE(a.InsertBar(a.GetBarCount()), nullptr);
    {
        // The layout is done when this object leaves its scope, so the systems of b may be
        // compared only after the block ends.
        CDeferredBarLayout deferred(b);
        for (int n = 0; n < 40; ++n)
            ASSERT_NE(b.InsertBar(b.GetBarCount()), nullptr);
    }
    gEngraver->m_measuresPerSystem = saved;
    EXPECT_EQ(BarCounts(b), BarCounts(a));
    // Bounded by the shorter score, so a difference in the number of systems is reported by the
    // check above and does not lead to reading a missing line.
    for (int16_t l = 0; l < std::min(a.GetLineCount(), b.GetLineCount()); ++l)
        EXPECT_EQ(b.GetLine(l)->Rec().firstBar, a.GetLine(l)->Rec().firstBar) << l;
    // 3 original bars plus the 40 inserted.
    EXPECT_EQ(b.GetTrkBarArray(1)->GetCount(), 43);
    EXPECT_TRUE(b.CheckConsistency());
}

TEST(SystemsPagesTest, BarsPerSystemOfZeroEverywhereCountsAsOne)
{
    CTestScore fixture({.tracks = 1, .bars = 2, .barsPerLine = 2});
    CScore& score = fixture.Score();
    const int16_t saved = gEngraver->m_measuresPerSystem;
    // With the page value also 0, neither source gives a usable number and one bar per system is
    // used. The existing system keeps its 2 bars and each new bar opens a system, hence 2, 1, 1.
    gEngraver->m_measuresPerSystem = 0;
    score.GetPage(0)->Rec().barsPerSystem = 0;
    ASSERT_NE(score.InsertBar(2), nullptr);
    ASSERT_NE(score.InsertBar(3), nullptr);
    gEngraver->m_measuresPerSystem = saved;
    EXPECT_EQ(BarCounts(score), (std::vector<int>{2, 1, 1}));
    EXPECT_TRUE(score.CheckConsistency());
}

TEST(SystemsPagesTest, DeleteBarShrinksTheLastSystemAndDropsItWhenEmpty)
{
    CTestScore fixture({.tracks = 2, .bars = 5, .barsPerLine = 4});
    CScore& score = fixture.Score();
    // The systems hold 4 and 1 bars. The deleted bar lies in the first, but the following bar
    // moves up to fill it, so the last system runs empty and is removed.
    score.DeleteBar(1);
    EXPECT_EQ(score.GetBarCount(), 4);
    EXPECT_EQ(BarCounts(score), (std::vector<int>{4}));
    EXPECT_EQ(score.GetTrkBarArray(0)->GetCount(), 4);
    EXPECT_TRUE(score.CheckConsistency());
    score.DeleteBar(0);
    EXPECT_EQ(BarCounts(score), (std::vector<int>{3}));
    EXPECT_TRUE(score.CheckConsistency());
}

TEST(SystemsPagesTest, TheLastBarAndTheLastSystemStay)
{
    CTestScore fixture({.tracks = 1, .bars = 1, .barsPerLine = 4});
    CScore& score = fixture.Score();
    // Both calls are refused silently: a score keeps at least one bar and one system.
    score.DeleteBar(0);
    score.DeleteLine(0);
    EXPECT_EQ(score.GetBarCount(), 1);
    EXPECT_EQ(score.GetLineCount(), 1);
    EXPECT_TRUE(score.CheckConsistency());
}

TEST(SystemsPagesTest, DeleteLineRemovesAPageLeftEmpty)
{
    // Six bars at two per system make three systems, so the second page holds just one.
    CTestScore fixture({.tracks = 1, .bars = 6, .barsPerLine = 2, .linesPerPage = 2});
    CScore& score = fixture.Score();
    ASSERT_EQ(score.GetPageCount(), 2);
    // The last system's bars go to the one before it first, as a task would move them.
    score.GetLine(1)->Rec().barCount = 4;
    score.DeleteLine(2);
    EXPECT_EQ(score.GetLineCount(), 2);
    EXPECT_EQ(score.GetPageCount(), 1);
    EXPECT_TRUE(score.CheckConsistency());
}

TEST(SystemsPagesTest, InsertBarRecordCopiesAndHidesTheMeter)
{
    struct Case
    {
        int index;
        int hiddenAt; // bar index after the insertion whose meter is no longer shown
        int shownAt;  // and the one that shows it
    };
    // A meter is shown once where it begins. A bar inserted at 0 takes over the display and the
    // old first bar, now at 1, hides it. A bar inserted at 3 repeats the running meter and hides
    // its own copy.
    const Case kCases[] = {{0, 1, 0}, {3, 3, 0}};
    for (const Case& c : kCases) {
        CTestScore fixture({.tracks = 1, .bars = 4, .numerator = 3, .barsPerLine = 4});
        CScore& score = fixture.Score();
        // Only the first bar shows its meter at the start, so any other visible one must come from
        // the insertion.
        for (int b = 0; b < 4; ++b)
            fixture.Bar(b).Rec().meter.displayFlags =
                b == 0 ? uint8_t(kMeterShowMain | kMeterShowComposite) : 0;
        CBar* bar = score.InsertBarRecord(int16_t(c.index));
        ASSERT_NE(bar, nullptr);
        // The test counts the new bar into its system and renumbers by hand, because it calls the
        // record-level insertion and not InsertBar. The consistency check below depends on both.
        score.GetLine(0)->Rec().barCount = 5;
        score.Renumber();
        EXPECT_EQ(fixture.Bar(c.index).Rec().meter.numerator, 3) << c.index;
        EXPECT_EQ(fixture.Bar(c.index).Rec().contentLength, 1440) << c.index;
        EXPECT_FALSE(fixture.Bar(c.index).IsPickup());
        EXPECT_EQ(fixture.Bar(c.hiddenAt).Rec().meter.displayFlags & kMeterShowMain, 0) << c.index;
        EXPECT_NE(fixture.Bar(c.shownAt).Rec().meter.displayFlags & kMeterShowMain, 0) << c.index;
        // The inserted bar must have a beat chart as well as the copied meter values.
        EXPECT_NE(fixture.Bar(c.index).GetBeatChart(), nullptr);
        EXPECT_TRUE(score.CheckConsistency()) << c.index;
    }
}

TEST(SystemsPagesTest, AddLineGoesOnAFollowingPageWhenItWouldNotFit)
{
    CTestScore fixture({.tracks = 1, .bars = 2, .barsPerLine = 1});
    CScore& score = fixture.Score();
    // The page's lowest system already reaches the bottom margin.
    score.GetLine(1)->Rec().bottom = score.GetPage(0)->Rec().marginBottom;
    CLine* line = score.AddLine(0, true);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(score.GetPageCount(), 2);
    EXPECT_EQ(LineCounts(score), (std::vector<int>{2, 1}));
    EXPECT_EQ(line->Rec().topOffset, 1440);
    // The new system has no bars yet, so it starts just past the existing bars 0 and 1.
    EXPECT_EQ(line->Rec().firstBar, 2);
    EXPECT_EQ(line->GetStaffCount(), 1);
}

TEST(SystemsPagesTest, InsertPageOpensAnEmptyPageWithItsNeighboursPaper)
{
    CTestScore fixture({.tracks = 1, .bars = 2, .barsPerLine = 1, .linesPerPage = 1});
    CScore& score = fixture.Score();
    ASSERT_EQ(score.GetPageCount(), 2);
    ASSERT_NE(score.InsertPage(1), nullptr);
    EXPECT_EQ(score.GetPageCount(), 3);
    EXPECT_EQ(score.GetPage(1)->Rec().lineCount, 0);
    // An empty page still has a place in the sequence of systems: its firstLine is 1, the index of
    // the system that begins the page after it.
    EXPECT_EQ(score.GetPage(1)->Rec().firstLine, 1);
    EXPECT_EQ(score.GetPage(1)->Rec().paperBottom, 792);
}

TEST(SystemsPagesTest, InsertPageLikeCopiesTheModelPagesSystems)
{
    struct Case
    {
        int page;
        bool after;
    };
    const Case kCases[] = {{0, false}, {1, true}};
    for (const Case& c : kCases) {
        // Five bars at three per system give systems of 3 and 2, which fit on one page.
        CTestScore fixture({.tracks = 2, .bars = 5, .barsPerLine = 3, .linesPerPage = 2});
        CScore& score = fixture.Score();
        ASSERT_TRUE(score.InsertPageLike(int16_t(c.page), c.after)) << c.page;
        EXPECT_EQ(score.GetPageCount(), 2);
        EXPECT_EQ(score.GetLineCount(), 4);
        EXPECT_EQ(score.GetBarCount(), 10);
        // The model's 3 and 2 appear twice, so the list is the same whether the copy goes before
        // or after. The bars are duplicated too, 5 becoming 10.
        EXPECT_EQ(BarCounts(score), (std::vector<int>{3, 2, 3, 2})) << c.page;
        EXPECT_EQ(score.GetTrkBarArray(1)->GetCount(), 10);
        EXPECT_TRUE(score.CheckConsistency()) << c.page;
    }
}

} // namespace
