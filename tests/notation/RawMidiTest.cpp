// Raw MIDI event items: the value a performance view edits, the message playback sends, the
// playback switch the performer's walk asks, and the neutral values sent when playback stops.
#include "MarkTestSupport.h"

#include "notation/Data.h"

#include <gtest/gtest.h>

namespace {

// Exercises MIDI event items held as raw records in byte buffers, reading them through a typed
// reference into the buffer, which therefore has to outlive it. Values go in through SetValue or
// SetBytes, and are read back either from the item or from the messages a recording MIDI object
// collects. That recorder is never handed to the item, so each sending test creates it before
// calling Perform or PerformNeutral. Tables of cases pair an item's kind and bytes with the
// message expected after its header.
CData& MakeData(TRecordBuffer& buffer)
{
    return buffer.Item().As<CData>();
}

// The signed value is shifted by 8192 into 0..16383, then cut into a low and a high group of seven
// bits. For 200 the sum is 8392 = 65 * 128 + 72, giving low 72 and high 65; for -1 it is 8191 = 63
// * 128 + 127. The first three cases are the centre and both ends of the range.
TEST(RawMidi, PitchBendValuesAreSplitIntoSevenBitBytes)
{
    struct Case
    {
        int16_t value;
        uint8_t low;
        uint8_t high;
    };
    const Case kCases[] = {
        {0, 0, 64}, {8191, 127, 127}, {-8192, 0, 0}, {1, 1, 64}, {-1, 127, 63}, {200, 72, 65},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.value);
        TRecordBuffer buffer(CData::kPitchBend, 14);
        CData& bend = MakeData(buffer);
        bend.SetValue(c.value);
        EXPECT_EQ(bend.GetData1(), c.low);
        EXPECT_EQ(bend.GetData2(), c.high);
        EXPECT_EQ(bend.GetValue(), c.value);
    }
}

// SetValue has to write the same byte that GetValue reads. For a controller that is the second
// byte, so changing 100 to 30 must leave the controller number 7 alone; a program change keeps its
// value in the first byte.
TEST(RawMidi, ControllerValueIsTheSecondByteAndOthersTheFirst)
{
    TRecordBuffer controller(CData::kController, 14);
    MakeData(controller).SetBytes(7, 100);
    EXPECT_EQ(MakeData(controller).GetValue(), 100);
    MakeData(controller).SetValue(30);
    EXPECT_EQ(MakeData(controller).GetData1(), 7);
    EXPECT_EQ(MakeData(controller).GetData2(), 30);

    TRecordBuffer program(CData::kProgramChange, 14);
    MakeData(program).SetValue(42);
    EXPECT_EQ(MakeData(program).GetData1(), 42);
    EXPECT_EQ(MakeData(program).GetValue(), 42);
}

