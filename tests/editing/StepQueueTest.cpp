// The step-input queue gathers chords from the MIDI input thread: everything played from the
// first key down until every key held since then is up again, in the order the keys went down.
#include "editing/StepQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

void StepQueueSend(CStepQueue& queue, uint8_t status, uint8_t key, uint8_t velocity)
{
    const TMidiEvent event{0, status, key, velocity, 0};
    EXPECT_TRUE(queue.PutEvent(&event));
}

std::vector<int> StepQueueKeys(const TChordNote* notes, int count)
{
    std::vector<int> keys;
    for (int n = 0; n < count; ++n)
        keys.push_back(notes[n].key);
    return keys;
}

} // namespace

TEST(StepQueueTest, ThreeKeysMakeOneChordOnTheLastRelease)
{
    // Released in each order, the chord completes only when the last key goes up.
    const uint8_t kReleaseOrders[][3] = {{60, 64, 67}, {67, 64, 60}, {64, 67, 60}};
    for (const auto& order : kReleaseOrders) {
        CStepQueue queue;
        StepQueueSend(queue, 0x93, 64, 90); // the channel does not matter
        StepQueueSend(queue, 0x90, 60, 80);
        StepQueueSend(queue, 0x90, 67, 70);
        StepQueueSend(queue, 0x80, order[0], 40);
        StepQueueSend(queue, 0x80, order[1], 40);
        TChordNote notes[kMaxChordNotes] = {};
        EXPECT_EQ(queue.TakeChord(notes), 0);
        StepQueueSend(queue, 0x80, order[2], 30);
        ASSERT_EQ(queue.TakeChord(notes), 3);
        EXPECT_EQ(StepQueueKeys(notes, 3), (std::vector<int>{64, 60, 67}));
        EXPECT_EQ(notes[0].velocity, 90);
        EXPECT_EQ(queue.TakeChord(notes), 0);
    }
}

TEST(StepQueueTest, EdgesOfCapture)
{
    TChordNote notes[kMaxChordNotes] = {};
    {
        SCOPED_TRACE("a 17th held key is ignored");
        CStepQueue queue;
        for (int key = 40; key < 57; ++key)
            StepQueueSend(queue, 0x90, uint8_t(key), 64);
        for (int key = 40; key < 56; ++key)
            StepQueueSend(queue, 0x80, uint8_t(key), 64);
        ASSERT_EQ(queue.TakeChord(notes), 16);
        EXPECT_EQ(notes[15].key, 55);
        // The 17th key's release belongs to no chord.
        StepQueueSend(queue, 0x80, 56, 64);
        EXPECT_EQ(queue.WaitingCount(), 0);
    }
    {
        SCOPED_TRACE("a note-on of velocity 0 releases at 64");
        CStepQueue queue;
        StepQueueSend(queue, 0x90, 62, 100);
        StepQueueSend(queue, 0x90, 62, 0);
        ASSERT_EQ(queue.TakeChord(notes), 1);
        EXPECT_EQ(notes[0].release, 64);
    }
    {
        SCOPED_TRACE("the release of a key held from before the chord changes nothing");
        CStepQueue queue;
        StepQueueSend(queue, 0x90, 50, 64); // held while the queue is emptied
        queue.Reset();
        StepQueueSend(queue, 0x90, 60, 64);
        StepQueueSend(queue, 0x80, 50, 64);
        EXPECT_EQ(queue.WaitingCount(), 0);
        StepQueueSend(queue, 0x80, 60, 64);
        ASSERT_EQ(queue.TakeChord(notes), 1);
        EXPECT_EQ(notes[0].key, 60);
    }
    {
        SCOPED_TRACE("data bytes are kept to 0-127; other messages are ignored");
        CStepQueue queue;
        StepQueueSend(queue, 0xB0, 7, 100);
        StepQueueSend(queue, 0x90, 0xBC, 0xFF);
        StepQueueSend(queue, 0x80, 0x3C, 0x80);
        ASSERT_EQ(queue.TakeChord(notes), 1);
        EXPECT_EQ(notes[0].key, 0x3C);
        EXPECT_EQ(notes[0].velocity, 0x7F);
        EXPECT_EQ(notes[0].release, 0);
    }
}

TEST(StepQueueTest, SixteenWaitingChordsRefuseTheNext)
{
    CStepQueue queue;
    for (int chord = 0; chord < 18; ++chord) {
        StepQueueSend(queue, 0x90, uint8_t(40 + chord), 64);
        StepQueueSend(queue, 0x80, uint8_t(40 + chord), 64);
    }
    EXPECT_EQ(queue.WaitingCount(), 16);
    TChordNote notes[kMaxChordNotes] = {};
    ASSERT_EQ(queue.TakeChord(notes), 1);
    EXPECT_EQ(notes[0].key, 40);
    // A slot is free again: the next chord is taken in after the sixteenth.
    StepQueueSend(queue, 0x90, 90, 64);
    StepQueueSend(queue, 0x80, 90, 64);
    std::vector<int> order;
    while (queue.TakeChord(notes) > 0)
        order.push_back(notes[0].key);
    ASSERT_EQ(order.size(), 16u);
    EXPECT_EQ(order.front(), 41);
    EXPECT_EQ(order[14], 55);
    EXPECT_EQ(order.back(), 90);
}

TEST(StepQueueTest, ChordsCrossFromTheInputThreadWhole)
{
    // The input thread plays three-note chords until this thread has taken enough of them, while
    // this thread takes and resets: every chord taken is one the thread played, never a torn one.
    // However the two threads are scheduled, chords keep coming until this thread stops them,
    // and no reset comes before this thread has taken a chord since the last one.
    constexpr int kChordsToTake = 300;
    CStepQueue queue;
    std::atomic<bool> stop{false};
    std::thread input([&] {
        for (int n = 0; !stop; ++n) {
            const auto root = uint8_t(30 + n % 60);
            for (uint8_t key : {root, uint8_t(root + 4), uint8_t(root + 7)}) {
                const TMidiEvent on{0, 0x90, key, 64, 0};
                queue.PutEvent(&on);
            }
            for (uint8_t key : {uint8_t(root + 7), root, uint8_t(root + 4)}) {
                const TMidiEvent off{0, 0x80, key, 64, 0};
                queue.PutEvent(&off);
            }
        }
    });
    TChordNote notes[kMaxChordNotes] = {};
    int taken = 0;
    int resets = 0;
    bool takenSinceReset = false;
    std::vector<std::vector<int>> torn;
    for (int n = 1; taken < kChordsToTake; ++n) {
        if (n % 97 == 0 && takenSinceReset) {
            queue.Reset();
            ++resets;
            takenSinceReset = false;
        }
        const int count = queue.TakeChord(notes);
        if (count == 0)
            continue;
        ++taken;
        takenSinceReset = true;
        // A reset may cut a chord's start off; what arrives is its tail, in order.
        bool whole = count <= 3;
        for (int k = 1; whole && k < count; ++k)
            whole = notes[k].key > notes[k - 1].key;
        if (!whole)
            torn.push_back(StepQueueKeys(notes, count));
    }
    stop = true;
    input.join();
    EXPECT_EQ(torn, std::vector<std::vector<int>>{});
    EXPECT_GT(resets, 0);
}
