// The multimedia engine on recording devices and the virtual clock.
#include "MidiFixture.h"

#include "platform/midi/MidiClock.h"
#include "sequencer/Midi32.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

// Counts the clock's ticks at a fixed tempo.
class CTickCounter : public IPerformerClient
{
public:
    bool Tick() override
    {
        ++m_ticks;
        return true;
    }
    int16_t GetTempo() override { return m_tempo; }
    void SetTempo(int16_t tempo) override { m_tempo = tempo; }
    int32_t GetElapsed() override { return m_ticks; }

    // Doubles as the elapsed time reported to the engine.
    int32_t m_ticks = 0;
    // At 480 ticks to the quarter note, tempo 120 makes two quarters, or 960 ticks, a second.
    int16_t m_tempo = 120;
};

// Drops the time and the output of each recorded message, for tests that compare only bytes and
// their order.
std::vector<std::vector<uint8_t>> Messages(const std::vector<TRecordedMidi>& sent)
{
    std::vector<std::vector<uint8_t>> messages;
    for (const TRecordedMidi& m : sent)
        messages.push_back(m.bytes);
    return messages;
}

// One input device that plays a note into the engine every millisecond on a thread of its own,
// as the sequencer's ports do, from the moment it is started until its thread is stopped.
class CThreadedInput : public IMidiBackend
{
public:
    // Destroying a std::thread that is still joinable ends the program, so the thread is joined
    // here if nobody has stopped it before.
    ~CThreadedInput() override { StopInputThread(); }

    int GetOutputCount() override { return 0; }
    int GetInputCount() override { return 1; }
    bool GetOutputInfo(int, TMidiDeviceInfo&) override { return false; }
    bool GetInputInfo(int input, TMidiDeviceInfo& info) override
    {
        if (input != 0)
            return false;
        info = TMidiDeviceInfo{};
        std::snprintf(info.name, sizeof info.name, "%s", "Keys");
        return true;
    }
    bool OpenOutput(int) override { return false; }
    void CloseOutput(int) override {}
    bool SendOutput(int, const uint8_t*, int) override { return false; }
    bool OpenInput(int input, IMidiInputSink* sink) override
    {
        if (input != 0)
            return false;
        // Set before the thread is created, so its loop finds the sink in place from its first
        // turn.
        m_sink = sink;
        // A second open keeps the running thread. After a stop the thread is no longer joinable,
        // and the quit flag must be cleared before a new one starts or its loop would end at once.
        if (!m_thread.joinable()) {
            m_quit = false;
            m_thread = std::thread([this] {
                const uint8_t note[3] = {0x90, 60, 100};
                while (!m_quit) {
                    if (m_started && m_sink) {
                        m_sink->OnMidiInput(0, note, 3);
                        // Counted after the sink has returned, so the number covers finished
                        // deliveries only.
                        ++m_delivered;
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            });
        }
        return true;
    }
    void StartInput(int) override { m_started = true; }
    void StopInput(int) override { m_started = false; }
    // Closing only halts delivery; the thread goes on idling until StopInputThread joins it.
    void CloseInput(int) override { m_started = false; }
    // The join waits for a delivery in progress, so once this returns the thread makes no further
    // call into the sink. A repeated call, such as the one from the destructor, finds nothing to
    // join.
    void StopInputThread() override
    {
        m_quit = true;
        if (m_thread.joinable())
            m_thread.join();
    }

    // True from the thread's creation until it is joined, whether or not input is started. The
    // test can therefore read it as "StopInputThread has not run yet".
    bool IsThreadRunning() const { return m_thread.joinable(); }
    int Delivered() const { return m_delivered; }

private:
    std::thread m_thread;
    // The flags and the counter are shared between the test's thread and the input thread, hence
    // atomic.
    std::atomic<bool> m_quit{false};
    std::atomic<bool> m_started{false};
    std::atomic<int> m_delivered{0};
    IMidiInputSink* m_sink = nullptr;
};

} // namespace

class Midi32Test : public MidiFixture
{
};

// The input thread hands every message to the engine: shutdown stops it before the engine goes,
// and nothing is delivered afterwards.
TEST_F(Midi32Test, ShutdownStopsTheInputThreadBeforeTheEngineGoes)
{
    auto backend = std::make_unique<CThreadedInput>();
    // Ownership moves to the MIDI system below. The plain pointer is still used after the engine
    // has been shut down, so the backend has to outlive the engine.
    CThreadedInput* input = backend.get();
    std::vector<std::unique_ptr<IMidiBackend>> backends;
    backends.push_back(std::move(backend));
    CMidiSystem::Get().Install(std::move(backends));
    StartEngine();
    // The input thread runs in real time, not on the virtual clock, so this really sleeps. It ends
    // as soon as five notes have arrived, and the high limit only matters on a very slow machine.
    for (int wait = 0; wait < 60000 && input->Delivered() < 5; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GE(input->Delivered(), 5) << "the input was opened and started";
    ASSERT_TRUE(input->IsThreadRunning());

    gMidi->Close();
    ShutdownMidiEngine();
    EXPECT_FALSE(input->IsThreadRunning());
    const int delivered = input->Delivered();
    // At one note per millisecond, a thread still alive would raise the count well within this
    // pause.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(input->Delivered(), delivered);
}

TEST_F(Midi32Test, ClockAtTempo120Turns1000MillisecondsInto960Ticks)
{
    InstallDevices({"Synth"}, {});
    StartEngine();
    CTickCounter counter;
    gPerformerClient = &counter;
    gMidi->Start();
    EXPECT_TRUE(gMidiRunning);
    // The virtual clock moves only when advanced, so the second passes without waiting and the
    // tick count is exact.
    CMidiClock::Advance(1000);
    gMidi->Stop();
    EXPECT_EQ(counter.m_ticks, 960);
    EXPECT_FALSE(gMidiRunning);
    CMidiClock::Advance(100);
    EXPECT_EQ(counter.m_ticks, 960) << "a stopped clock does not step";
}

TEST_F(Midi32Test, CountOffRunsBeforeThePerformerIsTicked)
{
    InstallDevices({"Synth"}, {});
    StartEngine();
    CTickCounter counter;
    gPerformerClient = &counter;
    // Given in ticks and set before the start. 480 ticks are half a second at tempo 120, and the
    // performer gets no tick until they have run out.
    gMidi->SetCountOff(480);
    gMidi->Start();
    CMidiClock::Advance(1000); // 960 ticks: 480 of count-off, then 480 played
    gMidi->Stop();
    EXPECT_EQ(counter.m_ticks, 480);
    EXPECT_EQ(gMidi->m_countOffLeft, 0);
}

// Two devices exist but only the first is in the port list. A message to device 1 reports success
// and still sends nothing, so a single message is recorded.
TEST_F(Midi32Test, OutputGoesToTheOpenPortAtOnce)
{
    CRecordingMidiBackend* devices = InstallDevices({"Synth", "Other"}, {});
    StartEngine();
    ASSERT_EQ(gMidiOutPorts.GetCount(), 1);
    const uint16_t port = gMidiOutPorts.GetIdAt(0);
    // Moves the time away from 0, so that the recorded stamp of 7 shows the message was sent at
    // the current time.
    CMidiClock::Advance(7);
    EXPECT_TRUE(gMidi->SendShortMessage(port, 0x91, 60, 100));
    EXPECT_TRUE(gMidi->SendShortMessage(1, 0x91, 62, 100)) << "a port not chosen is no failure";
    const std::vector<TRecordedMidi> sent = devices->TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].bytes, (std::vector<uint8_t>{0x91, 60, 100}));
    EXPECT_EQ(sent[0].millis, 7u);
    EXPECT_EQ(sent[0].output, 0);
    EXPECT_TRUE(gMidi->m_outputActivity);
}

