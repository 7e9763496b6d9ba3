// Hit tests over a small laid-out page: two tracks, four bars on two systems. From a point to the
// staff and track, the bar and place, the item, and the part of a bar that lies there.
#include "BarLayoutSupport.h"

#include "model/BarHost.h"
#include "model/ScorePos.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

class HitTestTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_score =
            std::make_unique<CTestScore>(TScoreShape{.tracks = 2, .bars = 4, .barsPerLine = 2});
        m_score->Score().SetHost(&m_host);
        m_score->Page(0).RespaceStaves(false); // the second system below the first
        AddRest(*m_score, 1, 1, 480, kValueQuarter).Rec().position = 512;
    }
    void TearDown() override
    {
        m_score->Score().SetHost(nullptr);
        m_score.reset();
        gHitItem = nullptr;
        gHitBar = nullptr;
        gHitTrkBar = nullptr;
        gHitPart = gHitPartCode = 0;
    }

    CStaff& Staff(int line, int track) { return m_score->Staff(line, track); }
    CBar& Bar(int b) { return m_score->Bar(b); }
    int Mid(const CBar& bar) const { return (bar.GetLeft() + bar.GetRight()) / 2; }

    CLayoutHost m_host;
    std::unique_ptr<CTestScore> m_score;
};

TEST_F(HitTestTest, PointsFindTheirStaffTrackAndBar)
{
    struct Case
    {
        const char* name;
        int x;
        int y;
        int line;
        int track;
        int bar;
    };
    const CStaff& upper = Staff(0, 0);
    const CStaff& lower = Staff(0, 1);
    const int gapMiddle = (upper.GetMiddleY() + lower.GetMiddleY()) / 2;
    const int emptyInBar1 = Bar(1).PosToX(256); // left of the rest
    const Case kCases[] = {
        {"inside staff 0 of bar 0", Mid(Bar(0)), upper.GetMiddleY(), 0, 0, 0},
        {"inside staff 1 of bar 1", emptyInBar1, lower.GetTop() + 1, 0, 1, 1},
        {"just under staff 0", Mid(Bar(0)), upper.GetBottom() + 3, 0, 0, 0},
        {"nearer staff 1 than staff 0", emptyInBar1, gapMiddle + 2, 0, 1, 1},
        {"left margin beside staff 1", int(upper.GetLeft()) - 20, lower.GetMiddleY(), 0, 1, 0},
        {"right of the system", int(upper.GetRight()) + 30, upper.GetMiddleY(), 0, 0, 1},
        {"second system", Mid(Bar(3)), Staff(1, 0).GetMiddleY(), 1, 0, 3},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TScorePos position;
        EXPECT_EQ(m_score->Score().HitTest(c.x, c.y, position), 1);
        EXPECT_EQ(position.lineIndex, c.line);
        EXPECT_EQ(position.trackIndex, c.track);
        EXPECT_EQ(position.barIndex, c.bar);
        EXPECT_EQ(position.bar, &Bar(c.bar));
        EXPECT_EQ(position.trkBar, &m_score->TrkBar(c.track, c.bar));
        EXPECT_EQ(position.track, &m_score->Track(c.track));
        // A point beside the system stands at the edge of the note area of the bar it finds:
        // the prefix and the end area keep their widths when the note area is widened.
        const CBar& bar = Bar(c.bar);
        EXPECT_EQ(position.position,
                  std::clamp(bar.XToPos(std::clamp(c.x, int(bar.GetLeft()), int(bar.GetRight()))),
                             0, 1024));
    }
}

