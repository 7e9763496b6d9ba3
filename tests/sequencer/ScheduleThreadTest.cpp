// The scheduler thread's pace, pausing and stopping.
#include "foundation/Schedule.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

class CCounter : public IScheduleClient
{
public:
    void Poll(int32_t) override { ++m_polls; }
    std::atomic<int> m_polls{0};
};

class CHang : public IScheduleClient
{
public:
    void Poll(int32_t) override
    {
        m_entered = true;
        std::this_thread::sleep_for(std::chrono::seconds(6));
    }
    std::atomic<bool> m_entered{false};
};

void Sleep(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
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
    Sleep(550);
    EXPECT_GE(client.m_polls, 2);
    EXPECT_LE(client.m_polls, 7);
    EXPECT_TRUE(scheduler.RemoveTimer(id));
    EXPECT_FALSE(scheduler.RemoveTimer(id));
    EXPECT_TRUE(scheduler.IsPaused());
    const uint32_t wakes = scheduler.GetWakeCount();
    Sleep(200);
    EXPECT_LE(scheduler.GetWakeCount(), wakes + 1) << "a paused scheduler sleeps";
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
    Sleep(400);
    scheduler.Stop();
    EXPECT_GE(client.m_polls, 5);
    EXPECT_LE(client.m_polls, 22);
}

TEST(ScheduleThread, StopReturnsEvenWhenAClientHangs)
{
    // the scheduler is left behind with its hanging thread on purpose
    auto* scheduler = new CScheduleThread;
    static CHang client;
    ASSERT_TRUE(scheduler->Start(0));
    int32_t id = 0;
    ASSERT_TRUE(scheduler->AddTimer(&client, 0, &id));
    while (!client.m_entered)
        Sleep(5);
    const auto start = std::chrono::steady_clock::now();
    scheduler->Stop();
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_LT(waited, std::chrono::milliseconds(3500));
    EXPECT_FALSE(scheduler->IsRunning());
}
