// The playback routing of a track's voices: volumes, pans, patches and banks with what they send,
// the thru copy, the choosers and the track window's texts.
#include "RecordTestSupport.h"

#include "model/Devices.h"
#include "model/Midi.h"
#include "model/PlaybackRouting.h"
#include "model/RoutingPreferences.h"
#include "model/Track.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Everything sent, as text: "long 3 B1 07 64", "patch 3 1 0x105 force 1", "short 3 90 3C 64".
class CRecordingMidi : public IMidi
{
public:
    // Status and data are written as two hex digits, so a note-on for channel 9 with pitch 70 and
    // velocity 100 on port 5 reads "short 5 99 46 64". Returning true reports the send as
    // successful.
    bool SendShortMessage(uint16_t port, uint8_t status, uint8_t data1, uint8_t data2) override
    {
        char text[64];
        std::snprintf(text, sizeof(text), "short %u %02X %02X %02X", port, status, data1, data2);
        sent.push_back(text);
        return true;
    }
    // Byte 1 is used as the length of the whole message and the first six bytes are left out. A
    // message of length 9 therefore adds bytes 6, 7 and 8, as in "long 5 B9 07 64".
    bool SendLongMessage(uint16_t port, const uint8_t* message) override
    {
        std::string text = "long " + std::to_string(port);
        for (int i = 6; i < message[1]; ++i) {
            // Room for the space, two hex digits and the terminator.
            char byte[4];
            std::snprintf(byte, sizeof(byte), " %02X", message[i]);
            text += byte;
        }
        sent.push_back(text);
        return true;
    }
    // The patch is printed as unsigned hex so that a patch without a bank shows its raw bits, such
    // as 0xFFFFFF05.
    bool SendPatch(uint16_t port, uint8_t channel, int32_t patch, uint8_t forceBank) override
    {
        char text[64];
        std::snprintf(text, sizeof(text), "patch %u %u 0x%X force %u", port, channel,
                      static_cast<unsigned>(patch), forceBank);
        sent.push_back(text);
        return true;
    }
    std::vector<std::string> sent;
};

// Output ports with ids 3 ("Synth") and 5 ("Piano"), both open, and choosers that answer with
// the values set here (or are cancelled).
class CFakePorts : public IDevices
{
public:
    bool IsOpen(uint16_t id) const override { return id == 3 || id == 5; }
    // An unknown id gives 2, which equals GetCount() and so lies one past the last valid index.
    // The text test relies on this for port 7.
    int16_t FindIndex(uint16_t id) const override { return id == 3 ? 0 : id == 5 ? 1 : 2; }
    int16_t GetCount() const override { return 2; }
    char* GetName(uint16_t id, char* buffer) const override
    {
        std::strcpy(buffer, id == 3 ? "Synth" : id == 5 ? "Piano" : "None");
        return buffer;
    }
    bool ChoosePort(int, int, int16_t& port, int16_t) override { return Answer(port); }
    bool ChooseChannel(int, int, int16_t, int16_t& channel) override { return Answer(channel); }
    bool ChooseBank(int, int, int16_t, int16_t, int16_t& bank) override { return Answer(bank); }
    // A patch carries its bank in the upper bytes and needs all 32 bits, so it can't go through
    // Answer, which narrows to 16.
    bool ChoosePatch(int, int, int16_t, int16_t, int32_t& patch, int, bool) override
    {
        if (cancel)
            return false;
        patch = answer;
        return true;
    }
    bool ChooseOffset(int, int, int16_t, int16_t& value) override { return Answer(value); }
    bool ChooseValue(int, int, int16_t& value) override { return Answer(value); }

    bool cancel = false;
    int32_t answer = 0;

private:
    // Shared by the 16-bit choosers. When cancelled it returns false before writing, so the
    // caller's value stays as it was.
    bool Answer(int16_t& value) const
    {
        if (cancel)
            return false;
        value = static_cast<int16_t>(answer);
        return true;
    }
};

