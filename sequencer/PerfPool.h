#pragma once
// The performer's pending events: a fixed pool of 2048 records, a list sorted by time (equal
// times keep their insertion order) and a free list. Nothing is allocated while playing. The
// user-interface thread (mute, voice changes, start and stop) and the clock's thread (ticks and
// refills) both change it: each holds the pool's lock while it does.
#include "sequencer/PerfEvent.h"

#include <mutex>

class TPerfPool
{
public:
    static constexpr int kSize = 2048;

    void Init();
    // A new event at the time, after every event of that time or earlier; null when full.
    TPerfEvent* Insert(int32_t time);
    void Rewind() { m_cursor = &m_head; }
    TPerfEvent* Peek() const { return *m_cursor; }
    void Advance()
    {
        if (*m_cursor)
            m_cursor = &(*m_cursor)->next;
    }
    // Frees the event at the cursor; the cursor then stands on the one after it.
    void RemoveAtCursor();
    bool HasRoom(int n) const { return m_count + n < kSize; }
    int Count() const { return m_count; }
    TPerfEvent* First() const { return m_head; }

    std::recursive_mutex& Lock() { return m_lock; }
    bool m_busy = false; // a change is in progress

private:
    std::recursive_mutex m_lock;
    int m_count = 0;
    TPerfEvent* m_free = nullptr;
    TPerfEvent* m_head = nullptr;
    TPerfEvent** m_cursor = &m_head;
    TPerfEvent m_events[kSize];
};
