// The score model's messages reach the MIDI engine in force: a track's patch change, pan and
// played note arrive at the engine's output device as their bytes. Without an engine (the headless
// program creates none) nothing is sent.
#include "model/DocTestSupport.h"
#include "sequencer/MidiFixture.h"

#include "model/Devices.h"
#include "model/Midi.h"
#include "model/Score.h"
#include "model/Track.h"
#include "shell/Assembly.h"

#include <memory>
#include <vector>

namespace {

class EngineMidiTest : public MidiFixture
{
protected:
    void SetUp() override
    {
        MidiFixture::SetUp();
        m_assembly = std::make_unique<CAssembly>();
    }
    void TearDown() override
    {
        m_doc.reset();
        m_assembly.reset();
        MidiFixture::TearDown();
    }

    std::unique_ptr<CAssembly> m_assembly;
    std::unique_ptr<CZinDoc> m_doc;
};

TEST_F(EngineMidiTest, WithoutAnEngineNothingIsSent)
{
    ASSERT_EQ(gMidi, nullptr);
    const uint16_t port = GetOutputPorts().GetIdAt(0);
    EXPECT_FALSE(GetMidi().SendPatch(port, 0, 5, 0));
    EXPECT_FALSE(GetMidi().SendShortMessage(port, 0x90, 60, 100));
    EXPECT_FALSE(GetMidi().SetTempo(120));
    int16_t bar = 3;
    int32_t tick = 99;
    GetMidi().GetPlayPosition(bar, tick);
    EXPECT_EQ(bar, 3);
    EXPECT_EQ(tick, 0);
}

TEST_F(EngineMidiTest, ATracksPatchPanAndNoteReachTheEnginesOutput)
{
    CRecordingMidiBackend* devices = InstallDevices({"Synth"}, {});
    StartEngine();
    m_doc = MakeDocument();
    CTrack& track = *m_doc->GetScore().GetTrack(0);
    const auto port = int16_t(gMidiOutPorts.GetIdAt(0));
    track.SetPort(-1, port);
    track.SetChannel(-1, 3);
    devices->TakeSent();

    track.SetPatch(0, 5, true); // a program alone: the bank goes with it
    track.SetPan(0, 0, true);
    track.PlayNote(60, 100, 0, false);
    std::vector<std::vector<uint8_t>> sent;
    for (const TRecordedMidi& message : devices->TakeSent())
        sent.push_back(message.bytes);
    EXPECT_EQ(sent, (std::vector<std::vector<uint8_t>>{
                        {0xB3, 0, 0}, {0xB3, 32, 0}, {0xC3, 5}, {0xB3, 10, 64}, {0x93, 60, 100}}));
}

} // namespace
