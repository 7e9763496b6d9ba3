/*
 * Links one fixed array of events into a free list and a time-sorted pending list. The cursor
 * points at a link, not at an event, so the event under it can be unlinked without a search for
 * the one before.
 */
#include "sequencer/PerfPool.h"

void TPerfPool::Init()
{
    m_busy = true;
    for (int i = 0; i < kSize; ++i)
        m_events[i].next = i + 1 < kSize ? &m_events[i + 1] : nullptr;
    m_free = &m_events[0];
    m_head = nullptr;
    m_cursor = &m_head;
    m_count = 0;
    m_busy = false;
}

TPerfEvent* TPerfPool::Insert(int32_t time)
{
    if (!m_free)
        return nullptr;
    m_busy = true;
    TPerfEvent* event = m_free;
    // Must come before the reset below, which clears the record's link.
    m_free = event->next;
    *event = TPerfEvent{};
    event->time = time;
    TPerfEvent** link = &m_head;
    while (*link && (*link)->time <= time)
        link = &(*link)->next;
    event->next = *link;
    *link = event;
    ++m_count;
    m_busy = false;
    return event;
}

void TPerfPool::RemoveAtCursor()
{
    TPerfEvent* event = *m_cursor;
    if (!event)
        return;
    m_busy = true;
    *m_cursor = event->next;
    event->next = m_free;
    m_free = event;
    --m_count;
    m_busy = false;
}