// The thru channel counts from 0 and replaces the low half of the status byte: 0x90 becomes 0x92.
// Notes are shifted, 60 - 12 = 48, and dropped when the result leaves 0 to 127, as with 126 + 2 =
// 128 and 1 - 2 = -1.
TEST_F(Midi32Test, ThruEchoesOnTheThruChannelTransposed)
{
    struct Case
    {
        std::vector<uint8_t> played;
        int16_t transpose;
        std::vector<std::vector<uint8_t>> echoed;
    };
    const Case kCases[] = {
        {{0x90, 60, 100}, 2, {{0x92, 62, 100}}},
        {{0x80, 60, 0}, -12, {{0x82, 48, 0}}},
        {{0xB0, 7, 99}, 5, {{0xB2, 7, 99}}}, // only notes are transposed
        {{0x90, 126, 90}, 2, {}},            // would leave the keyboard: not echoed
        {{0x90, 1, 90}, -2, {}},
        {{0xF8}, 0, {}}, // system messages are not echoed
    };
    CRecordingMidiBackend* devices = InstallDevices({"Synth"}, {"Keys"});
    StartEngine();
    gMidiPreferences.thruOn = true;
    gMidiPreferences.thruChannel = 2;
    gMidiPreferences.thruPort = gMidiOutPorts.GetIdAt(0);
    for (const Case& c : kCases) {
        gMidiPreferences.thruTranspose = c.transpose;
        // Discards whatever was sent before, so the comparison sees only the echo of this case.
        devices->TakeSent();
        ASSERT_TRUE(devices->Play(0, c.played));
        EXPECT_EQ(Messages(devices->TakeSent()), c.echoed) << int(c.played[1]);
    }
}

