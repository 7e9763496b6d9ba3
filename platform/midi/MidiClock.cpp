/*
 * Serves the time from the monotonic clock or from a counter of milliseconds, chosen by gVirtual
 * at each call. In virtual mode Advance steps the counter and calls the registered timers on its
 * own thread, holding gVirtualLock throughout.
 */
#include "platform/midi/MidiClock.h"

#include "platform/midi/MidiTimer.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <time.h>
#include <vector>

namespace {

std::atomic<bool> gVirtual{false};
std::atomic<uint32_t> gVirtualMillis{0};
// Recursive, because a callback run by Advance may add or remove timers on the same thread.
std::recursive_mutex gVirtualLock;
std::vector<CMidiTimer*> gVirtualTimers;

int64_t MonotonicMicros()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

} // namespace

uint32_t CMidiClock::Millis()
{
    if (gVirtual)
        return gVirtualMillis;
    // Cut to 32 bits, the count wraps about every 49.7 days.
    return uint32_t(MonotonicMicros() / 1000);
}

int64_t CMidiClock::Micros()
{
    if (gVirtual)
        return int64_t(gVirtualMillis.load()) * 1000;
    return MonotonicMicros();
}

void CMidiClock::UseVirtual(bool on)
{
    std::lock_guard lock(gVirtualLock);
    gVirtual = on;
    gVirtualMillis = 0;
}

bool CMidiClock::IsVirtual()
{
    return gVirtual;
}

void CMidiClock::Advance(uint32_t ms)
{
    std::lock_guard lock(gVirtualLock);
    if (!gVirtual)
        return;
    for (uint32_t i = 0; i < ms; ++i) {
        const uint32_t now = ++gVirtualMillis;
        // a callback may stop its own or another timer: walk a copy
        const std::vector<CMidiTimer*> timers = gVirtualTimers;
        // The search in the live list skips a timer removed earlier in this millisecond, whose
        // pointer may be dead; one added now first runs at the next.
        for (CMidiTimer* timer : timers)
            if (std::find(gVirtualTimers.begin(), gVirtualTimers.end(), timer) !=
                gVirtualTimers.end())
                timer->OnVirtualMillis(now);
    }
}

void CMidiClock::AddVirtualTimer(CMidiTimer* timer)
{
    std::lock_guard lock(gVirtualLock);
    gVirtualTimers.push_back(timer);
}

void CMidiClock::RemoveVirtualTimer(CMidiTimer* timer)
{
    std::lock_guard lock(gVirtualLock);
    std::erase(gVirtualTimers, timer);
}
