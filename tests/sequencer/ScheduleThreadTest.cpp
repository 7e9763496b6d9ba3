// The scheduler thread's pace, pausing and stopping.
#include "foundation/Schedule.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

long long NowMillis()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Counts the polls and keeps when the last came, in the steady clock's milliseconds.
class CCounter : public IScheduleClient
{
public:
    void Poll(int32_t) override
    {
        m_last = NowMillis();
        ++m_polls;
    }
    std::atomic<int> m_polls{0};
    std::atomic<long long> m_last{0};
};

// Stays in its poll until let go.
class CHang : public IScheduleClient
{
public:
    void Poll(int32_t) override
    {
        m_entered = true;
        while (!m_letGo)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        m_left = true;
    }
    std::atomic<bool> m_entered{false};
    std::atomic<bool> m_letGo{false};
    std::atomic<bool> m_left{false};
};

void Sleep(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The scheduler's pace is measured by the polls' own times, whatever the machine's load: a poll
// comes no sooner than its period after the one before (the first, after the timer was added),
// so the n-th comes at least n periods after the test's clock reading before adding the timer.
// A late poll only makes the figure larger. Rounds come at least 20 ms apart, but for the one
// that the wake-up of adding the timer may cut short.

// Waits until the client has been polled as often as asked.
void WaitForPolls(const CCounter& client, int polls)
{
    while (client.m_polls < polls)
        Sleep(5);
}

} // namespace

TEST(ScheduleThread, ClientIsPolledAtItsPeriodAndRemovingTheLastPauses)
{
    CScheduleThread scheduler;
    ASSERT_TRUE(scheduler.Start(0));
    EXPECT_FALSE(scheduler.Start(0)) << "one thread only";
    EXPECT_TRUE(scheduler.IsPaused());
    CCounter client;
    int32_t id = 0;
    const long long added = NowMillis();
    ASSERT_TRUE(scheduler.AddTimer(&client, 100, &id));
    EXPECT_NE(id, 0);
    EXPECT_FALSE(scheduler.IsPaused());
    WaitForPolls(client, 3);
    EXPECT_TRUE(scheduler.RemoveTimer(id));
    EXPECT_FALSE(scheduler.RemoveTimer(id));
    EXPECT_GE(client.m_last - added, client.m_polls * 100);
    EXPECT_TRUE(scheduler.IsPaused());
    const uint32_t wakes = scheduler.GetWakeCount();
    const int polls = client.m_polls;
    Sleep(200);
    EXPECT_LE(scheduler.GetWakeCount(), wakes + 1) << "a paused scheduler sleeps";
    EXPECT_EQ(client.m_polls, polls);
    scheduler.Stop();
    EXPECT_FALSE(scheduler.IsRunning());
}

TEST(ScheduleThread, ShortPeriodsAreServedAtMostEvery20Milliseconds)
{
    CScheduleThread scheduler;
    ASSERT_TRUE(scheduler.Start(0));
    CCounter client;
    int32_t id = 0;
    const long long added = NowMillis();
    ASSERT_TRUE(scheduler.AddTimer(&client, 1, &id));
    WaitForPolls(client, 11);
    scheduler.Stop();
    EXPECT_GE(client.m_last - added, (client.m_polls - 2) * CScheduleThread::kMinWait + 1);
}

TEST(ScheduleThread, StopReturnsEvenWhenAClientHangs)
{
    // the scheduler and its client are left behind with the scheduler's thread on purpose
    auto* scheduler = new CScheduleThread;
    auto* client = new CHang;
    ASSERT_TRUE(scheduler->Start(0));
    int32_t id = 0;
    ASSERT_TRUE(scheduler->AddTimer(client, 0, &id));
    while (!client->m_entered)
        Sleep(5);
    scheduler->Stop();
    EXPECT_FALSE(client->m_left) << "Stop waited for the client";
    EXPECT_FALSE(scheduler->IsRunning());
    client->m_letGo = true;
}
