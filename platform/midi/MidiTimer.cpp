#include "platform/midi/MidiTimer.h"

#include "platform/midi/MidiClock.h"

#include <cerrno>
#include <pthread.h>
#include <sched.h>
#include <time.h>

namespace {

constexpr int64_t kMaxCatchUpMicros = 1000000; // a longer gap is skipped, not replayed

timespec ToTimespec(int64_t micros)
{
    timespec ts{};
    ts.tv_sec = time_t(micros / 1000000);
    ts.tv_nsec = long(micros % 1000000) * 1000;
    return ts;
}

} // namespace

CMidiTimer::~CMidiTimer()
{
    Stop();
}

bool CMidiTimer::Start(uint32_t periodMs, Callback callback, void* user)
{
    std::lock_guard lock(m_control);
    if (m_running || periodMs == 0 || !callback)
        return false;
    if (m_thread.joinable())
        m_thread.join(); // a timer stopped from its own callback has finished by now
    m_periodMs = periodMs;
    m_callback = callback;
    m_user = user;
    m_quit = false;
    m_virtual = CMidiClock::IsVirtual();
    m_dueMicros = (int64_t(CMidiClock::Millis()) + periodMs) * 1000;
    m_running = true;
    if (m_virtual) {
        CMidiClock::AddVirtualTimer(this);
        return true;
    }
    m_dueMicros = CMidiClock::Micros() + int64_t(periodMs) * 1000;
    try {
        m_thread = std::thread(&CMidiTimer::Run, this);
    } catch (...) {
        m_running = false;
        return false;
    }
    // Ask for a real-time slot; an ordinary user is usually refused, which is fine.
    sched_param param{};
    param.sched_priority = 10;
    pthread_setschedparam(m_thread.native_handle(), SCHED_FIFO, &param);
    return true;
}

void CMidiTimer::Stop()
{
    std::lock_guard lock(m_control);
    if (!m_running)
        return;
    m_quit = true;
    if (m_virtual) {
        CMidiClock::RemoveVirtualTimer(this);
    } else if (m_thread.joinable()) {
        if (m_thread.get_id() == std::this_thread::get_id())
            m_thread.detach(); // stopped from its own callback: it ends when the callback returns
        else
            m_thread.join();
    }
    m_running = false;
}

void CMidiTimer::OnVirtualMillis(uint32_t now)
{
    while (!m_quit && m_dueMicros <= int64_t(now) * 1000) {
        m_callback(m_user);
        m_dueMicros += int64_t(m_periodMs) * 1000;
    }
}

void CMidiTimer::Run()
{
    const int64_t period = int64_t(m_periodMs) * 1000;
    while (!m_quit) {
        const timespec due = ToTimespec(m_dueMicros);
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr) == EINTR) {
        }
        int64_t now = CMidiClock::Micros();
        if (now - m_dueMicros > kMaxCatchUpMicros)
            m_dueMicros = now - now % period; // a long gap: start again from here
        while (!m_quit && m_dueMicros <= now) {
            m_callback(m_user);
            m_dueMicros += period;
        }
    }
}
