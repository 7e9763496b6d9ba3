// The scheduler thread's pace, pausing and stopping.
#include "foundation/Schedule.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Records when each poll came, in the steady clock's milliseconds.
class CCounter : public IScheduleClient
{
public:
    void Poll(int32_t) override
    {
        std::lock_guard lock(m_lock);
        m_times.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now().time_since_epoch())
                              .count());
        m_polls = int(m_times.size());
    }
    // The time from the first poll to the last.
    long long Span()
    {
        std::lock_guard lock(m_lock);
        return m_times.empty() ? 0 : m_times.back() - m_times.front();
    }
    std::atomic<int> m_polls{0};

private:
    std::mutex m_lock;
    std::vector<long long> m_times;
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

// The scheduler's pace is measured by the polls' own times, whatever the machine's load: the time
// from the first poll to the last is at least the periods between them, less how late the first
// poll's stamp may come after the scheduler read its clock.
constexpr int kLateStamp = 5; // ms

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
    ASSERT_TRUE(scheduler.AddTimer(&client, 100, &id));
    EXPECT_NE(id, 0);
    EXPECT_FALSE(scheduler.IsPaused());
    WaitForPolls(client, 3);
    EXPECT_TRUE(scheduler.RemoveTimer(id));
    EXPECT_FALSE(scheduler.RemoveTimer(id));
    EXPECT_GE(client.Span(), (client.m_polls - 1) * 100 - kLateStamp);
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
    ASSERT_TRUE(scheduler.AddTimer(&client, 1, &id));
    WaitForPolls(client, 6);
    scheduler.Stop();
    EXPECT_GE(client.Span(), (client.m_polls - 1) * CScheduleThread::kMinWait - kLateStamp);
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
