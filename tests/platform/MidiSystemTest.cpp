// The device services with the program's own backends: the synthesizer is always there, and a
// machine without a sound card simply has no ALSA ports.
#include "platform/midi/AlsaMidiBackend.h"
#include "platform/midi/MidiServices.h"

#include <gtest/gtest.h>

TEST(MidiSystem, SynthesizerIsTheFirstOutputEvenWithoutSoundHardware)
{
    // Installs the program's own backends in place of whatever an earlier test left.
    CMidiSystem::Get().InstallDefault();
    ASSERT_GE(MidiOutGetCount(), 1);
    TMidiDeviceInfo info{};
    ASSERT_TRUE(MidiOutGetInfo(0, &info));
    EXPECT_STREQ(info.name, "FluidSynth");
    EXPECT_TRUE(info.software);
    // An index equal to the count is the first one past the end.
    EXPECT_FALSE(MidiOutGetInfo(MidiOutGetCount(), &info));
    EXPECT_FALSE(MidiInGetInfo(MidiInGetCount(), &info));
    // Zero is the handle of a failed open.
    EXPECT_EQ(MidiInOpen(MidiInGetCount(), nullptr, nullptr), 0);
}

TEST(MidiSystem, AlsaNamesFitTheirRecordsOrThereAreNone)
{
    CAlsaMidiBackend alsa;
    // Without ALSA ports the loop does not run, and the refusals below are then tried with index
    // 0.
    for (int i = 0; i < alsa.GetOutputCount(); ++i) {
        TMidiDeviceInfo info{};
        ASSERT_TRUE(alsa.GetOutputInfo(i, info));
        // Strictly less, as the terminating null needs a place in the record too.
        EXPECT_LT(std::char_traits<char>::length(info.name), size_t(kMidiNameSize));
    }
    EXPECT_FALSE(alsa.OpenOutput(alsa.GetOutputCount()));
    EXPECT_FALSE(alsa.OpenInput(alsa.GetInputCount(), nullptr));
    const uint8_t note[] = {0x90, 60, 1};
    EXPECT_FALSE(alsa.SendOutput(alsa.GetOutputCount(), note, 3));
}

TEST(MidiSystem, MessageLengthsFollowTheStatus)
{
    struct Case
    {
        uint8_t status;
        int length;
    };
    // A data byte such as 0x40 starts no message and has length 0. For channel messages the high
    // digit decides: 0x9F has 3 bytes, 0xC5 has 2.
    const Case kCases[] = {{0x40, 0}, {0x80, 3}, {0x9F, 3}, {0xC5, 2}, {0xD0, 2}, {0xE0, 3},
                           {0xF1, 2}, {0xF2, 3}, {0xF3, 2}, {0xF8, 1}, {0xFF, 1}};
    for (const Case& c : kCases)
        EXPECT_EQ(MidiMessageLength(c.status), c.length) << int(c.status);
}
