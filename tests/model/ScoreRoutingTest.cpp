// The score's playback routing: port and patch records, the names shown for ports, and finding
// the ports of a loaded score again on this machine.
#include "ScoreFixture.h"

#include "model/DeviceArray.h"
#include "model/Devices.h"
#include "model/Midi.h"
#include "model/PatchArray.h"
#include "model/RoutingPreferences.h"
#include "notation/Expression.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A port list of records given by the test; `open` says which of them have a device open.
class CFakePortList : public IDevices
{
public:
    // The record starts zeroed and at most kPortNameSize - 1 characters are copied, so the name is
    // always ended. The default mask of 0xFFFF gives the port all sixteen channels.
    void Add(uint16_t id, const char* name, bool isOpen, uint16_t channelMask = 0xFFFF)
    {
        TPortRecord record = {};
        record.id = id;
        record.handle = isOpen ? 1 : 0;
        record.channelMask = channelMask;
        std::strncpy(record.name, name, kPortNameSize - 1);
        records.push_back(record);
    }

    // An id without a record counts as not open.
    bool IsOpen(uint16_t id) const override
    {
        const TPortRecord* record = Lookup(id);
        return record && record->handle != 0;
    }
    int16_t FindIndex(uint16_t id) const override
    {
        for (std::size_t i = 0; i < records.size(); ++i)
            if (records[i].id == id)
                return int16_t(i);
        // A missing id gives the count, one past the last index, and not a negative number.
        return GetCount();
    }
    int16_t GetCount() const override { return int16_t(records.size()); }
    char* GetName(uint16_t id, char* buffer) const override
    {
        const TPortRecord* record = Lookup(id);
        // An unknown id is named "None". The buffer's size is not passed, so the caller must
        // provide room for a full port name.
        std::strcpy(buffer, record ? record->name : "None");
        return buffer;
    }
    // Returns the first record with the id, or null. The pointer leads into the vector, so adding
    // a record can make it invalid.
    const TPortRecord* Lookup(uint16_t id) const override
    {
        for (const TPortRecord& record : records)
            if (record.id == id)
                return &record;
        return nullptr;
    }
    uint16_t GetIdAt(int index) const override
    {
        // An index outside the list gives id 0.
        return index >= 0 && index < GetCount() ? records[std::size_t(index)].id : 0;
    }
    // Returns the id of the first port with exactly this name, not its index, or -1 when there is
    // none.
    int16_t FindByName(const char* name) const override
    {
        for (const TPortRecord& record : records)
            if (std::strcmp(record.name, name) == 0)
                return int16_t(record.id);
        return -1;
    }
    bool HasChannel(uint16_t id, int channel) const override
    {
        const TPortRecord* record = Lookup(id);
        // Channel 0 is the mask's highest bit. With the mask 0xF000, channel 3 tests 0x1000 and is
        // there, while channel 4 tests 0x0800 and is not.
        return record && (record->channelMask & (0x8000u >> channel)) != 0;
    }

    std::vector<TPortRecord> records;
};

class CRoutingPatchLog : public IMidi
{
public:
    bool SendPatch(uint16_t port, uint8_t channel, int32_t patch, uint8_t) override
    {
        // Logs each call as port/channel/patch, so a test can compare the order and contents of
        // all sends as plain strings.
        sent.push_back(std::to_string(port) + "/" + std::to_string(channel) + "/" +
                       std::to_string(patch));
        return true;
    }
    std::vector<std::string> sent;
};

class CRemapPreferences : public IRoutingPreferences
{
public:
    bool GetRemapUnknown() const override { return remap; }
    int16_t GetRemapPort() const override { return remapPort; }
    int16_t GetRemapChannel() const override { return remapChannel; }
    int16_t GetThruPort() const override { return thruPort; }
    // Keeps the port alone, since that is the part of the routing the tests look at.
    void SetThruRouting(int16_t port, int16_t, int32_t) override { thruPort = port; }

    bool remap = false;
    int16_t remapPort = 0;
    int16_t remapChannel = 0;
    int16_t thruPort = 0;
};

