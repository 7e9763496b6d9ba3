// Recorded input into performance notes: punch snapping, held keys and the bars converted.
#include "model/ScoreFixture.h"

#include "model/LiveItems.h"
#include "model/TrkBar.h"
#include "notation/RawNote.h"
#include "sequencer/MidiPreferences.h"
#include "sequencer/Queue.h"
#include "sequencer/Recorder.h"

#include <gtest/gtest.h>

namespace {

// Each test sets up a recorder on a score, puts hand-made events stamped in ticks into the global
// input queue, converts up to a bar and reads the resulting raw notes back. Bars count from 0 and
// last 1920 ticks, so an event at 3850 belongs at tick 10 of bar 2.
class RecorderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        gMidiPreferences = TMidiPreferences{};
        gCurrentInputQueue = &gInputQueue;
        gInputQueue.Allocate(16000);
    }
    void TearDown() override { gInputQueue.Clear(); }

    static void Play(int32_t time, uint8_t status, uint8_t key, uint8_t velocity)
    {
        // A failed assertion here leaves only Play, not the test that called it.
        const TMidiEvent event{time, status, key, velocity, 0};
        ASSERT_TRUE(gInputQueue.PutEvent(&event));
    }
    // The performance notes of track 0's bar b: (tick, key) pairs.
    static std::vector<std::pair<int, int>> RawNotes(CTestScore& score, int b)
    {
        std::vector<std::pair<int, int>> notes;
        CLiveItems items(score.TrkBar(0, b));
        // The kind is checked before As, because a bar can hold items other than raw notes.
        while (CBarItem* item = items.Next())
            if (item->Header().kind == CRawNote::kKind)
                notes.push_back(
                    {int(item->Rec().time), int(item->As<CRawNote>().GetHead(0).pitch)});
        return notes;
    }

    CTestScore m_score{{.bars = 5}};
    CRecorder m_recorder;
};

TEST_F(RecorderTest, ANoteJustBeforePunchInSnapsToIt)
{
    struct Case
    {
        int before; // ticks before the end of bar 2
        std::vector<std::pair<int, int>> bar3;
    };
    // Bar 3 starts at tick 5760. A note at 5701 is moved to its tick 0, while one at 5700 is
    // dropped altogether and shows up in neither bar.
    const Case kCases[] = {{59, {{0, 60}}}, {60, {}}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.before);
        // A score of its own for each case keeps the first case's note out of the second's result.
        CTestScore score({.bars = 5});
        TPunchRange range;
        range.inBar = 3;
        range.inTick = 0;
        m_recorder.Init(score.Score(), range, 0, 0, 0, -1);
        const int32_t start = 3 * 1920 - c.before;
        Play(start, 0x90, 60, 100);
        Play(start + 480, 0x80, 60, 0);
        ASSERT_TRUE(m_recorder.Convert(4));
        EXPECT_EQ(RawNotes(score, 3), c.bar3);
        EXPECT_TRUE(RawNotes(score, 2).empty());
    }
}

TEST_F(RecorderTest, ASixtyFifthHeldKeyIsIgnored)
{
    m_recorder.Init(m_score.Score(), TPunchRange{}, 0, 0, 0, -1);
    // Keys 20 to 84 go down at ticks 0 to 64, so key 84 is the sixty-fifth.
    for (int key = 20; key < 20 + 65; ++key)
        Play(key - 20, 0x90, uint8_t(key), 90);
    // The releases run from tick 500 to 564, after the last press, so all 65 keys are down
    // together.
    for (int key = 20; key < 20 + 65; ++key)
        Play(480 + key, 0x80, uint8_t(key), 0);
    ASSERT_TRUE(m_recorder.Convert(0));
    const auto notes = RawNotes(m_score, 0);
    EXPECT_EQ(notes.size(), 64u);
    for (const auto& note : notes)
        EXPECT_NE(note.second, 84);
}

TEST_F(RecorderTest, EntriesPastTheRequestedBarStayQueued)
{
    m_recorder.Init(m_score.Score(), TPunchRange{}, 0, 0, 0, -1);
    Play(100, 0x90, 60, 90);
    Play(300, 0x80, 60, 0);
    Play(2 * 1920 + 10, 0x90, 62, 90);
    Play(2 * 1920 + 500, 0x80, 62, 0);
    ASSERT_TRUE(m_recorder.Convert(0));
    EXPECT_EQ(RawNotes(m_score, 0), (std::vector<std::pair<int, int>>{{100, 60}}));
    // The second note is still queued after bar 0 is converted; the later Convert(2) picks it up
    // and empties the queue.
    EXPECT_GT(gInputQueue.GetUsed(), 0);
    EXPECT_TRUE(RawNotes(m_score, 2).empty());
    ASSERT_TRUE(m_recorder.Convert(2));
    EXPECT_EQ(RawNotes(m_score, 2), (std::vector<std::pair<int, int>>{{10, 62}}));
    EXPECT_EQ(gInputQueue.GetUsed(), 0);
}

} // namespace
