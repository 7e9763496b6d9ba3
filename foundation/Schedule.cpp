/*
 * Runs client callbacks from one worker thread that sleeps on an auto-reset event. AddTimer and
 * RemoveTimer edit the timer map under m_lock and resume or pause the thread as the map fills or
 * empties. Run polls the due timers under that lock, works out the nearest due time, then waits on
 * m_event until that time or a Signal. Where both locks are held, m_lock is taken before
 * m_eventLock; Run releases m_lock before it waits.
 */
#include "foundation/Schedule.h"

#include <chrono>
#include <pthread.h>
#include <sched.h>

CScheduleThread::CScheduleThread() = default;

CScheduleThread::~CScheduleThread()
{
    if (IsRunning())
        Stop();
}

CScheduleThread& CScheduleThread::GetInstance()
{
    static CScheduleThread instance;
    return instance;
}

uint32_t CScheduleThread::NowMillis()
{
    using namespace std::chrono;
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void CScheduleThread::Signal()
{
    std::lock_guard lock(m_eventLock);
    m_signalled = true;
    m_event.notify_all();
}

bool CScheduleThread::Start(int priority)
{
    if (IsRunning())
        return false;
    m_quit = false;
    m_finished = false;
    // A timer added earlier may already have cleared this flag; setting it again makes the Resume
    // below take effect and signal the new thread.
    m_paused = true;
    {
        std::lock_guard lock(m_eventLock);
        m_signalled = false;
    }
    try {
        m_thread = std::thread(&CScheduleThread::Run, this);
    } catch (...) {
        return false;
    }
    if (priority > 0) {
        sched_param param{};
        param.sched_priority = priority;
        pthread_setschedparam(m_thread.native_handle(), SCHED_RR, &param);
    }
    // timers added before the thread existed are served now
    std::lock_guard lock(m_lock);
    if (!m_timers.empty())
        Resume();
    return true;
}

void CScheduleThread::Stop()
{
    if (!IsRunning())
        return;
    // Must be set before Signal, because the woken thread tests it to leave its wait and its loop.
    m_quit = true;
    Signal();
    {
        std::unique_lock lock(m_eventLock);
        m_event.wait_for(lock, std::chrono::milliseconds(kStopTimeout),
                         [this] { return m_finished.load(); });
    }
    if (m_finished)
        m_thread.join();
    else
        m_thread.detach(); // a client hangs in Poll; the thread is left to itself
    // A client that hangs in Poll still holds m_lock, so taking the lock here without m_finished
    // would block Stop for good.
    if (m_finished) {
        std::lock_guard lock(m_lock);
        m_timers.clear();
    }
    m_paused = true;
}

void CScheduleThread::Resume()
{
    if (m_paused) {
        m_paused = false;
        Signal();
    }
}

void CScheduleThread::Pause()
{
    if (!m_paused) {
        m_paused = true;
        Signal();
    }
}

bool CScheduleThread::AddTimer(IScheduleClient* client, int32_t periodMs, int32_t* id)
{
    if (!client || periodMs < 0) {
        if (id)
            *id = 0;
        return false;
    }
    std::lock_guard lock(m_lock);
    const int32_t newId = ++m_lastId;
    // The first call comes one period from now. Ids start at 1, which leaves 0 free to mean
    // failure.
    const bool added =
        m_timers.emplace(newId, Timer{client, NowMillis() + uint32_t(periodMs), periodMs}).second;
    if (id)
        *id = added ? newId : 0;
    if (added && m_paused)
        Resume();
    return added;
}

bool CScheduleThread::RemoveTimer(int32_t id)
{
    std::lock_guard lock(m_lock);
    if (m_timers.erase(id) == 0)
        return false;
    if (m_timers.empty() && !m_paused)
        Pause();
    return true;
}

void CScheduleThread::Run()
{
    while (!m_quit) {
        uint32_t next = UINT32_MAX;
        bool waitForever = true;
        uint32_t now = 0;
        if (!m_paused) {
            waitForever = false;
            now = NowMillis();
            std::lock_guard lock(m_lock);
            for (auto& [id, timer] : m_timers) {
                // The signed difference survives the wrap of the 32-bit clock: due 0xFFFFFFF0 and
                // now 0x10 give 32, so the timer is due.
                if (int32_t(now - timer.due) >= 0) {
                    timer.client->Poll(id);
                    // Counted from now, not from the old due time, so a late round is not made up:
                    // period 100, due 1000, served at 1030, next 1130.
                    timer.due = now + uint32_t(timer.period);
                }
                if (int32_t(timer.due - next) < 0 || next == UINT32_MAX)
                    next = timer.due;
            }
            if (m_timers.empty())
                waitForever = true;
        }
        std::unique_lock lock(m_eventLock);
        if (waitForever || m_paused) {
            m_event.wait(lock, [this] { return m_signalled || m_quit.load(); });
        } else {
            const uint32_t after = NowMillis();
            int32_t wait = int32_t(next - after);
            if (wait < kMinWait)
                wait = kMinWait;
            m_event.wait_for(lock, std::chrono::milliseconds(wait),
                             [this] { return m_signalled || m_quit.load(); });
        }
        // Cleared only after the wait: a Signal sent while clients were being polled stays set and
        // makes the next wait return at once.
        m_signalled = false; // auto-reset
        ++m_wakes;
    }
    // Setting m_finished under the event lock keeps Stop from missing the notification between its
    // test and its wait.
    std::lock_guard lock(m_eventLock);
    m_finished = true;
    m_event.notify_all();
}