// A three-track score with the machine's device list, output ports, engine and preferences
// replaced by the test's.
class ScoreRouting : public ::testing::Test
{
protected:
    ScoreRouting() : m_score(TScoreShape{3, 2, 4, 4, 4, 4})
    {
        // The members, the score among them, are complete before this body runs, so the score is
        // built before the test's lists are installed.
        SetDeviceList(&devices);
        SetOutputPorts(&outputs);
        SetMidi(&midi);
        SetRoutingPreferences(&preferences);
        ClearRecordedMessageBoxes();
    }
    ~ScoreRouting() override
    {
        // A destructor's body runs before the members are destroyed, so the globals let go of
        // these objects while they still exist.
        SetDeviceList(nullptr);
        SetOutputPorts(nullptr);
        SetMidi(nullptr);
        SetRoutingPreferences(nullptr);
    }

    CScore& Score() { return m_score.Score(); }
    CTrack& Track(int t) { return m_score.Track(t); }
    CTrkBar& TrkBar(int t, int b) { return m_score.TrkBar(t, b); }

    // The score's stored port records, as a score read from a file has them.
    void AddStoredPort(uint16_t id, const char* name)
    {
        TPortRecord record = {};
        record.id = id;
        std::strncpy(record.name, name, kPortNameSize - 1);
        ASSERT_NE(Score().GetDeviceArray()->Add(&record), nullptr);
    }
    void SetTrackPort(int t, int16_t port)
    {
        // A voice of -1 addresses all the track's voices. The channel is set to the track's
        // number, which lets the patch log tell the tracks apart.
        Track(t).SetPort(-1, port);
        Track(t).SetChannel(-1, t);
    }
    std::vector<std::string> MessageIds() const
    {
        std::vector<std::string> texts;
        for (const TRecordedMessageBox& box : GetRecordedMessageBoxes())
            texts.push_back(box.text.substr(0, 40));
        return texts;
    }
    TPatchRecord Patch(int i)
    {
        TPatchRecord record;
        // Copies the record out of the array's raw bytes, so the result stays valid when the array
        // changes. The index must lie below the array's count.
        std::memcpy(&record, Score().GetPatchArray()->GetAt(int16_t(i)), sizeof record);
        return record;
    }

    CFakePortList devices;
    CFakePortList outputs;
    CRoutingPatchLog midi;
    CRemapPreferences preferences;

private:
    // Declared after the test's lists and preferences, so the score is destroyed before them.
    CTestScore m_score;
};

const std::string kUnknownText = "There are MIDI devices in this file that do not exist in the "
                                 "current MIDI setup.";
const std::string kUnavailableText = "There are MIDI devices in this file that are unavailable.";

bool Shown(const std::string& text)
{
    for (const TRecordedMessageBox& box : GetRecordedMessageBoxes())
        if (box.text.rfind(text, 0) == 0)
            return true;
    return false;
}

} // namespace

TEST_F(ScoreRouting, PortsFoundByNameAndMissingPortsMovedToTheFirstOutput)
{
    devices.Add(5, "Port Two", true);
    outputs.Add(5, "Port Two", true);
    // Stored port 2 has the name of the port that is id 5 here; stored port 3 has no namesake and
    // must end on the first output, which is also 5.
    AddStoredPort(2, "Port Two");
    AddStoredPort(3, "Port Three");
    SetTrackPort(0, 2);
    SetTrackPort(1, 3);
    SetTrackPort(2, 2);
    // One voice differs from the rest of its track, so the ports have to be mapped voice by voice.
    Track(2).SetPort(4, 3);

    Score().MapPortsAfterLoad();
    Score().CheckPorts();

    for (int v = 0; v < kTrackVoices; ++v) {
        EXPECT_EQ(Track(0).GetPort(v), 5);
        EXPECT_EQ(Track(1).GetPort(v), 5);
        EXPECT_EQ(Track(2).GetPort(v), 5);
    }
    EXPECT_TRUE(GetRecordedMessageBoxes().empty());
    EXPECT_EQ(Score().GetDeviceArray()->GetCount(), 2);
}

