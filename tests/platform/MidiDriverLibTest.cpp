// The driver library's sync clock and timed output, on recording devices and the virtual clock.
#include "platform/midi/MidiClock.h"
#include "platform/midi/MidiDriverLib.h"
#include "platform/midi/MidiSystem.h"
#include "platform/midi/RecordingMidiBackend.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

// Each test runs on the virtual clock with one recording backend that offers the output "Out" and
// the input "In", so times are exact and nothing waits.
class MidiDriverLibTest : public testing::Test
{
protected:
    void SetUp() override
    {
        CMidiClock::UseVirtual(true);
        auto backend = std::make_unique<CRecordingMidiBackend>(std::vector<std::string>{"Out"},
                                                               std::vector<std::string>{"In"});
        // The plain pointer is taken before the backend is moved into the system, which owns it
        // from then on; it must not be used after TearDown installs an empty list.
        m_devices = backend.get();
        std::vector<std::unique_ptr<IMidiBackend>> backends;
        backends.push_back(std::move(backend));
        CMidiSystem::Get().Install(std::move(backends));
    }
    void TearDown() override
    {
        CMidiSystem::Get().Install({});
        CMidiClock::UseVirtual(false);
    }
    CRecordingMidiBackend* m_devices = nullptr;
};

TEST_F(MidiDriverLibTest, DevicesAndHandles)
{
    EXPECT_EQ(GetNumOutDevices(), 1u);
    EXPECT_EQ(GetNumInDevices(), 1u);
    char name[32];
    ASSERT_NE(GetMidiOutDescription(0, name), 0);
    EXPECT_STREQ(name, "Out");
    EXPECT_EQ(GetMidiOutDescription(1, name), 0);
    const uint32_t out = OpenMidiOut(0, 0, 0x13320);
    // An open call returns either a handle, at or above kMaxMidiFirstHandle, or a smaller number
    // that means failure.
    EXPECT_GE(out, kMaxMidiFirstHandle);
    EXPECT_LT(OpenMidiOut(0, 0, 0x13320), kMaxMidiFirstHandle) << "already open";
    EXPECT_LT(OpenMidiOut(5, 0, 0x13320), kMaxMidiFirstHandle);
    CloseMidiOut(out);
}

TEST_F(MidiDriverLibTest, SyncClockFollowsTempoAndResolution)
{
    const uint32_t sync = OpenSync(0, 1);
    SetResolution(sync, 480);
    EXPECT_EQ(SetTempo(sync, 500000), 0);
    // A tempo of zero is refused and leaves the earlier one in force, as the position below shows.
    EXPECT_NE(SetTempo(sync, 0), 0);
    StartSync(sync);
    CMidiClock::Advance(250);
    // At 500000 microseconds and 480 ticks per quarter note, 250 ms is half a quarter: 240 ticks.
    EXPECT_EQ(GetPosition(sync), 240);
    EXPECT_EQ(SetTempo(sync, 1000000), 0); // half the speed from here
    CMidiClock::Advance(500);
    // The ticks already counted stay: 240, plus 500 ms at 1000000 microseconds per quarter, which
    // is another 240.
    EXPECT_EQ(GetPosition(sync), 480);
    StopSync(sync);
    CMidiClock::Advance(500);
    EXPECT_EQ(GetPosition(sync), 480) << "a stopped clock holds";
    CloseSync(sync);
}

TEST_F(MidiDriverLibTest, TimedEventsPlayAtTheirTicks)
{
    const uint32_t sync = OpenSync(0, 1);
    SetResolution(sync, 480);
    SetTempo(sync, 500000);
    const uint32_t out = OpenMidiOut(0, sync, 0x13320);
    StartSync(sync);
    // The time of a queued event counts in ticks from the event put before it, not from the start.
    const TMaxMidiEvent first{0, 0x90, 60, 100, 0};
    const TMaxMidiEvent second{480, 0x90, 62, 100, 0};  // a beat later
    // Status 0 marks a tempo change, its three data bytes high byte first: 0x0F4240 is 1000000.
    // With time 0 it takes effect together with the second note.
    const TMaxMidiEvent slower{0, 0, 0x0F, 0x42, 0x40}; // 1000000 us per quarter
    const TMaxMidiEvent third{480, 0x90, 64, 100, 0};
    // Time -1 sends the event at once, ahead of those still queued.
    const TMaxMidiEvent now{-1, 0xB0, 7, 100, 0};
    EXPECT_EQ(PutMidiOut(out, &first), 0);
    EXPECT_EQ(PutMidiOut(out, &second), 0);
    EXPECT_EQ(PutMidiOut(out, &slower), 0);
    EXPECT_EQ(PutMidiOut(out, &third), 0);
    CMidiClock::Advance(100);
    EXPECT_EQ(PutMidiOut(out, &now), 0);
    CMidiClock::Advance(2000);
    const std::vector<TRecordedMidi> sent = m_devices->TakeSent();
    // Five events were put, but the tempo change goes to no device.
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0].millis, 0u);
    EXPECT_EQ(sent[1].millis, 100u);
    EXPECT_EQ(sent[1].bytes, (std::vector<uint8_t>{0xB0, 7, 100}));
    EXPECT_EQ(sent[2].millis, 500u);
    EXPECT_EQ(sent[3].millis, 1500u) << "the tempo event halved the pace";
    ResetMidiOut(out);
    CloseMidiOut(out);
    CloseSync(sync);
}

TEST_F(MidiDriverLibTest, InputIsFetchedWithDeltaTicks)
{
    const uint32_t sync = OpenSync(0, 1);
    SetTempo(sync, 500000);
    SetResolution(sync, 480);
    const uint32_t in = OpenMidiIn(0, sync, 0xFFFEFFFF);
    ASSERT_GE(in, kMaxMidiFirstHandle);
    TMaxMidiEvent event{};
    EXPECT_FALSE(GetMidiIn(in, &event));
    // Until StartMidiIn the input takes nothing, so this note does not turn up in the events read
    // later.
    EXPECT_FALSE(m_devices->Play(0, {0x90, 60, 1})) << "not started";
    StartMidiIn(in);
    StartSync(sync);
    CMidiClock::Advance(500);
    m_devices->Play(0, {0x90, 60, 100});
    CMidiClock::Advance(250);
    m_devices->Play(0, {0x80, 60, 0});
    ASSERT_TRUE(GetMidiIn(in, &event));
    EXPECT_EQ(event.time, 480);
    EXPECT_EQ(event.status, 0x90);
    ASSERT_TRUE(GetMidiIn(in, &event));
    // Ticks since the previous event, not since the start: 250 ms gives 240, where the position
    // would be 720.
    EXPECT_EQ(event.time, 240);
    EXPECT_EQ(event.status, 0x80);
    EXPECT_FALSE(GetMidiIn(in, &event));
    StopMidiIn(in);
    CloseMidiIn(in);
    CloseSync(sync);
}
