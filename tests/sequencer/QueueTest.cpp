// The input queue: entries, note-off conversion, chord capture and the ring's bounds.
#include "sequencer/Queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Feeds hand-made MIDI events into the input queue and checks what comes back, as single entries
// through Get or as a whole chord through GetChord. PutEvent packs an event into a six-byte entry,
// rewriting some on the way, and Get hands entries out in order of arrival. GetChord takes notes
// out only once all held keys are released, and until then leaves the queue as it was. The ring
// tests number their events by time, so a lost, repeated or overwritten entry breaks the count.
TMidiEvent Note(uint8_t status, uint8_t key, uint8_t velocity, int32_t time = 0)
{
    return TMidiEvent{time, status, key, velocity, 0};
}

} // namespace

TEST(Queue, NoteOnWithVelocityZeroBecomesNoteOffOfVelocity64)
{
    CQueue queue;
    const TMidiEvent on = Note(0x93, 60, 0, 1234);
    ASSERT_TRUE(queue.PutEvent(&on));
    const uint8_t* entry = queue.Get();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(CQueue::EntryStatus(entry), 0x80); // channel removed
    // Bytes 4 and 5 of an entry are the key and the velocity. MIDI treats a note-on of velocity 0
    // as a release at the middle velocity, 64.
    EXPECT_EQ(entry[4], 60);
    EXPECT_EQ(entry[5], 64);
    EXPECT_EQ(CQueue::EntryTime(entry), 1234);
    EXPECT_EQ(queue.Get(), nullptr);
}

TEST(Queue, SystemMessagesAreDroppedButAccepted)
{
    CQueue queue;
    const TMidiEvent clock = Note(0xF8, 0, 0);
    EXPECT_TRUE(queue.PutEvent(&clock));
    EXPECT_EQ(queue.GetUsed(), 0);
}

TEST(Queue, TimesKeepTwentyFourBits)
{
    CQueue queue;
    const TMidiEvent late = Note(0x90, 60, 90, 0x01234567);
    const TMidiEvent early = Note(0x90, 60, 90, -5);
    queue.PutEvent(&late);
    queue.PutEvent(&early);
    // The top byte is cut off, so 0x01234567 reads back as 0x234567. Minus five is kept as
    // 0xFFFFFB and needs its sign extended on reading.
    EXPECT_EQ(CQueue::EntryTime(queue.Get()), 0x234567);
    EXPECT_EQ(CQueue::EntryTime(queue.Get()), -5);
}

TEST(Queue, ChordReleasedInAnyOrderIsSortedByKey)
{
    struct Case
    {
        std::vector<uint8_t> pressed;
        std::vector<uint8_t> released;
    };
    const Case kCases[] = {
        {{60, 64, 67}, {60, 64, 67}},
        {{67, 60, 64}, {64, 67, 60}},
        {{64, 67, 60}, {67, 64, 60}},
    };
    for (const Case& c : kCases) {
        CQueue queue;
        for (uint8_t key : c.pressed) {
            // The velocity is derived from the key, so a sort that moved keys without their
            // velocities would be caught.
            const TMidiEvent on = Note(0x90, key, uint8_t(key + 10));
            queue.PutEvent(&on);
        }
        TChordNote notes[kMaxChordNotes];
        for (size_t i = 0; i < c.released.size(); ++i) {
            EXPECT_EQ(queue.GetChord(notes), 0) << "a key is still held";
            // The first release has velocity 0 and must be read back as 64. In the second case
            // that is key 64, while 60 and 67 keep 30.
            const TMidiEvent off = Note(0x80, c.released[i], uint8_t(i == 0 ? 0 : 30));
            queue.PutEvent(&off);
        }
        ASSERT_EQ(queue.GetChord(notes), 3);
        const uint8_t kKeys[] = {60, 64, 67};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(notes[i].status, 0x90);
            EXPECT_EQ(notes[i].key, kKeys[i]);
            EXPECT_EQ(notes[i].velocity, kKeys[i] + 10);
            const bool releasedFirst = kKeys[i] == c.released[0];
            EXPECT_EQ(notes[i].release, releasedFirst ? 64 : 30);
        }
        EXPECT_EQ(queue.GetUsed(), 0) << "the chord is taken out of the queue";
    }
}

