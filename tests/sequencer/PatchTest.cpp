// Patch changes as the engine sends them.
#include "MidiFixture.h"

// Drives the engine's patch calls and compares the raw bytes that reach a recording device. Each
// test installs one output, starts the engine and sends to the first listed port on a zero-based
// channel, which must show up in the low four bits of the status bytes. TakeSent hands over what
// was recorded and empties the log.
class PatchTest : public MidiFixture
{
};

TEST_F(PatchTest, PatchWordsBecomeTheirMessages)
{
    struct Case
    {
        int32_t patch;
        uint8_t forceBank;
        std::vector<std::vector<uint8_t>> sent;
    };
    // The low byte is the program and the upper half the two bank bytes: 0x02030007 sends 2 on
    // controller 0, 3 on controller 32, then program 7. The bank goes first because a synth
    // applies it at the next program change.
    const Case kCases[] = {
        {-1, 0, {}},
        {-1, 1, {}},
        {200, 0, {}}, // not a program
        {5, 0, {{0xC3, 5}}},
        {5, 1, {{0xB3, 0, 0}, {0xB3, 32, 0}, {0xC3, 5}}},
        {int32_t(0x00010005), 0, {{0xB3, 0, 0}, {0xB3, 32, 1}, {0xC3, 5}}},
        {int32_t(0x02030007), 0, {{0xB3, 0, 2}, {0xB3, 32, 3}, {0xC3, 7}}},
        {int32_t(0x00000105), 0, {{0xB3, 0, 0}, {0xB3, 32, 0}, {0xC3, 5}}}, // bits 8-15 dropped
        {int32_t(0xFFFFFF09), 0, {{0xC3, 9}}},                              // no bank
    };
    CRecordingMidiBackend* devices = InstallDevices({"Synth"}, {});
    StartEngine();
    const uint16_t port = gMidiOutPorts.GetIdAt(0);
    for (const Case& c : kCases) {
        devices->TakeSent();
        EXPECT_TRUE(gMidi->SendPatch(port, 3, c.patch, c.forceBank));
        std::vector<std::vector<uint8_t>> sent;
        for (const TRecordedMidi& m : devices->TakeSent())
            sent.push_back(m.bytes);
        EXPECT_EQ(sent, c.sent) << std::hex << c.patch;
    }
}

TEST_F(PatchTest, EntryListSendsUntilItsEndMark)
{
    CRecordingMidiBackend* devices = InstallDevices({"Synth"}, {});
    StartEngine();
    const uint16_t port = gMidiOutPorts.GetIdAt(0);
    // The byte after a message decides: 0xFF ends the list, so the program change behind it stays
    // unsent, while the 0 in twoEntries lets reading go on.
    const uint8_t oneEntry[] = {0xB0, 0, 5, 0xFF, 0xC0, 9, 0xFF};
    EXPECT_TRUE(gMidi->SendPatchSequence(port, 2, oneEntry));
    const std::vector<TRecordedMidi> sent = devices->TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].bytes, (std::vector<uint8_t>{0xB2, 0, 5}));

    const uint8_t twoEntries[] = {0xB0, 0, 5, 0, 0xC0, 9, 0xFF};
    EXPECT_TRUE(gMidi->SendPatchSequence(port, 2, twoEntries));
    const std::vector<TRecordedMidi> both = devices->TakeSent();
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[1].bytes, (std::vector<uint8_t>{0xC2, 9}));
}

TEST_F(PatchTest, ResetChannelSilencesCentresAndReleases)
{
    CRecordingMidiBackend* devices = InstallDevices({"Synth"}, {});
    StartEngine();
    EXPECT_TRUE(gMidi->ResetChannel(gMidiOutPorts.GetIdAt(0), 4));
    std::vector<std::vector<uint8_t>> sent;
    for (const TRecordedMidi& m : devices->TakeSent())
        sent.push_back(m.bytes);
    // Controller 123 turns all notes off, the bend bytes give 0x40 * 128 = 8192, the centre of the
    // 14-bit range, and controller 64 at 0 lifts the sustain pedal.
    EXPECT_EQ(sent, (std::vector<std::vector<uint8_t>>{
                        {0xB4, 123, 0}, {0xE4, 0x00, 0x40}, {0xB4, 64, 0}}));
}