// Keeps registrations apart from the MIDI log, so a test can see that a patch was registered
// although nothing was sent.
class CRecordingRouting : public IPlaybackRouting
{
public:
    bool RegisterPatch(int16_t port, int16_t channel, int32_t patch) override
    {
        char text[48];
        std::snprintf(text, sizeof(text), "%d %d 0x%X", port, channel,
                      static_cast<unsigned>(patch));
        patches.push_back(text);
        return true;
    }
    bool RegisterDevice(int16_t port) override
    {
        devices.push_back(port);
        return true;
    }
    std::vector<std::string> patches;
    std::vector<int> devices;
};

// Remap port 5 channel 9, and a thru routing of its own.
class CFakePreferences : public IRoutingPreferences
{
public:
    // Port 5 is one of the two ports CFakePorts reports as open, which is why a track initialised
    // here takes it.
    int16_t GetRemapPort() const override { return 5; }
    int16_t GetRemapChannel() const override { return 9; }
    int16_t GetThruPort() const override { return port; }
    int16_t GetThruChannel() const override { return channel; }
    int32_t GetThruPatch() const override { return patch; }
    int16_t GetThruTranspose() const override { return transpose; }
    // Leaves the transposition alone; that has its own setter, so a test can tell whether both
    // were called.
    void SetThruRouting(int16_t newPort, int16_t newChannel, int32_t newPatch) override
    {
        port = newPort;
        channel = newChannel;
        patch = newPatch;
    }
    void SetThruTranspose(int16_t semitones) override { transpose = semitones; }
    // Hands out the buffer itself. There is no setter for the name, so CopyToThru has to write
    // through this pointer.
    char* GetThruName() override { return name; }

    int16_t port = 0;
    int16_t channel = 0;
    int32_t patch = -1;
    int16_t transpose = 0;
    char name[kThruNameSize] = {};
};

// A new pitched track (index 1) with every service replaced by a recording one.
class TrackRouting : public ::testing::Test
{
protected:
    // The services must be installed before Init, because Init reads the remap port and channel
    // through them. The patch log is cleared afterwards so that each test starts with an empty
    // one.
    TrackRouting() : m_record(3, 304)
    {
        SetMidi(&midi);
        SetOutputPorts(&ports);
        SetPlaybackRouting(&routing);
        SetRoutingPreferences(&preferences);
        Track().SetIndex(1);
        Track().Init(kTrackPitched, 0, 0x07C0);
        routing.patches.clear();
    }
    // The globals point at members of this fixture, so they are reset here, before those members
    // are destroyed.
    ~TrackRouting() override
    {
        SetMidi(nullptr);
        SetOutputPorts(nullptr);
        SetPlaybackRouting(nullptr);
        SetRoutingPreferences(nullptr);
    }
    // Views the bytes of the record buffer as a track; the buffer keeps ownership, so the
    // reference is valid as long as the fixture.
    CTrack& Track() { return reinterpret_cast<CTrack&>(m_record.Item()); }

    CRecordingMidi midi;
    CFakePorts ports;
    CRecordingRouting routing;
    CFakePreferences preferences;

private:
    TRecordBuffer m_record;
};

using TStrings = std::vector<std::string>;

} // namespace

// Port 5 is open, so the remap routing is taken for all eight voices, and taking it sends no MIDI.
TEST_F(TrackRouting, NewTrackTakesTheOpenRemapPortAndChannel)
{
    for (int v = 0; v < kTrackVoices; ++v) {
        EXPECT_EQ(Track().GetPort(v), 5);
        EXPECT_EQ(Track().GetChannel(v), 9);
    }
    EXPECT_TRUE(midi.sent.empty());
}

// Both -1 and -128 have the sign bit set and read voice 0, while voice 3 keeps a channel of its
// own. A port of -1 reads back as 0.
TEST_F(TrackRouting, VoiceWithTheSignBitReadsVoiceZero)
{
    Track().SetChannel(0, 4);
    Track().SetChannel(3, 7);
    EXPECT_EQ(Track().GetChannel(-1), 4);
    EXPECT_EQ(Track().GetChannel(-128), 4);
    EXPECT_EQ(Track().GetChannel(3), 7);
    Track().SetPort(2, -1);
    EXPECT_EQ(Track().GetPort(2), 0);
}