TEST(Queue, UnfinishedChordLeavesTheQueueForTheNextCall)
{
    CQueue queue;
    const TMidiEvent on = Note(0x90, 60, 100);
    const TMidiEvent bend = Note(0xE0, 0, 64);
    queue.PutEvent(&on);
    queue.PutEvent(&bend);
    TChordNote notes[kMaxChordNotes];
    EXPECT_EQ(queue.GetChord(notes), 0);
    // The failed call must consume nothing, neither the note nor the bend; otherwise the release
    // below would find no note-on to pair with.
    EXPECT_EQ(queue.GetUsed(), 2 * kEntrySize);
    const TMidiEvent off = Note(0x80, 60, 50);
    queue.PutEvent(&off);
    ASSERT_EQ(queue.GetChord(notes), 1);
    EXPECT_EQ(notes[0].release, 50);
}

TEST(Queue, SeventeenthHeldKeyIsIgnored)
{
    CQueue queue;
    queue.Allocate(16000);
    for (uint8_t key = 40; key < 57; ++key) {
        const TMidiEvent on = Note(0x90, key, 100);
        queue.PutEvent(&on);
    }
    // Key 56, the seventeenth pressed, is released first. Its note-off has no captured note and
    // must neither end the chord early nor disturb the other sixteen.
    for (uint8_t key = 56; key >= 40; --key) {
        const TMidiEvent off = Note(0x80, key, 10);
        queue.PutEvent(&off);
    }
    TChordNote notes[kMaxChordNotes];
    ASSERT_EQ(queue.GetChord(notes), 16);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(notes[i].key, 40 + i);
}

TEST(Queue, EntryThatDoesNotFitAtTheEndWrapsToTheFront)
{
    CQueue queue; // 1024 inline bytes: entries at 0, 6, ... 1014 leave no room at 1014 + 4 + 6
    int32_t time = 0;
    for (; time < 169; ++time) {
        const TMidiEvent on = Note(0x90, 60, 1, time);
        ASSERT_TRUE(queue.PutEvent(&on));
    }
    // Reading 100 entries frees the first 600 bytes, which gives the wrapped entry room at the
    // front.
    for (int i = 0; i < 100; ++i)
        ASSERT_NE(queue.Get(), nullptr);
    const TMidiEvent wrapped = Note(0x90, 61, 1, time);
    ASSERT_TRUE(queue.PutEvent(&wrapped));
    int32_t expected = 100;
    while (const uint8_t* entry = queue.Get())
        EXPECT_EQ(CQueue::EntryTime(entry), expected++);
    // The wrapped entry carries time 169, so reading 100 to 169 leaves expected at 170.
    EXPECT_EQ(expected, time + 1);
}

TEST(Queue, FullRingRefusesWithoutDamagingUnreadEntries)
{
    CQueue queue;
    int32_t stored = 0;
    // 400 entries would need 2400 bytes. Nothing is read meanwhile, so after the first refusal the
    // rest are refused too and the stored times run from 0 without a gap.
    for (int32_t time = 0; time < 400; ++time) {
        const TMidiEvent on = Note(0x90, 60, 1, time);
        if (queue.PutEvent(&on))
            ++stored;
    }
    EXPECT_LT(stored, 400);
    EXPECT_LE(queue.GetUsed(), queue.GetCapacity());
    for (int32_t time = 0; time < stored; ++time) {
        const uint8_t* entry = queue.Get();
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(CQueue::EntryTime(entry), time);
    }
    EXPECT_EQ(queue.Get(), nullptr);
}

TEST(Queue, WriterThatWrappedStopsBeforeTheReader)
{
    CQueue queue;
    for (int32_t time = 0; time < 169; ++time) {
        const TMidiEvent on = Note(0x90, 60, 1, time);
        ASSERT_TRUE(queue.PutEvent(&on));
    }
    for (int i = 0; i < 3; ++i)
        queue.Get(); // the reader is at 18
    int32_t accepted = 0;
    for (int32_t time = 169; time < 180; ++time) {
        const TMidiEvent on = Note(0x90, 60, 1, time);
        accepted += queue.PutEvent(&on);
    }
    // The three entries go to offsets 0, 6 and 12 and end exactly at the reader's 18. Equal
    // offsets then mean a full ring, so the offsets alone cannot tell full from empty.
    EXPECT_EQ(accepted, 3);
    int32_t expected = 3;
    while (const uint8_t* entry = queue.Get())
        EXPECT_EQ(CQueue::EntryTime(entry), expected++);
    EXPECT_EQ(expected, 172);
}
