// The device list and the port lists: look-ups, loading from and saving to the settings.
#include "MidiFixture.h"

#include "foundation/Profile.h"

#include <cstring>

// Checks how the port lists are filled at engine start from device names in the settings, and how
// they are searched, saved and emptied. The installed devices and the saved names must be in place
// before StartEngine, which matches one against the other and opens the ports. A port id is the
// device's number, outputs first and inputs after them, whereas an index is a place in the list,
// so the two part ways once a saved name is dropped or reordered.
class PortListTest : public MidiFixture
{
protected:
    // Stores the names under the keys "0", "1" and so on, with their count in MaxOutPort, the same
    // layout SaveToProfile is checked against.
    static void SaveOutputs(std::vector<const char*> names)
    {
        WriteProfileIntValue("MIDI Output Devices", "MaxOutPort", int32_t(names.size()));
        for (size_t i = 0; i < names.size(); ++i)
            WriteProfileText("MIDI Output Devices", std::to_string(i).c_str(), names[i]);
    }
};

TEST_F(PortListTest, SavedNamesThatAreNotInstalledAreDropped)
{
    CRecordingMidiBackend* devices = InstallDevices({"C", "B"}, {});
    SaveOutputs({"A", "B"});
    StartEngine();
    ASSERT_EQ(gMidiOutPorts.GetCount(), 1);
    char name[40];
    EXPECT_STREQ(gMidiOutPorts.GetName(gMidiOutPorts.GetIdAt(0), name), "B");
    // B is the only entry, at index 0, but keeps id 1 because it is the second installed device.
    EXPECT_TRUE(gMidiOutPorts.IsOpen(1));
    EXPECT_FALSE(devices->IsOutputOpen(0));
    EXPECT_TRUE(devices->IsOutputOpen(1));
}

TEST_F(PortListTest, WithNoSavedPortInstalledTheFirstDeviceBecomesDefaultAndThru)
{
    struct Case
    {
        std::vector<const char*> saved;
    };
    const Case kCases[] = {{{}}, {{"A"}}, {{"", "Gone"}}};
    for (const Case& c : kCases) {
        CRecordingMidiBackend* devices = InstallDevices({"First", "Second"}, {"In 1", "In 2"});
        SaveOutputs(c.saved);
        // Both preferences start on the second device, so the 0 expected below can only come from
        // the start-up fallback.
        gMidiPreferences.defaultOutputPort = 1;
        gMidiPreferences.thruPort = 1;
        StartEngine();
        ASSERT_EQ(gMidiOutPorts.GetCount(), 1);
        EXPECT_EQ(gMidiOutPorts.GetIdAt(0), 0);
        EXPECT_TRUE(devices->IsOutputOpen(0));
        EXPECT_EQ(gMidiPreferences.defaultOutputPort, 0);
        EXPECT_EQ(gMidiPreferences.thruPort, 0);
        ASSERT_EQ(gMidiInPorts.GetCount(), 1);
        EXPECT_EQ(gMidiInPorts.GetIdAt(0), 2) << "input ids follow the outputs";
        EXPECT_TRUE(devices->IsInputStarted(0));
        // Every case needs a fresh engine. SetUp has to follow, because the test framework calls
        // TearDown once more when the body ends.
        TearDown();
        SetUp();
    }
}

TEST_F(PortListTest, PortThatWillNotOpenStaysListedClosed)
{
    CRecordingMidiBackend* devices = InstallDevices({"A", "B"}, {});
    // The refusal must be set before StartEngine, since ports are opened there.
    devices->SetOutputRefused(1, true);
    SaveOutputs({"B"});
    StartEngine();
    ASSERT_EQ(gMidiOutPorts.GetCount(), 1);
    EXPECT_FALSE(gMidiOutPorts.IsOpen(1));
    EXPECT_TRUE(gMidi->SendShortMessage(1, 0x90, 60, 1)) << "a closed port drops quietly";
    EXPECT_TRUE(devices->TakeSent().empty());
}

TEST_F(PortListTest, NamesMatchExactlyIncludingCase)
{
    InstallDevices({"Synth", "synth B"}, {});
    // A match that ignored case would list both names and put id 0 first.
    SaveOutputs({"SYNTH", "synth B"});
    StartEngine();
    ASSERT_EQ(gMidiOutPorts.GetCount(), 1);
    EXPECT_EQ(gMidiOutPorts.GetIdAt(0), 1);
}

