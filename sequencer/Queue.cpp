/*
 * Carries MIDI channel events from a producer to a consumer through a ring buffer worked under
 * m_lock. PutEvent packs an event and Put stores it unbroken; where the end is too near, a marker
 * of four 0xFF bytes sends the readers back to the front. Get removes one entry, Peek only copies
 * it, and GetChord takes the whole content or nothing. Equal positions can mean full or empty, and
 * m_used tells which.
 */
#include "sequencer/Queue.h"

#include "foundation/Memory.h"

#include <algorithm>
#include <cstring>

CQueue gInputQueue;
CQueue* gCurrentInputQueue = &gInputQueue;

CQueue::CQueue() : m_buffer(m_inline) {}

CQueue::~CQueue()
{
    if (m_buffer != m_inline)
        FreeBlock(m_buffer);
}

bool CQueue::Put(const uint8_t* bytes, int16_t length)
{
    std::lock_guard lock(m_lock);
    if (!bytes || length <= 0 || length + 4 >= m_capacity)
        return false;
    if (m_used == 0)
        m_readPos = m_writePos = 0; // empty: start again at the front
    int32_t pos = m_writePos;
    // With capacity 32 and entries of 6 bytes, one at 18 fits (28 < 32) but one at 24 does not
    // (34), so the marker fills 24 to 27 and the entry goes to 0.
    const bool wrap = pos + 4 + length >= m_capacity; // keep room for a marker after the entry
    if (m_used > 0) {
        if (m_writePos > m_readPos) {
            // unread bytes lie between the two: free space at the end, then before the reader
            if (wrap && length > m_readPos)
                return false;
        } else if (wrap || pos + length > m_readPos) {
            // the writer has wrapped already: only the gap up to the reader is free
            return false;
        }
    }
    if (wrap) {
        m_buffer[pos] = 0xFF; // the marker's low byte, in memory order
        m_buffer[pos + 1] = m_buffer[pos + 2] = m_buffer[pos + 3] = 0xFF;
        pos = 0;
    }
    std::memcpy(m_buffer + pos, bytes, size_t(length));
    m_writePos = pos + length;
    m_used += length;
    return true;
}

bool CQueue::PutEvent(const TMidiEvent* event)
{
    // Events that are not queued still give true, so false means that Put found no room.
    if (!event || event->status >= 0xF0 || event->status < 0x80)
        return true;
    uint8_t kind = event->status & 0xF0;
    uint8_t data2 = event->data2;
    // A note-on with velocity 0 is a note-off in MIDI; it gets the middle release velocity, 64.
    if (kind == 0x90 && data2 == 0) {
        kind = 0x80;
        data2 = 64;
    }
    // times keep 24 bits: the word is time × 256 plus the kind
    const uint32_t word = (uint32_t(event->time) << 8) | kind;
    uint8_t entry[kEntrySize];
    std::memcpy(entry, &word, 4);
    entry[4] = event->data1;
    entry[5] = data2;
    return Put(entry, kEntrySize);
}

void CQueue::Allocate(int32_t size)
{
    if (size > kEntrySize + 4) {
        if (auto* block = static_cast<uint8_t*>(NewBlock(size_t(size)))) {
            std::lock_guard lock(m_lock);
            if (m_buffer != m_inline)
                FreeBlock(m_buffer);
            m_buffer = block;
            m_capacity = size;
        }
    }
    // Reached also when the size is too small or no block was obtained: the old buffer then stays,
    // but its entries are dropped.
    Clear();
}

void CQueue::Clear()
{
    std::lock_guard lock(m_lock);
    m_readPos = m_writePos = m_used = 0;
}

// The result points to m_lastEntry, which the next Get overwrites; later Puts leave it alone.
const uint8_t* CQueue::Get()
{
    std::lock_guard lock(m_lock);
    if (m_used < 1)
        return nullptr;
    if (IsWrapMarker(m_readPos))
        m_readPos = 0;
    std::memcpy(m_lastEntry, m_buffer + m_readPos, kEntrySize);
    m_used -= kEntrySize;
    m_readPos += kEntrySize;
    if (m_readPos >= m_capacity)
        m_readPos = 0;
    if (m_used < 0)
        m_used = 0;
    return m_lastEntry;
}

bool CQueue::Peek(uint8_t (&entry)[kEntrySize])
{
    std::lock_guard lock(m_lock);
    if (m_used < 1)
        return false;
    const int32_t pos = IsWrapMarker(m_readPos) ? 0 : m_readPos;
    std::memcpy(entry, m_buffer + pos, kEntrySize);
    return true;
}

// Scans without consuming and returns 0 until each collected note has its release, so it can be
// called again as events arrive. The notes array needs room for kMaxChordNotes and may be written
// even when the result is 0.
int16_t CQueue::GetChord(TChordNote* notes)
{
    std::lock_guard lock(m_lock);
    int16_t count = 0;
    int32_t pos = m_readPos;
    for (int32_t left = m_used; left >= kEntrySize; left -= kEntrySize) {
        if (IsWrapMarker(pos))
            pos = 0;
        const uint8_t* entry = m_buffer + pos;
        const uint8_t kind = entry[0] & 0xF0;
        if (kind == 0x90) {
            if (count < kMaxChordNotes)
                notes[count++] = TChordNote{0x90, entry[4], entry[5], 0};
        } else if (kind == 0x80) {
            for (int i = 0; i < count; ++i)
                if (notes[i].key == entry[4] && notes[i].release == 0) {
                    // Release 0 marks a key still held, so a real release velocity of 0 is stored
                    // as 64.
                    notes[i].release = entry[5] ? entry[5] : 64;
                    break;
                }
        }
        pos += kEntrySize;
        if (pos >= m_capacity)
            pos = 0;
    }
    if (count == 0)
        return 0;
    for (int i = 0; i < count; ++i)
        if (notes[i].release == 0)
            return 0;
    std::stable_sort(notes, notes + count,
                     [](const TChordNote& a, const TChordNote& b) { return a.key < b.key; });
    // The chord is complete: everything queued goes, including events that are not notes.
    m_readPos = m_writePos = m_used = 0;
    return count;
}

// Undoes PutEvent's packing: time 5 with kind 0x90 is stored as 0x590 and comes back as 5.
int32_t CQueue::EntryTime(const uint8_t* entry)
{
    int32_t word;
    std::memcpy(&word, entry, 4);
    return word >> 8; // arithmetic: times before 0 stay negative
}