TEST(RawMidi, PerformSendsTheMessageOfItsKind)
{
    struct Case
    {
        uint8_t kind;
        int16_t channel;
        uint8_t first;
        uint8_t second;
        std::vector<uint8_t> tail; // the message after its 6-byte header
    };
    // The low four bits of the status byte are the channel, so channel 15 turns 0xA0 into 0xAF.
    // Program change and channel pressure carry a single data byte: their second byte, 99, must
    // not show up in the tail.
    const Case kCases[] = {
        {CData::kProgramChange, 3, 5, 99, {0xC3, 5}},
        {CData::kChannelPressure, 0, 90, 99, {0xD0, 90}},
        {CData::kKeyPressure, 15, 60, 70, {0xAF, 60, 70}},
        {CData::kController, 9, 7, 100, {0xB9, 7, 100}},
        {CData::kPitchBend, 1, 0, 64, {0xE1, 0, 64}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(int(c.kind));
        CRecordingMidi midi;
        TRecordBuffer buffer(c.kind, 14);
        MakeData(buffer).SetBytes(c.first, c.second);
        EXPECT_TRUE(buffer.Item().Perform(4, c.channel));
        // An assertion rather than an expectation, because the next line indexes the first call
        // and would read past an empty list.
        ASSERT_EQ(midi.calls.size(), 1u);
        const CRecordingMidi::TCall& call = midi.calls[0];
        EXPECT_EQ(call.what, "long");
        EXPECT_EQ(call.port, 4);
        ASSERT_EQ(call.bytes.size(), 6 + c.tail.size());
        // Byte 1 of the header holds the length of the whole message, header included: 8 with a
        // two-byte tail, 9 with a three-byte one.
        EXPECT_EQ(call.bytes[1], 6 + c.tail.size());
        EXPECT_EQ(std::vector<uint8_t>(call.bytes.begin() + 6, call.bytes.end()), c.tail);
    }
}

TEST(RawMidi, DamagedBytesNeverLeaveTheChannelMessage)
{
    // Data bytes keep seven bits and the channel four; kind 175 (F0 + channel: a SysEx start, a
    // system message or, on channel 15, a System Reset) sends nothing.
    struct Case
    {
        uint8_t kind;
        int16_t channel;
        uint8_t first;
        uint8_t second;
        std::vector<uint8_t> tail; // empty: nothing is sent
    };
    // Masking rather than refusing is what is expected: 0x87 & 0x7F gives 7, 0xC0 & 0x7F gives
    // 0x40, and channel 19 & 15 gives 3, hence the status 0xC3. Without the mask, a data byte with
    // its top bit set would read as a status byte.
    const Case kCases[] = {
        {CData::kController, 0, 0x87, 0xFF, {0xB0, 0x07, 0x7F}},
        {CData::kPitchBend, 2, 0x80, 0xC0, {0xE2, 0x00, 0x40}},
        {CData::kProgramChange, 19, 0x85, 0, {0xC3, 0x05}},
        {CData::kLastKind, 0, 1, 2, {}},
        {CData::kLastKind, 15, 0, 0, {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(int(c.kind) * 100 + c.channel);
        CRecordingMidi midi;
        TRecordBuffer buffer(c.kind, 14);
        MakeData(buffer).SetBytes(c.first, c.second);
        // True is expected for the kind that sends nothing as well, so this result alone does not
        // tell whether a message went out.
        EXPECT_TRUE(buffer.Item().Perform(0, c.channel));
        if (c.tail.empty()) {
            EXPECT_TRUE(midi.calls.empty());
            continue;
        }
        ASSERT_EQ(midi.calls.size(), 1u);
        EXPECT_EQ(std::vector<uint8_t>(midi.calls[0].bytes.begin() + 6, midi.calls[0].bytes.end()),
                  c.tail);
    }
}

// A refusal by the MIDI output has to reach the caller: the recorder is set to answer false, and
// Perform must return that instead of reporting success.
TEST(RawMidi, PerformGivesTheEnginesResult)
{
    CRecordingMidi midi;
    midi.result = false;
    TRecordBuffer buffer(CData::kController, 14);
    EXPECT_FALSE(buffer.Item().Perform(0, 0));
}

// The flag in workFlags only changes the answer of IsPlaybackEnabled. Perform does not look at it,
// so a caller that wants disabled items silent has to ask first.
TEST(RawMidi, DisabledItemsAreSkippedByTheWalkButPerformStillSends)
{
    CRecordingMidi midi;
    TRecordBuffer buffer(CData::kProgramChange, 14);
    CData& program = MakeData(buffer);
    EXPECT_TRUE(program.IsPlaybackEnabled());
    program.Rec().workFlags |= kWorkNoPlayback;
    EXPECT_FALSE(program.IsPlaybackEnabled());
    EXPECT_TRUE(program.Perform(0, 0));
    EXPECT_EQ(midi.calls.size(), 1u);
}

TEST(RawMidi, StoppingSendsNeutralValuesAndKeepsTheItemsOwn)
{
    struct Case
    {
        uint8_t kind;
        uint8_t first;
        uint8_t second;
        bool sends;
        std::vector<uint8_t> tail;
    };
    // Neutral is 0 for controllers 1, 2 and 64, but 64, the middle of the range, for controller
    // 10. Pitch bend goes back to its centre, bytes 0 and 64. Controller 7, program changes and
    // key pressure are left as they are, and PerformNeutral returns false for them.
    const Case kCases[] = {
        {CData::kController, 1, 90, true, {0xB2, 1, 0}},
        {CData::kController, 2, 90, true, {0xB2, 2, 0}},
        {CData::kController, 64, 127, true, {0xB2, 64, 0}},
        {CData::kController, 10, 3, true, {0xB2, 10, 64}},
        {CData::kController, 7, 90, false, {}},
        {CData::kChannelPressure, 50, 0, true, {0xD2, 0}},
        {CData::kPitchBend, 5, 100, true, {0xE2, 0, 64}},
        {CData::kProgramChange, 5, 0, false, {}},
        {CData::kKeyPressure, 60, 20, false, {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(int(c.kind) * 1000 + c.first);
        CRecordingMidi midi;
        TRecordBuffer buffer(c.kind, 14);
        CData& data = MakeData(buffer);
        data.SetBytes(c.first, c.second);
        EXPECT_EQ(data.PerformNeutral(0, 2), c.sends);
        // The neutral bytes belong to the message only; if they were written into the item,
        // stopping playback would change the score's data.
        EXPECT_EQ(data.GetData1(), c.first);
        EXPECT_EQ(data.GetData2(), c.second);
        if (!c.sends) {
            EXPECT_TRUE(midi.calls.empty());
            continue;
        }
        ASSERT_EQ(midi.calls.size(), 1u);
        EXPECT_EQ(std::vector<uint8_t>(midi.calls[0].bytes.begin() + 6, midi.calls[0].bytes.end()),
                  c.tail);
    }
}

// All three ways of moving an item are run in turn on a controller with bytes 7 and 100, since a
// move must change neither the controller number nor its value.
TEST(RawMidi, PlacingTheItemLeavesItsDataBytes)
{
    TRecordBuffer buffer(CData::kController, 14);
    CData& data = MakeData(buffer);
    data.SetBytes(7, 100);
    data.MoveToPosition(512);
    data.SetPosition(300);
    data.Nudge(3, 0);
    EXPECT_EQ(data.GetData1(), 7);
    EXPECT_EQ(data.GetData2(), 100);
}

// SetVoice must do nothing here: flags starts as 0x1F, and asking for voice 5 may not alter a
// single bit of it.
TEST(RawMidi, BelongsToNoVoice)
{
    TRecordBuffer buffer(CData::kController, 14);
    CData& data = MakeData(buffer);
    data.Rec().flags = 0x1F;
    data.SetVoice(5);
    EXPECT_EQ(data.Rec().flags, 0x1F);
}

TEST(RawMidi, ChunkFormKeepsTheDataBytes)
{
    TRecordBuffer buffer(CData::kPitchBend, 14);
    MakeData(buffer).SetValue(-1234);
    buffer.Item().As<CBarItem>().SetTime(240);
    // Starts at -1 so that the 0 expected below can only come from the round trip, showing that
    // the reader consumed the whole chunk.
    int32_t left = -1;
    auto place = ChunkRoundTrip(buffer.Item(), &left);
    EXPECT_EQ(left, 0);
    // The reference points into the bytes of place, so place has to stay alive and unresized while
    // read is used.
    auto& read = reinterpret_cast<CScoreItem*>(place.data())->As<CData>();
    EXPECT_EQ(read.Header().length, 14);
    EXPECT_EQ(read.GetValue(), -1234);
    EXPECT_EQ(read.Rec().time, 240);
}

} // namespace