// A point on a note's or rest's head stands at that note or rest, whatever the pixel reads back
// as: the head counts as at the point, not left of it, so the time there is the one before it. A
// point a few line spacings right of it is a place of its own.
TEST_F(HitTestTest, APointOnAHeadStandsAtItsNoteOrRest)
{
    CBar& bar1 = Bar(1);
    const CStaff& lower = Staff(0, 1);
    const int head = bar1.PosToX(512);
    const int spacing = lower.GetLineSpacing();
    struct Case
    {
        const char* name;
        int x;
        bool atRest;
    };
    const Case kCases[] = {
        {"the head's left edge", head, true},
        {"inside the head", head + spacing / 2, true},
        {"three spaces right of it", head + 3 * spacing, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TScorePos position;
        ASSERT_EQ(m_score->Score().HitTest(c.x, lower.GetMiddleY(), position), 1);
        ASSERT_EQ(position.trkBar, &m_score->TrkBar(1, 1));
        if (c.atRest) {
            EXPECT_EQ(position.position, 512);
            EXPECT_EQ(position.time, 0);
        } else {
            EXPECT_EQ(position.position, bar1.XToPos(c.x));
            EXPECT_EQ(position.time, 960); // after the quarter rest at 480
        }
    }
}

TEST_F(HitTestTest, HitsFindItemsAndPartsOfBars)
{
    CBar& bar1 = Bar(1);
    const CStaff& lower = Staff(0, 1);
    const CStaff& upper = Staff(0, 0);
    struct Case
    {
        const char* name;
        int x;
        int y;
        std::string found; // "rest", "bar", "none"
        int16_t part;
        int16_t code;
        int track;
    };
    const Case kCases[] = {
        {"the rest", bar1.PosToX(512) + 2, lower.GetMiddleY(), "rest", 0, kPartRest, 1},
        {"bar 0's right edge at staff 1's top", Bar(0).GetRight(), lower.GetTop(), "bar", 1,
         kBarPartRightEdge, 0},
        {"bar 1's right edge at staff 0's top", bar1.GetRight(), upper.GetTop() + 1, "bar", 0,
         kBarPartRightEdge, 0},
        {"empty place in bar 1", bar1.PosToX(100), upper.GetMiddleY(), "none", 0, 0, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TScorePos position;
        ASSERT_EQ(m_score->Score().HitTest(c.x, c.y, position), 1);
        gHitItem = nullptr;
        if (c.found == "rest") {
            ASSERT_TRUE(position.bar->HitTestItems(c.x, c.y, position));
            ASSERT_NE(position.hitObject, nullptr);
            EXPECT_TRUE(static_cast<CBarItem*>(position.hitObject)->IsRest());
            EXPECT_EQ(gHitPartCode, c.code);
            EXPECT_EQ(position.trackIndex, c.track);
            EXPECT_EQ(position.trkBar, &m_score->TrkBar(1, 1));
        } else if (c.found == "bar") {
            EXPECT_EQ(m_score->Score().HitTestBars(c.x, c.y, position), 2);
            EXPECT_EQ(gHitPartCode, c.code);
            EXPECT_EQ(gHitPart, c.part);
            EXPECT_EQ(gHitBar, position.bar);
        } else {
            EXPECT_FALSE(position.bar->HitTestItems(c.x, c.y, position));
            EXPECT_EQ(m_score->Score().HitTestBars(c.x, c.y, position), 0);
        }
    }
}

TEST_F(HitTestTest, BarsOfTheNeighbouringSystemOnThePageAreFound)
{
    TScorePos position;
    ASSERT_EQ(m_score->Score().HitTest(Mid(Bar(0)), Staff(0, 0).GetMiddleY(), position), 1);
    ASSERT_EQ(position.lineIndex, 0);
    // A click on bar 2's right edge, on the system below the record's.
    EXPECT_EQ(m_score->Score().HitTestBars(Bar(2).GetRight(), Staff(1, 0).GetTop(), position), 2);
    EXPECT_EQ(position.bar, &Bar(2));
    EXPECT_EQ(position.lineIndex, 1);
}

TEST_F(HitTestTest, StaffEdgesAndAPageWithoutHits)
{
    TScorePos position;
    const CStaff& upper = Staff(0, 0);
    ASSERT_EQ(m_score->Score().HitTest(upper.GetLeft(), upper.GetMiddleY(), position), 1);
    EXPECT_EQ(m_score->Score().HitTestLineStart(upper.GetLeft(), upper.GetMiddleY(), position), 6);
    EXPECT_EQ(position.hitObject, &Staff(0, 0));
    EXPECT_EQ(position.position, 0);
    // Without a document nothing shows handles or title blocks; no page text lies there.
    EXPECT_EQ(m_score->Score().HitTestHandles(upper.GetLeft(), upper.GetMiddleY(), position), 0);
    EXPECT_EQ(m_score->Score().HitTestPageTexts(upper.GetLeft(), upper.GetMiddleY(), position), 0);
    position.pageIndex = 5;
    EXPECT_EQ(m_score->Score().HitTest(10, 10, position), 0);
}

} // namespace