// Setting with voice -1 reaches the other voices too, which is checked by reading voice 6. One
// message goes out, not one per voice, since all share port 5 and channel 9.
TEST_F(TrackRouting, VolumeAndPanSendControllers)
{
    struct Case
    {
        const char* what;
        bool volume;
        int value;
        bool send;
        int stored;
        TStrings sent;
    };
    // Status B9 is a controller on channel 9, with 07 for volume and 0A for pan. Pan is sent with
    // 64 added, so -64 becomes 00 and 0 becomes 40, but it is stored signed. A volume of 0 is
    // stored as -1 and sends nothing.
    const Case kCases[] = {
        {"volume 0 is none", true, 0, true, -1, {}},
        {"volume -1", true, -1, true, -1, {}},
        {"volume not sent", true, 90, false, 90, {}},
        {"volume sent", true, 100, true, 100, {"long 5 B9 07 64"}},
        {"pan sent", false, -64, true, -64, {"long 5 B9 0A 00"}},
        {"pan centre", false, 0, true, 0, {"long 5 B9 0A 40"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        midi.sent.clear();
        if (c.volume)
            Track().SetVolume(-1, c.value, c.send);
        else
            Track().SetPan(-1, c.value, c.send);
        EXPECT_EQ(c.volume ? Track().GetVolume(6) : Track().GetPan(6), c.stored);
        EXPECT_EQ(midi.sent, c.sent);
    }
}

// The low byte of a patch is the program and the bytes above it are the bank. Setting program 5 on
// the unset patch -1 replaces just that byte and gives 0xFFFFFF05, whose bank still reads as -1.
TEST_F(TrackRouting, ProgramKeepsOrClearsTheBank)
{
    Track().SetProgram(2, 5, false);
    EXPECT_EQ(Track().GetPatch(2), int32_t(0xFFFFFF05));
    EXPECT_EQ(Track().GetProgram(2), 5);
    EXPECT_EQ(Track().GetBankNumber(2), -1);
    // Bank 130 is 1 * 128 + 2, so the two top bytes become 01 and 02 and the byte above the
    // program becomes 0. A bank change is sent with force 1, the program change below with force
    // 0.
    Track().SetBankNumber(2, 130, true);
    EXPECT_EQ(Track().GetPatch(2), 0x01020005);
    EXPECT_EQ(Track().GetBankNumber(2), 130);
    EXPECT_EQ(midi.sent, TStrings{"patch 5 9 0x1020005 force 1"});
    Track().SetProgram(2, 7, true);
    EXPECT_EQ(Track().GetPatch(2), 0x01020007);
    EXPECT_EQ(midi.sent.back(), "patch 5 9 0x1020007 force 0");
    // Program -1 clears the whole patch, bank included. The list below shows that this last step
    // registers nothing.
    Track().SetProgram(2, -1, false);
    EXPECT_EQ(Track().GetPatch(2), -1);
    EXPECT_EQ(routing.patches, (TStrings{"5 9 0xFFFFFF05", "5 9 0x1020005", "5 9 0x1020007"}));
}

// Voice -1 stores the patch in all voices but registers and sends it once. Setting -1 on voice 0
// afterwards sends nothing, even with sending asked for.
TEST_F(TrackRouting, PatchIsRegisteredAndSentWithItsBank)
{
    Track().SetPatch(-1, 0x0105, true);
    for (int v = 0; v < kTrackVoices; ++v)
        EXPECT_EQ(Track().GetPatch(v), 0x0105);
    EXPECT_EQ(routing.patches, TStrings{"5 9 0x105"});
    EXPECT_EQ(midi.sent, TStrings{"patch 5 9 0x105 force 1"});
    midi.sent.clear();
    Track().SetPatch(0, -1, true);
    EXPECT_TRUE(midi.sent.empty());
}

TEST_F(TrackRouting, SendPatchesSendsEachRoutingOnce)
{
    // Voices 0 and 1 share port, channel and patch; voice 2 has none; voice 3 differs by channel.
    Track().SetPatch(0, 10, false);
    Track().SetPatch(1, 10, false);
    Track().SetPatch(3, 10, false);
    Track().SetChannel(3, 2);
    // Voices 4 to 7 still have patch -1 and are skipped like voice 2. Voice 1 repeats the routing
    // of voice 0, so eight voices give two messages.
    Track().SendPatches();
    EXPECT_EQ(midi.sent, (TStrings{"patch 5 9 0xA force 0", "patch 5 2 0xA force 0"}));
}

// The sounding pitch is 60 - 2 for the transposed display + 12 for the voice = 70, or 0x46. The
// note is ended by a second note-on with velocity 0, which MIDI treats as a note-off.
TEST_F(TrackRouting, PlayNoteSoundsTheWrittenPitchThroughTheVoice)
{
    Track().SetTransposition(2);
    Track().Rec().trackFlags |= kTrackTransposed;
    Track().SetTranspose(1, 12);
    Track().PlayNote(60, 100, 1, true);
    EXPECT_EQ(midi.sent, (TStrings{"short 5 99 46 64", "short 5 99 46 00"}));
}

TEST_F(TrackRouting, ThruCopyGoesBothWays)
{
    Track().SetPort(0, 3);
    Track().SetChannel(0, 4);
    Track().SetPatch(0, 20, false);
    Track().SetTransposition(-3);
    Track().Rec().trackFlags |= kTrackTransposed;
    // The result says whether the thru routing changed. The track's transposition of -3 arrives as
    // +3, because the thru copy turns written pitches into sounding ones.
    EXPECT_TRUE(Track().CopyToThru(0));
    EXPECT_EQ(preferences.port, 3);
    EXPECT_EQ(preferences.channel, 4);
    EXPECT_EQ(preferences.patch, 20);
    EXPECT_EQ(preferences.transpose, 3);
    EXPECT_STREQ(preferences.name, "Synth");
    // The same routing again: nothing changes but the name.
    std::strcpy(preferences.name, "old");
    // Set to a value the copy would overwrite, so that its staying 0 shows the transposition was
    // not written again.
    preferences.transpose = 0;
    EXPECT_FALSE(Track().CopyToThru(0));
    EXPECT_EQ(preferences.transpose, 0);
    EXPECT_STREQ(preferences.name, "Synth");

    // Voice 0 already equals the thru routing, so nothing changes and the result is false; voice 4
    // differs and takes port, channel and patch.
    EXPECT_FALSE(Track().CopyFromThru(0));
    EXPECT_TRUE(Track().CopyFromThru(4));
    EXPECT_EQ(Track().GetPort(4), 3);
    EXPECT_EQ(Track().GetChannel(4), 4);
    EXPECT_EQ(Track().GetPatch(4), 20);
    EXPECT_TRUE(midi.sent.empty());
}

// Without per-voice routing a port chosen for voice 5 also goes to voices 6 and 7, while 0 to 4
// keep port 5. With the flag set, choosing for voice 6 leaves voice 7 alone. A cancelled choice
// registers no device.
TEST_F(TrackRouting, ChosenPortGoesToLaterVoicesUnlessPerVoice)
{
    ports.answer = 3;
    EXPECT_TRUE(Track().ChoosePort(0, 0, 5));
    for (int v = 0; v < kTrackVoices; ++v)
        EXPECT_EQ(Track().GetPort(v), v < 5 ? 5 : 3) << v;
    EXPECT_EQ(routing.devices, std::vector<int>{3});

    Track().Rec().trackFlags |= kTrackPerVoice;
    ports.answer = 5;
    EXPECT_TRUE(Track().ChoosePort(0, 0, 6));
    EXPECT_EQ(Track().GetPort(6), 5);
    EXPECT_EQ(Track().GetPort(7), 3);

    ports.cancel = true;
    EXPECT_FALSE(Track().ChoosePort(0, 0, 0));
    EXPECT_EQ(routing.devices, (std::vector<int>{3, 5}));
}

// A chooser returns true when it took a new value; otherwise the record must stay the same byte
// for byte. Volume differs: answering with the stored -1 still counts as a change.
TEST_F(TrackRouting, ChoosersChangeOnlyOnANewValue)
{
    struct Case
    {
        const char* what;
        bool (CTrack::*choose)(int, int, int);
        int32_t answer;
        bool cancel;
        bool changed;
    };
    const Case kCases[] = {
        {"channel cancelled", &CTrack::ChooseChannel, 3, true, false},
        {"same channel", &CTrack::ChooseChannel, 9, false, false},
        {"new channel", &CTrack::ChooseChannel, 3, false, true},
        {"same bank", &CTrack::ChooseBank, -1, false, false},
        {"new bank", &CTrack::ChooseBank, 2, false, true},
        {"same patch", &CTrack::ChoosePatch, -1, false, false},
        {"new patch", &CTrack::ChoosePatch, 33, false, true},
        {"same pan", &CTrack::ChoosePan, 0, false, false},
        {"new pan", &CTrack::ChoosePan, 10, false, true},
        {"volume cancelled", &CTrack::ChooseVolume, 80, true, false},
        {"same volume still counts", &CTrack::ChooseVolume, -1, false, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // A fresh record per case keeps one case's new value from becoming the next one's old
        // value. Init gives it channel 9 and no patch, which the "same" cases answer with.
        TRecordBuffer record(3, 304);
        CTrack& track = reinterpret_cast<CTrack&>(record.Item());
        track.Init(kTrackPitched, 0, 0x07C0);
        const auto before = record.bytes;
        ports.answer = c.answer;
        ports.cancel = c.cancel;
        EXPECT_EQ((track.*c.choose)(0, 0, 0), c.changed);
        if (!c.changed) {
            EXPECT_EQ(record.bytes, before);
        }
    }
}

// The first choice for voice 2 also reaches voice 7. Once routing is per voice, the second changes
// voice 2 and leaves voice 7 at channel 3.
TEST_F(TrackRouting, ChosenChannelFollowsPerVoiceRouting)
{
    ports.answer = 3;
    EXPECT_TRUE(Track().ChooseChannel(0, 0, 2));
    EXPECT_EQ(Track().GetChannel(7), 3);
    Track().Rec().trackFlags |= kTrackPerVoice;
    ports.answer = 11;
    EXPECT_TRUE(Track().ChooseChannel(0, 0, 2));
    EXPECT_EQ(Track().GetChannel(2), 11);
    EXPECT_EQ(Track().GetChannel(7), 3);
}

TEST_F(TrackRouting, TrackWindowTexts)
{
    char text[80];
    EXPECT_TRUE(Track().FormatPort(0, text));
    // The number shown is the port's index plus one: id 5 has index 1 and so appears as 2.
    EXPECT_STREQ(text, "2 - Piano");
    Track().SetPort(1, 7); // not in the output port list
    EXPECT_FALSE(Track().FormatPort(1, text));
    EXPECT_STREQ(text, "None");
    std::strcpy(text, "kept");
    // A port missing from the list makes this fail without touching the buffer, unlike FormatPort,
    // which still writes a name.
    EXPECT_FALSE(Track().FormatPortChannel(1, text, sizeof(text)));
    EXPECT_STREQ(text, "kept");
    EXPECT_FALSE(Track().FormatPortChannel(0, text, sizeof(text))); // no instrument named
    EXPECT_STREQ(text, "2 - ");

    EXPECT_TRUE(Track().FormatBank(0, text, sizeof(text)));
    EXPECT_STREQ(text, "None");
    Track().SetBankNumber(0, 3, false);
    // No bank gives true and "None", whereas a bank number gives false and the bare number as
    // text.
    EXPECT_FALSE(Track().FormatBank(0, text, sizeof(text)));
    EXPECT_STREQ(text, "3");

    EXPECT_TRUE(Track().FormatPatchName(2, text));
    EXPECT_STREQ(text, "None");
    Track().FormatVolume(0, text);
    EXPECT_STREQ(text, "-");
    Track().SetVolume(0, 99, false);
    Track().FormatVolume(0, text);
    EXPECT_STREQ(text, "99");
    // The text shows the signed stored value, not the 52 (-12 + 64) that would go out as a
    // controller.
    Track().SetPan(0, -12, false);
    Track().FormatPan(0, text);
    EXPECT_STREQ(text, "-12");
}
