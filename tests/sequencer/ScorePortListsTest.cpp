// What the score model sees of the sequencer's port lists: the device list and the output port
// list as they are at each question, and the lone built-in synthesizer of the headless tool.
#include "MidiFixture.h"

#include "model/Devices.h"
#include "platform/midi/FluidSynthBackend.h"
#include "sequencer/ScorePortLists.h"

namespace {

class ScorePortListsTest : public MidiFixture
{
protected:
    void TearDown() override
    {
        RemoveScorePortLists();
        MidiFixture::TearDown();
    }
};

TEST_F(ScorePortListsTest, TheModelSeesTheSequencersListsAsTheyAreNow)
{
    InstallScorePortLists();
    EXPECT_EQ(GetDeviceList().GetCount(), 0); // nothing listed before the engine lists devices
    EXPECT_EQ(GetOutputPorts().GetCount(), 0);

    InstallDevices({"Synth", "Port B"}, {"Keys"});
    StartEngine(); // nothing saved: the first output is opened
    const IDevices& devices = GetDeviceList();
    const IDevices& outputs = GetOutputPorts();
    EXPECT_EQ(devices.GetCount(), 3);
    ASSERT_EQ(outputs.GetCount(), 1);
    EXPECT_TRUE(outputs.IsOpen(0));
    EXPECT_FALSE(outputs.IsOpen(1));
    EXPECT_EQ(devices.FindByName("Port B"), 1);
    EXPECT_EQ(devices.FindByName("Port b"), -1);
    EXPECT_EQ(outputs.FindIndex(0), 0);
    EXPECT_EQ(outputs.FindIndex(1), 1) << "an absent port is at the count";
    EXPECT_EQ(outputs.GetIdAt(5), 0);
    char name[40];
    EXPECT_STREQ(outputs.GetNameAndChannel(0, 9, name), "Synth-10");
    EXPECT_STREQ(outputs.GetName(7, name), "None");
    EXPECT_NE(devices.Lookup(2), nullptr);
    EXPECT_EQ(devices.Lookup(9), nullptr);
    EXPECT_TRUE(outputs.HasChannel(0, 15));

    RemoveScorePortLists();
    EXPECT_EQ(GetOutputPorts().GetCount(), 0);
    EXPECT_EQ(GetDeviceList().FindByName("Synth"), -1);
}

TEST_F(ScorePortListsTest, TheBuiltInSynthesizerIsListedOpenWithoutBeingOpened)
{
    std::vector<std::unique_ptr<IMidiBackend>> backends;
    backends.push_back(std::make_unique<CRecordingMidiBackend>(std::vector<std::string>{"Port"},
                                                               std::vector<std::string>{}));
    backends.push_back(std::make_unique<CFluidSynthBackend>(false));
    CMidiSystem::Get().Install(std::move(backends));
    CDevices devices;
    CDevices outputs;
    ASSERT_TRUE(ListBuiltInSynthesizer(devices, outputs));
    ASSERT_EQ(devices.GetCount(), 1);
    ASSERT_EQ(outputs.GetCount(), 1);
    EXPECT_EQ(outputs.GetIdAt(0), 0);
    EXPECT_TRUE(outputs.IsOpen(0));
    char name[40];
    EXPECT_STREQ(devices.GetName(0, name), CFluidSynthBackend::kDeviceName);

    // Hardware ports alone: no synthesizer, and both lists empty.
    InstallDevices({"A", "B"}, {});
    EXPECT_FALSE(ListBuiltInSynthesizer(devices, outputs));
    EXPECT_EQ(devices.GetCount(), 0);
    EXPECT_EQ(outputs.GetCount(), 0);
}

} // namespace
