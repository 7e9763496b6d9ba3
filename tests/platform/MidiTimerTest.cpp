// The MIDI clock and its periodic timer, real and virtual.
#include "platform/midi/MidiClock.h"
#include "platform/midi/MidiServices.h"
#include "platform/midi/MidiTimer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// The counter is atomic because the real timer calls this while the test's own thread sleeps or
// reads it.
void Count(void* user)
{
    ++*static_cast<std::atomic<int>*>(user);
}

// Records when each step was due and when it ran, and holds up the fifth. The timer pointer must
// be set before the timer starts, as the first step already uses it.
struct TSlowOnce
{
    CMidiTimer* timer = nullptr;
    std::atomic<int> calls{0};
    int64_t dues[1000] = {};   // when each step was due
    int64_t starts[1000] = {}; // when it ran
};

void SlowOnce(void* user)
{
    auto* slow = static_cast<TSlowOnce*>(user);
    // The number of earlier steps is this step's place in the arrays. The entry is written before
    // calls goes up, so a reader who sees the new count finds it filled.
    const int n = slow->calls;
    if (n < 1000) {
        slow->dues[n] = slow->timer->GetDueMicros();
        slow->starts[n] = CMidiClock::Micros();
    }
    if (++slow->calls == 5)
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
}

class VirtualClock : public testing::Test
{
protected:
    void SetUp() override { CMidiClock::UseVirtual(true); }
    void TearDown() override { CMidiClock::UseVirtual(false); }
};

} // namespace

TEST_F(VirtualClock, TimersRunOncePerPeriodAsTheClockMoves)
{
    struct Case
    {
        uint32_t period;
        uint32_t advance;
        int calls;
    };
    const Case kCases[] = {{1, 1000, 1000}, {100, 1000, 10}, {7, 20, 2}, {100, 99, 0}};
    for (const Case& c : kCases) {
        // Switching again sets the virtual clock back to zero, which the Millis check at the end
        // of each case relies on.
        CMidiClock::UseVirtual(true);
        std::atomic<int> calls{0};
        const uint32_t id = MidiTimerSetEvent(c.period, Count, &calls);
        ASSERT_NE(id, 0u);
        CMidiClock::Advance(c.advance);
        MidiTimerKillEvent(id);
        // The same stretch again after the kill must add no calls. With period 7 and advance 20,
        // two calls at 7 and 14 remain.
        CMidiClock::Advance(c.advance);
        EXPECT_EQ(calls, c.calls) << c.period;
        EXPECT_EQ(CMidiClock::Millis(), 2 * c.advance);
    }
}

TEST(MidiTimer, StopWaitsForTheRunningStepAndNoStepFollows)
{
    std::atomic<int> calls{0};
    CMidiTimer timer;
    ASSERT_TRUE(timer.Start(1, Count, &calls));
    // A running timer refuses a second start.
    EXPECT_FALSE(timer.Start(1, Count, &calls));
    while (calls <= 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    timer.Stop();
    const int stopped = calls;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(calls, stopped);
}

TEST(MidiTimer, LateWakeUpIsCaughtUp)
{
    TSlowOnce slow;
    CMidiTimer timer;
    slow.timer = &timer;
    ASSERT_TRUE(timer.Start(1, SlowOnce, &slow));
    while (slow.calls < 60)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    timer.Stop();
    // no period is skipped: each step was due one millisecond after the one before
    for (int i = 1; i < 60; ++i)
        EXPECT_EQ(slow.dues[i] - slow.dues[i - 1], 1000) << i;
    // the steps missed during the slow one ran at once after it, late
    EXPECT_GE(slow.starts[5] - slow.dues[5], 25000);
    // The fifth step sleeps 30 ms, so the next is about 29 ms late and this one about 28; the
    // limits leave some 4 ms of slack.
    EXPECT_GE(slow.starts[6] - slow.dues[6], 24000);
}