TEST_F(ScoreRouting, AVoiceIsMovedOnceEvenWhenItsNewIdIsAnotherStoredId)
{
    // Stored port 2 is now id 5 here, stored port 5 is now id 7: the voices of 2 end on 5 and
    // those of 5 on 7, whatever the order of the records.
    devices.Add(5, "Alpha", true);
    devices.Add(7, "Beta", true);
    AddStoredPort(2, "Alpha");
    AddStoredPort(5, "Beta");
    SetTrackPort(0, 2);
    SetTrackPort(1, 5);
    preferences.thruPort = 2;
    outputs.Add(5, "Alpha", true);

    // Mapping the records one after another over the voices would carry track 0 from 2 to 5 and
    // then on to 7. The stored records must take the new ids as well.
    Score().MapPortsAfterLoad();

    EXPECT_EQ(Track(0).GetPort(0), 5);
    EXPECT_EQ(Track(1).GetPort(0), 7);
    EXPECT_EQ(preferences.thruPort, 5);
    EXPECT_EQ(reinterpret_cast<TPortRecord*>(Score().GetDeviceArray()->GetAt(0))->id, 5);
    EXPECT_EQ(reinterpret_cast<TPortRecord*>(Score().GetDeviceArray()->GetAt(1))->id, 7);
}

TEST_F(ScoreRouting, ThruPortFollowsOnlyToAnOpenOutput)
{
    devices.Add(5, "Alpha", true);
    AddStoredPort(2, "Alpha");
    preferences.thruPort = 2;
    // The name is found on this machine, but its output is closed, so the thru port keeps the
    // value 2.
    outputs.Add(5, "Alpha", false);

    Score().MapPortsAfterLoad();

    EXPECT_EQ(preferences.thruPort, 2);
}

TEST_F(ScoreRouting, UnknownPortsReportedOnceAndEveryTrackStillGetsItsPatches)
{
    outputs.Add(4, "Closed", false);
    // Two tracks use an id that no output has, and the third uses a closed output, so several
    // voices give cause for a message while one box is expected.
    SetTrackPort(0, 9);
    SetTrackPort(1, 9);
    SetTrackPort(2, 4);
    for (int t = 0; t < 3; ++t)
        Track(t).SetProgram(-1, 10 + t, false);

    Score().CheckPorts();

    EXPECT_EQ(GetRecordedMessageBoxes().size(), 1u);
    EXPECT_TRUE(Shown(kUnknownText));
    // Programs 10, 11 and 12 are sent as the program minus 256: -246, -245 and -244. Ports that
    // are unknown or closed still get their sends.
    const std::vector<std::string> expected = {"9/0/-246", "9/1/-245", "4/2/-244"};
    EXPECT_EQ(midi.sent, expected);
    EXPECT_EQ(Track(0).GetPort(3), 9);
}

TEST_F(ScoreRouting, UnavailablePortReportedOnceAndVoicesKeepIt)
{
    outputs.Add(4, "Closed", false);
    // An open output is available, and the voices must nevertheless stay on the closed port 4.
    outputs.Add(6, "Open", true);
    for (int t = 0; t < 3; ++t)
        SetTrackPort(t, 4);

    Score().CheckPorts();

    EXPECT_EQ(GetRecordedMessageBoxes().size(), 1u);
    EXPECT_TRUE(Shown(kUnavailableText));
    EXPECT_EQ(Track(2).GetPort(7), 4);
}

TEST_F(ScoreRouting, RemapMovesUnknownPortsAndChannelsThePortLacks)
{
    outputs.Add(6, "Four channels", true, 0xF000); // channels 0-3
    preferences.remap = true;
    preferences.remapPort = 6;
    preferences.remapChannel = 2;
    SetTrackPort(0, 9); // channel 0: served
    SetTrackPort(1, 9); // channel 1: served
    SetTrackPort(2, 9);
    // Replaces the channel 2 set just above. Channel 12 is not in the mask 0xF000, so the voices
    // get the preferred channel 2, while channels 0 and 1 are kept on the new port.
    Track(2).SetChannel(-1, 12);

    Score().CheckPorts();

    EXPECT_EQ(Track(0).GetPort(0), 6);
    EXPECT_EQ(Track(0).GetChannel(0), 0);
    EXPECT_EQ(Track(1).GetChannel(5), 1);
    EXPECT_EQ(Track(2).GetPort(7), 6);
    EXPECT_EQ(Track(2).GetChannel(7), 2);
    EXPECT_TRUE(GetRecordedMessageBoxes().empty());
}

