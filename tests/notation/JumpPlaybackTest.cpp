// The play order of bars through repeat marks, endings and jump instructions, on small scores
// built in memory: which bars are played, in which order, and what the repeat marks keep.
#include "model/ScoreFixture.h"

#include "notation/Ending.h"
#include "notation/JumpPlayback.h"
#include "notation/Jumper.h"
#include "notation/TextJumper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// The bars played from bar 0 on, at most `limit` of them.
std::vector<int> PlayOrder(CScore& score, int limit = 200, bool recording = false)
{
    std::vector<int> played;
    TPlayOrderState state;
    for (int bar = 0; bar >= 0 && int(played.size()) < limit;
         bar = NextBarToPlay(score, bar, state, recording))
        played.push_back(bar);
    return played;
}

// A repeat mark at the end of bar b going back to `target`, repeating `count` times.
CJumper& AddRepeat(CTestScore& fixture, int b, int16_t target, uint8_t count)
{
    CBarItem& item = fixture.AddBarItem(b, CJumper::kKind, kJumpRepeatCount, target);
    CJumper& mark = item.As<CJumper>();
    mark.Rec().count = count;
    fixture.Bar(b).SetEndBarline(kBarlineEndRepeat);
    return mark;
}

// An ending over `span` bars from bar b, played on the passes of `mask`.
void AddEnding(CTestScore& fixture, int b, int16_t span, uint8_t mask)
{
    CBarItem& item = fixture.AddBarItem(b, CEnding::kKind, kJumpEnding, span);
    item.As<CJumper>().Rec().count = mask;
}

// Jump marks keep the targets the tests give them: the score's repeat pass is not run again.
void Renumber(CTestScore& fixture)
{
    fixture.Score().Renumber();
}

TEST(JumpPlayback, RepeatCountOfTwoPlaysItsSectionThreeTimes)
{
    CTestScore fixture({.bars = 4});
    CJumper& mark = AddRepeat(fixture, 2, 1, 2);
    EXPECT_EQ(PlayOrder(fixture.Score()), (std::vector<int>{0, 1, 2, 1, 2, 1, 2, 3}));
    EXPECT_EQ(fixture.Bar(2).GetJumper(0)->As<CJumper>().Rec().passCount, 0);
    (void)mark;
    // The counter being 0 again, the next run plays the same.
    EXPECT_EQ(PlayOrder(fixture.Score()), (std::vector<int>{0, 1, 2, 1, 2, 1, 2, 3}));
}

TEST(JumpPlayback, EndingsChooseTheBarsOfEachPass)
{
    struct Case
    {
        const char* what;
        uint8_t firstMask;
        uint8_t secondMask;
        std::vector<int> order;
    };
    // Bars 0-1 repeated; bar 1 is under the first ending (with the end repeat), bar 2 under the
    // second.
    const Case kCases[] = {
        {"first and second endings", 1, 2, {0, 1, 0, 2, 3}},
        {"first ending on passes 1 and 2", 3, 4, {0, 1, 0, 1, 0, 2, 3}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        CTestScore fixture({.bars = 4});
        AddRepeat(fixture, 1, 0, 1);
        AddEnding(fixture, 1, 1, c.firstMask);
        AddEnding(fixture, 2, 1, c.secondMask);
        Renumber(fixture);
        EXPECT_EQ(PlayOrder(fixture.Score()), c.order);
    }
}

TEST(JumpPlayback, RepeatUnderAnEndingThatNoPassReachesStops)
{
    CTestScore fixture({.bars = 3});
    AddRepeat(fixture, 1, 0, 1);
    AddEnding(fixture, 1, 1, 0);
    Renumber(fixture);
    const std::vector<int> order = PlayOrder(fixture.Score(), 1000);
    ASSERT_LT(order.size(), 1000u);
    EXPECT_EQ(order.back(), 2);
    EXPECT_EQ(std::count(order.begin(), order.end(), 1), kMaxEndingPasses + 1);
}

TEST(JumpPlayback, JumpInstructions)
{
    struct TMark
    {
        int bar;
        uint8_t kind;
        int16_t target;
    };
    struct Case
    {
        const char* what;
        std::vector<TMark> marks;
        std::vector<int> order;
    };
    const Case kCases[] = {
        {"D.C. al Fine ends at the Fine the second time",
         {{1, kJumpFine, 0}, {3, kJumpDaCapoFine, 0}},
         {0, 1, 2, 3, 0, 1}},
        {"D.S. al Coda goes to the coda from To Coda",
         {{1, kJumpSegno, -1}, {2, kJumpToCoda, 4}, {3, kJumpDalSegnoCoda, 1}, {4, kJumpCoda, -1}},
         {0, 1, 2, 3, 1, 2, 4, 5}},
        {"a jump to no bar ends playback", {{2, kJumpDalSegnoCoda, -1}}, {0, 1, 2}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        CTestScore fixture({.bars = 6});
        for (const TMark& m : c.marks)
            fixture.AddBarItem(m.bar, CTextJumper::kKind, m.kind, m.target);
        EXPECT_EQ(PlayOrder(fixture.Score()), c.order);
    }
}

TEST(JumpPlayback, WithoutRepeatsOrWhileRecordingBarsFollowEachOther)
{
    CTestScore fixture({.bars = 3});
    AddRepeat(fixture, 1, 0, 1);
    EXPECT_EQ(PlayOrder(fixture.Score(), 200, true), (std::vector<int>{0, 1, 2}));
    fixture.Score().Switches().playRepeats = 0;
    EXPECT_EQ(PlayOrder(fixture.Score()), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(fixture.Bar(1).GetJumper(0)->As<CJumper>().Rec().passCount, 0);
}

TEST(JumpPlayback, EndRepeatBarlineRepeatsOnce)
{
    CTestScore fixture({.bars = 3});
    ASSERT_TRUE(fixture.Bar(1).SetEndRepeat());
    fixture.Score().UpdateRepeats();
    EXPECT_EQ(PlayOrder(fixture.Score()), (std::vector<int>{0, 1, 0, 1, 2}));
}

} // namespace
