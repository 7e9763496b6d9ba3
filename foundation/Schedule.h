#pragma once
// A small general-purpose timer thread: registered clients are called at their periods (never
// more often than every 20 ms) on the scheduler's thread. With no client it sleeps until one is
// added. A client's Poll runs with the scheduler's lock held, so adding and removing timers on
// another thread waits until the calls of that round are over.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>

class IScheduleClient
{
public:
    virtual void Poll(int32_t timerId) = 0;

protected:
    ~IScheduleClient() = default;
};

class CScheduleThread
{
public:
    struct Timer
    {
        IScheduleClient* client;
        uint32_t due;   // system milliseconds
        int32_t period; // ms
    };

    static constexpr int32_t kMinWait = 20;       // ms
    static constexpr int32_t kStopTimeout = 3000; // ms

    CScheduleThread();
    ~CScheduleThread();
    CScheduleThread(const CScheduleThread&) = delete;
    CScheduleThread& operator=(const CScheduleThread&) = delete;

    // The program's one scheduler.
    static CScheduleThread& GetInstance();

    // False when the thread exists already or cannot be made. priority: 0 normal, above 0
    // higher (asked of the system, which may refuse).
    bool Start(int priority);
    // Ends the thread (waiting at most 3 s for a client that hangs) and forgets every timer.
    void Stop();
    void Resume();
    void Pause();
    bool AddTimer(IScheduleClient* client, int32_t periodMs, int32_t* id);
    bool RemoveTimer(int32_t id);
    bool IsRunning() const { return m_thread.joinable(); }
    bool IsPaused() const { return m_paused; }

    // Times the thread woke up since Start (for tests of its pace).
    uint32_t GetWakeCount() const { return m_wakes; }

private:
    void Run();
    void Signal();
    static uint32_t NowMillis();

    std::thread m_thread;
    std::mutex m_eventLock; // the auto-reset wake event
    std::condition_variable m_event;
    bool m_signalled = false;
    std::atomic<bool> m_quit{false};
    std::atomic<bool> m_finished{false};
    std::recursive_mutex m_lock;
    std::atomic<bool> m_paused{true};
    int32_t m_lastId = 0;
    std::map<int32_t, Timer> m_timers; // by timer id
    std::atomic<uint32_t> m_wakes{0};
};
