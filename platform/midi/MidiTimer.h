#pragma once
// A periodic timer: a thread of its own on the monotonic clock that calls back once per period.
// After a late wake-up it runs the missed periods at once, so the callback count always matches
// the time passed (a gap of more than a second, as after a suspend, is skipped instead). On the
// virtual clock there is no thread and the callbacks run inside CMidiClock::Advance.
// Stop waits for a running callback to return, so after Stop no callback runs.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

class CMidiTimer
{
public:
    using Callback = void (*)(void* user);

    CMidiTimer() = default;
    ~CMidiTimer();
    CMidiTimer(const CMidiTimer&) = delete;
    CMidiTimer& operator=(const CMidiTimer&) = delete;

    // False when already running or the period is 0.
    bool Start(uint32_t periodMs, Callback callback, void* user);
    void Stop();
    bool IsRunning() const { return m_running; }
    // True on the timer's own thread (inside a callback).
    bool IsTimerThread() const { return m_thread.get_id() == std::this_thread::get_id(); }

    // Inside a callback: when this period was due, in CMidiClock::Micros.
    int64_t GetDueMicros() const { return m_dueMicros; }

    // The virtual clock reached `now` (ms).
    void OnVirtualMillis(uint32_t now);

private:
    void Run();

    std::mutex m_control; // Start and Stop
    std::thread m_thread;
    std::atomic<bool> m_quit{false};
    std::atomic<bool> m_running{false};
    bool m_virtual = false;
    uint32_t m_periodMs = 0;
    Callback m_callback = nullptr;
    void* m_user = nullptr;
    int64_t m_dueMicros = 0;
};