TEST_F(PortListTest, SaveWritesCountAndNamesInListOrder)
{
    InstallDevices({"A", "B", "C"}, {});
    // The saved order is the reverse of the device order, which shows that the list follows the
    // settings: C with id 2, then A with id 0.
    SaveOutputs({"C", "A"});
    StartEngine();
    ASSERT_EQ(gMidiOutPorts.GetCount(), 2);
    gMidiOutPorts.SaveToProfile();
    EXPECT_EQ(ReadProfileIntValue("MIDI Output Devices", "MaxOutPort", -1), 2);
    char name[32] = "";
    ReadProfileText("MIDI Output Devices", "0", name);
    EXPECT_STREQ(name, "C");
    ReadProfileText("MIDI Output Devices", "1", name);
    EXPECT_STREQ(name, "A");
}

TEST_F(PortListTest, RemoveAllClosesTheDevices)
{
    CRecordingMidiBackend* devices = InstallDevices({"A"}, {"In"});
    StartEngine();
    ASSERT_TRUE(devices->IsOutputOpen(0));
    gMidiOutPorts.RemoveAll();
    gMidiInPorts.RemoveAll();
    EXPECT_FALSE(devices->IsOutputOpen(0));
    EXPECT_FALSE(devices->IsInputStarted(0));
    // A handle of 0 means the port is closed.
    EXPECT_EQ(gMidiDevices->GetHandle(0), 0);
}

TEST_F(PortListTest, NoInputDeviceAtAllNeedsNoNotice)
{
    InstallDevices({"A"}, {});
    StartEngine();
    EXPECT_EQ(gMidiInPorts.GetCount(), 0);
    EXPECT_FALSE(gMidiInPorts.NeedsNoPortNotice());
    EXPECT_FALSE(gMidiOutPorts.NeedsNoPortNotice());
}

TEST(Devices, LookupsByIdAnswerQuietlyForUnknownPorts)
{
    CDevices list;
    TPortRecord synth = MakePortRecord(4, kPortOutput, "Synth");
    synth.handle = 77;
    list.Add(synth);
    TPortRecord drums = MakePortRecord(9, kPortOutput, "Drums");
    drums.channelMask = 0x0001; // channel 16 only
    list.Add(drums);
    TPortRecord mute = MakePortRecord(12, kPortOutput, "Mute");
    mute.channelMask = 0;
    list.Add(mute);

    struct Case
    {
        uint16_t id;
        int16_t channel;
        const char* nameAndChannel;
        int16_t index;
        int32_t handle;
    };
    // Channels are zero-based in calls and one-based in names, so 9 gives "Synth-10", and -1
    // leaves the suffix out. The unknown id 33 gets index 0, the same answer as the first port, so
    // only Lookup tells them apart.
    const Case kCases[] = {
        {4, 9, "Synth-10", 0, 77}, {4, -1, "Synth", 0, 77}, {4, 0, "Synth-1", 0, 77},
        {9, 15, "Drums-16", 1, 0}, {33, -1, "None", 0, 0},  {33, 2, "None-3", 0, 0},
    };
    for (const Case& c : kCases) {
        char buffer[40];
        EXPECT_STREQ(list.GetNameAndChannel(c.id, c.channel, buffer), c.nameAndChannel);
        EXPECT_EQ(list.FindIndex(c.id), c.index);
        EXPECT_EQ(list.GetHandle(c.id), c.handle);
        EXPECT_EQ(list.IsOpen(c.id), c.handle != 0);
    }
    EXPECT_EQ(list.GetIdAt(1), 9);
    // An index past the end also yields 0, which can be a real port id, so compare with GetCount
    // first.
    EXPECT_EQ(list.GetIdAt(3), 0);
    // Both Synth and Drums take channel 15; the earlier one in the list wins.
    EXPECT_EQ(list.FindPortForChannel(15), 4);
    EXPECT_EQ(list.FindPortForChannel(0), 4);
    EXPECT_TRUE(list.HasChannel(9, 15));
    EXPECT_FALSE(list.HasChannel(9, 14));
    EXPECT_FALSE(list.HasChannel(12, 0));
    EXPECT_EQ(list.FindByName("Drums"), 9);
    EXPECT_EQ(list.FindByName("drums"), kNoPort);
    EXPECT_EQ(list.Lookup(33), nullptr);

    CDevices onlyDrums;
    onlyDrums.Add(drums);
    onlyDrums.Add(mute);
    EXPECT_EQ(onlyDrums.FindPortForChannel(15), 9);
    EXPECT_EQ(onlyDrums.FindPortForChannel(3), -1) << "a port with mask 0 is never found";
}
