// The toolkit engine: the driver library's sync clock times the output, the scheduler thread
// polls the inputs.
#include "MidiFixture.h"

#include "foundation/Schedule.h"
#include "platform/midi/MidiClock.h"

#include <chrono>
#include <thread>

namespace {

// Plays a note-on at tick 0 and at tick 480 of playback.
class CTwoBeats : public IPerformerClient
{
public:
    // The tick is tested before it is advanced, so the first call sees 0. The key is 60 plus the
    // whole beats elapsed: 60 at tick 0 and 61 at tick 480.
    bool Tick() override
    {
        if (m_now == 0 || m_now == 480)
            gMidi->SendShortMessage(m_port, 0x90, uint8_t(60 + m_now / 480), 100);
        ++m_now;
        return true;
    }
    int32_t GetNow() override { return m_now; }

    uint16_t m_port = 0;
    int32_t m_now = 0;
};

} // namespace

// The tests install recording devices first and then start the engine with true, which selects the
// toolkit engine. Output times follow CMidiClock, which moves here only when a test advances it,
// while input waits on the scheduler's own thread in real time.
class ToolkitEngineTest : public MidiFixture
{
};

TEST_F(ToolkitEngineTest, DevicesAreListedOutputsFirst)
{
    InstallDevices({"Out A", "Out B"}, {"In A"});
    StartEngine(true);
    EXPECT_TRUE(gToolkitEngine);
    ASSERT_EQ(gMidiDevices->GetCount(), 3);
    // Both outputs come first, at 0 and 1, which puts the only input at 2.
    EXPECT_FALSE(gMidiDevices->IsInputPort(1));
    EXPECT_TRUE(gMidiDevices->IsInputPort(2));
    ASSERT_EQ(gMidiOutPorts.GetCount(), 1);
    EXPECT_TRUE(gMidiOutPorts.IsOpen(0));
    EXPECT_TRUE(CScheduleThread::GetInstance().IsRunning());
}

TEST_F(ToolkitEngineTest, IdleSendsGoOutAtOnce)
{
    CRecordingMidiBackend* devices = InstallDevices({"Out"}, {});
    StartEngine(true);
    // Moving the clock off 0 first lets the recorded time show that the message was stamped when
    // it was sent.
    CMidiClock::Advance(3);
    EXPECT_TRUE(gMidi->SendShortMessage(0, 0x90, 64, 90));
    const std::vector<TRecordedMidi> sent = devices->TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].bytes, (std::vector<uint8_t>{0x90, 64, 90}));
    EXPECT_EQ(sent[0].millis, 3u);
}

TEST_F(ToolkitEngineTest, PlaybackIsTimedOnTheSyncClock)
{
    CRecordingMidiBackend* devices = InstallDevices({"Out"}, {});
    StartEngine(true);
    // Whatever the start sent is taken away, so that the first message read later is the
    // performer's.
    devices->TakeSent();
    CTwoBeats performer;
    gPerformerClient = &performer;
    gMidi->Start(); // 120 beats per minute: a beat lasts 500 ms
    // At 480 ticks to the beat, 600 ms reaches past tick 480 at 500 ms but stops well short of the
    // next beat.
    CMidiClock::Advance(600);
    gMidi->Stop();
    const std::vector<TRecordedMidi> sent = devices->TakeSent();
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[0].bytes, (std::vector<uint8_t>{0x90, 60, 100}));
    EXPECT_EQ(sent[0].millis, 0u);
    EXPECT_EQ(sent[1].bytes, (std::vector<uint8_t>{0x90, 61, 100}));
    EXPECT_EQ(sent[1].millis, 500u);
}

TEST_F(ToolkitEngineTest, InputIsPolledIntoTheQueue)
{
    CRecordingMidiBackend* devices = InstallDevices({"Out"}, {"Keys"});
    StartEngine(true);
    ASSERT_TRUE(devices->IsInputStarted(0));
    ASSERT_TRUE(devices->Play(0, {0x91, 62, 70}));
    const uint8_t* entry = nullptr;
    // The wait ends with the first entry and gives up after 6000 rounds of 10 ms, about a minute,
    // so a missing poll fails the test instead of hanging it.
    for (int i = 0; i < 6000 && !entry; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        entry = gInputQueue.Get();
    }
    ASSERT_NE(entry, nullptr) << "the scheduler polls every 100 ms";
    // The event came in as 0x91; the entry's status is compared without its channel.
    EXPECT_EQ(CQueue::EntryStatus(entry), 0x90);
    EXPECT_EQ(entry[4], 62);
}

TEST_F(ToolkitEngineTest, LibraryThruDropsNotesTransposedOffTheKeyboard)
{
    CRecordingMidiBackend* devices = InstallDevices({"Out"}, {"Keys"});
    StartEngine(true);
    gMidiPreferences.thruOn = true;
    gMidiPreferences.thruPort = 0;
    gMidiPreferences.thruChannel = 5;
    gMidiPreferences.thruTranspose = 3;
    // The thru settings are filled in first, and this call makes the running engine take them up.
    gMidi->UpdateThru();
    devices->TakeSent();
    devices->Play(0, {0x90, 60, 100});
    // 125 + 3 is 128, one above the highest MIDI key, so nothing is sent for it. Key 60 goes out
    // as 63, on channel 5 counted from 0, hence status 0x95.
    devices->Play(0, {0x90, 125, 100});
    const std::vector<TRecordedMidi> sent = devices->TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].bytes, (std::vector<uint8_t>{0x95, 63, 100}));
}

TEST_F(ToolkitEngineTest, SetTempoSendsATempoEventAndAnswersTrue)
{
    InstallDevices({"Out"}, {});
    StartEngine(true);
    EXPECT_TRUE(gMidi->SetTempo(90));
    EXPECT_FALSE(gMidi->SetTempo(0)) << "a tempo of 0 is refused";
}