// Both switches must be right for a note to be queued. The real-time bytes 0xF8 (clock) and 0xFE
// (active sensing) are kept out even then.
TEST_F(Midi32Test, InputReachesTheQueueOnlyWhenEnabledAndNotPaused)
{
    struct Case
    {
        bool enabled;
        bool paused;
        std::vector<uint8_t> played;
        bool queued;
    };
    const Case kCases[] = {
        {true, false, {0x90, 60, 100}, true}, {false, false, {0x90, 60, 100}, false},
        {true, true, {0x90, 60, 100}, false}, {true, false, {0xF8}, false},
        {true, false, {0xFE}, false},
    };
    CRecordingMidiBackend* devices = InstallDevices({"Synth"}, {"Keys"});
    StartEngine();
    ASSERT_EQ(gMidiInPorts.GetCount(), 1);
    ASSERT_TRUE(devices->IsInputStarted(0)) << "the inputs run from start-up on";
    for (const Case& c : kCases) {
        // An entry left from the previous case would otherwise pass for this one's.
        gInputQueue.Clear();
        gMidi->m_inputEnabled = c.enabled;
        gMidi->m_inputPaused = c.paused;
        devices->Play(0, c.played);
        EXPECT_EQ(gInputQueue.Get() != nullptr, c.queued);
    }
}

TEST_F(Midi32Test, InputIsStampedWithThePerformersTick)
{
    class CAt : public IPerformerClient
    {
    public:
        // The virtual clock is not advanced in this test, so a stamp of 1500 can only come from
        // here.
        int32_t GetNow() override { return 1500; }
    } performer;
    CRecordingMidiBackend* devices = InstallDevices({"Synth"}, {"Keys"});
    StartEngine();
    gPerformerClient = &performer;
    devices->Play(0, {0x90, 60, 100});
    const uint8_t* entry = gInputQueue.Get();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(CQueue::EntryTime(entry), 1500);
}

TEST_F(Midi32Test, DefaultOutputIsTheFirstSynthesizer)
{
    InstallDevices({"Port A", "Port B"}, {});
    StartEngine();
    EXPECT_EQ(gMidiDevices->GetCount(), 2);
    // the recording devices are all hardware: the default stays device 0
    EXPECT_EQ(gMidiPreferences.defaultOutputPort, 0);
}

TEST_F(Midi32Test, ShutdownLeavesNoEngine)
{
    InstallDevices({"Synth"}, {"Keys"});
    StartEngine();
    ShutdownMidiEngine();
    EXPECT_EQ(gMidi, nullptr);
    ShutdownMidiEngine(); // a second shutdown finds nothing to do
}

// The entry flag marks a step in progress. A callback that finds it set returns without counting a
// millisecond and leaves the flag to the step that owns it; with the flag clear, one callback adds
// exactly 1 to the millisecond count.
TEST_F(Midi32Test, TimerStepsDoNotOverlap)
{
    InstallDevices({"Synth"}, {});
    StartEngine();
    CTickCounter counter;
    gPerformerClient = &counter;
    gMidi->m_open = 1;
    gMillis = 0;
    gTimerEntry = 1; // a step in progress
    // Called directly instead of through the clock, so the test decides how many steps are tried.
    MidiTimerCallback(nullptr);
    EXPECT_EQ(gTimerEntry, 1);
    EXPECT_EQ(gMillis, 0) << "the overlapping step did nothing";
    gTimerEntry = 0;
    MidiTimerCallback(nullptr);
    EXPECT_EQ(gMillis, 1);
}

// The default output must be the synthesizer's own port id, taken from the list and not assumed to
// be a fixed number.
TEST_F(Midi32Test, WithoutMidiHardwareTheSynthesizerIsTheOutput)
{
    CMidiSystem::Get().InstallDefault(); // the synthesizer and whatever ALSA offers (here: nothing)
    StartEngine();
    ASSERT_EQ(gMidiOutPorts.GetCount(), 1);
    char name[40];
    EXPECT_STREQ(gMidiOutPorts.GetName(gMidiOutPorts.GetIdAt(0), name), "FluidSynth");
    EXPECT_TRUE(gMidiOutPorts.IsOpen(gMidiOutPorts.GetIdAt(0)));
    EXPECT_EQ(gMidiPreferences.defaultOutputPort, gMidiOutPorts.GetIdAt(0));
    EXPECT_TRUE(gMidi->SendShortMessage(gMidiOutPorts.GetIdAt(0), 0x90, 60, 100));
    // Releases the note just started, so it does not stay sounding on the synthesizer.
    EXPECT_TRUE(gMidi->SendShortMessage(gMidiOutPorts.GetIdAt(0), 0x80, 60, 0));
    // Inputs depend on the machine that runs the test, so these checks apply only where there are
    // none.
    if (gMidi->GetNumInputs() == 0) {
        EXPECT_EQ(gMidiInPorts.GetCount(), 0);
        EXPECT_FALSE(gMidiInPorts.NeedsNoPortNotice()) << "no input device at all: no notice";
    }
}