TEST_F(ScoreRouting, PortNames)
{
    devices.Add(1, "Synth", true);
    devices.Add(2, "Away", false);
    // The stored names differ from the machine's, so the text alone shows which source was used.
    AddStoredPort(2, "Stored Away");
    AddStoredPort(1, "Stored Synth");
    struct Case
    {
        int16_t port;
        int16_t channel;
        const char* text;
        bool fromScore;
    };
    const Case kCases[] = {
        {1, -1, "Synth", false},       // open here: the machine's name
        {1, 3, "Synth-4", false},      //
        {2, 3, "Stored Away-4", true}, // not open, with a record: the stored name
        {2, -1, "Stored Away", true},  //
        {8, 3, "None-4", false},       // not open, no record
        {-1, -1, "None", false},       // no port
    };
    for (const Case& c : kCases) {
        char buffer[64] = {};
        // The result is true when the name came from the score's own record. Channels are shown
        // counted from 1, so channel 3 adds "-4"; a channel of -1 adds nothing.
        EXPECT_EQ(Score().GetPortName(c.port, c.channel, buffer), c.fromScore) << c.port;
        EXPECT_STREQ(buffer, c.text);
    }
}

TEST_F(ScoreRouting, RegisteredDevicesAreOpenPortsOnce)
{
    devices.Add(1, "Synth", true);
    devices.Add(2, "Away", false);
    EXPECT_TRUE(Score().RegisterDevice(1));
    // Registering an open port again succeeds without a second record. The closed port 2 and the
    // unknown port 7 also return true but add nothing, which leaves a count of 1.
    EXPECT_TRUE(Score().RegisterDevice(1));
    EXPECT_TRUE(Score().RegisterDevice(2));
    EXPECT_TRUE(Score().RegisterDevice(7));
    ASSERT_EQ(Score().GetDeviceArray()->GetCount(), 1);
    EXPECT_STREQ(reinterpret_cast<TPortRecord*>(Score().GetDeviceArray()->GetAt(0))->name, "Synth");
}

TEST_F(ScoreRouting, RebuildKeepsOneRecordPerSharedPatchAndOnePerBankedUse)
{
    devices.Add(1, "Synth", true);
    for (int t = 0; t < 3; ++t) {
        Track(t).SetPort(-1, 1);
        Track(t).SetChannel(-1, 0);
    }
    Track(0).SetProgram(-1, 5, false);
    Track(1).SetProgram(-1, 5, false);
    // Takes one voice of track 1 to another channel, so program 5 is in use on channels 0 and 3
    // and needs two records, though tracks 0 and 1 share the first.
    Track(1).SetChannel(2, 3);
    Track(2).SetProgram(-1, 130, false);     // beyond the programs: never recorded
    Track(2).SetPatch(0, 0x00010007, false); // bank 1, program 7
    // The same banked patch on the same port and channel as voice 0; banked uses are not merged,
    // so this gives a record of its own.
    Track(2).SetPatch(1, 0x00010007, false);

    // A patch change in the last bar of track 1, voice 2 (port 1, channel 3).
    CBarItem* item = TrkBar(1, 1).InsertNewItem(CExpression::kKind, 0);
    ASSERT_NE(item, nullptr);
    auto& expression = static_cast<CExpression&>(*item);
    // The low byte 0x21 is the program, and the bytes above it are all ones, the same form in
    // which plain programs are sent.
    expression.InitPlayback(kExprPlayPatch, 0xFFFFFF21);
    // Voice 2 of this track plays on channel 3, and the record made for the patch change must take
    // that channel.
    expression.SetVoice(2);

    Score().RebuildRouting();

    EXPECT_EQ(Score().GetDeviceArray()->GetCount(), 1);
    // program 5 on channel 0 and on channel 3, two banked uses, the patch change
    ASSERT_EQ(Score().GetPatchArray()->GetCount(), 5);
    struct Expected
    {
        int16_t patch;
        uint8_t channel;
        unsigned char lastByte;
    };
    // The records come in the order plain programs, banked uses, patch changes. A banked use has
    // -1 as its patch number, and its program 7 is found in the last data byte.
    const Expected kExpected[] = {{5, 0, 5}, {5, 3, 5}, {-1, 0, 7}, {-1, 0, 7}, {0x21, 3, 0x21}};
    for (int i = 0; i < 5; ++i) {
        const TPatchRecord record = Patch(i);
        EXPECT_EQ(record.patch, kExpected[i].patch) << i;
        EXPECT_EQ(record.channel, kExpected[i].channel) << i;
        EXPECT_EQ(record.dataLength, 4) << i;
        EXPECT_EQ(record.data[3], kExpected[i].lastByte) << i;
        EXPECT_EQ(record.inUse, 1) << i;
        EXPECT_EQ(record.port, 1) << i;
    }
}
