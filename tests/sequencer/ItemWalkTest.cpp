// The item walk: a track's live items across bars with each one's bar start, the bars' own lists,
// deleted items stepped over at and across bar boundaries, the end of the score, and SeekTo.
#include "model/ScoreFixture.h"

#include "model/Bar.h"
#include "model/TrkBar.h"
#include "sequencer/ItemWalk.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

constexpr uint8_t kWalkNoteKind = 144;
constexpr int32_t kWalkBarTicks = 1920; // 4/4

// A four-bar score with notes of track 0 at (bar, time): (0, 0), (0, 960), a deleted one at
// (2, 0), (2, 480), (3, 0); bar 1 is empty.
class ItemWalkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AddNote(0, 0);
        AddNote(0, 960);
        AddNote(2, 0).Rec().flags |= kItemDeleted;
        AddNote(2, 480);
        AddNote(3, 0);
        m_score.Refresh();
        for (int b = 0; b < 4; ++b)
            ASSERT_EQ(int32_t(m_score.Bar(b).GetStartTick()), b * kWalkBarTicks);
    }
    CBarItem& AddNote(int bar, int16_t time)
    {
        return m_score.AddTrackItem(0, bar, kWalkNoteKind, time, 0);
    }
    // Every (absolute time, bar start) the walk hands out until the end.
    static std::vector<std::pair<int32_t, int32_t>> Drain(TItemWalk& walk, uint8_t kind)
    {
        std::vector<std::pair<int32_t, int32_t>> seen;
        for (int guard = 0; guard < 1000; ++guard) {
            CBarItem* item = walk.Next();
            if (!item)
                return seen;
            if (item->GetKind() == kind)
                seen.emplace_back(walk.barStart + item->GetTime(), walk.barStart);
        }
        ADD_FAILURE() << "the walk did not end";
        return seen;
    }

    CTestScore m_score{TScoreShape{1, 4}};
};

TEST_F(ItemWalkTest, TrackWalkHandsOutLiveItemsInBarOrderThenNone)
{
    TItemWalk walk;
    EXPECT_EQ(walk.Begin(&m_score.Score(), 0, 0), 0);
    const std::vector<std::pair<int32_t, int32_t>> expected = {
        {0, 0},
        {960, 0},
        {2 * kWalkBarTicks + 480, 2 * kWalkBarTicks},
        {3 * kWalkBarTicks, 3 * kWalkBarTicks}};
    EXPECT_EQ(Drain(walk, kWalkNoteKind), expected);
    EXPECT_EQ(walk.Next(), nullptr); // stays at the end
}

TEST_F(ItemWalkTest, WalkFromTheLastBarGivesItsItemsThenNone)
{
    TItemWalk walk;
    EXPECT_EQ(walk.Begin(&m_score.Score(), 0, 3), 3 * kWalkBarTicks);
    CBarItem* item = walk.Next();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetTime(), 0);
    EXPECT_EQ(walk.GetTrackBar(), &m_score.TrkBar(0, 3));
    EXPECT_EQ(Drain(walk, kWalkNoteKind).size(), 0u);
}

TEST_F(ItemWalkTest, SeekToStopsAtTheFirstLiveItemAtOrAfterTheTime)
{
    TItemWalk walk;
    walk.Begin(&m_score.Score(), 0, 3);
    // The deleted note at 3840 is passed over.
    walk.SeekTo(2 * kWalkBarTicks);
    CBarItem* item = walk.Next();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(walk.barStart + item->GetTime(), 2 * kWalkBarTicks + 480);
    walk.SeekTo(3 * kWalkBarTicks + 1);
    EXPECT_EQ(walk.Next(), nullptr);
}

TEST_F(ItemWalkTest, BarListsWalkSkipsDeletedItems)
{
    m_score.AddBarItem(1, CTestScore::kKindTempo, 0, 0, 240);
    m_score.AddBarItem(3, CTestScore::kKindTempo, 0, 0, 0).Rec().flags |= kItemDeleted;
    TItemWalk walk;
    walk.Begin(&m_score.Score(), TItemWalk::kBarLists, 0);
    const std::vector<std::pair<int32_t, int32_t>> expected = {
        {kWalkBarTicks + 240, kWalkBarTicks}};
    EXPECT_EQ(Drain(walk, CTestScore::kKindTempo), expected);
}

TEST_F(ItemWalkTest, BeginOutsideTheScoreHandsOutNothing)
{
    TItemWalk walk;
    EXPECT_EQ(walk.Begin(&m_score.Score(), 0, 4), -1);
    EXPECT_EQ(walk.Next(), nullptr);
    EXPECT_EQ(walk.Begin(&m_score.Score(), 1, 0), -1);
    EXPECT_EQ(walk.Next(), nullptr);
    EXPECT_EQ(walk.Begin(nullptr, 0, 0), -1);
    EXPECT_EQ(walk.Next(), nullptr);
}

} // namespace
