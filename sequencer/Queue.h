#pragma once
// The ring of incoming MIDI channel messages between the input threads and the main thread.
// Each entry is 6 bytes: a 32-bit word of time × 256 plus the status's kind (0x80-0xE0, the
// channel removed), then data1 and data2. A word whose low byte is 0xFF marks that the next entry
// is at offset 0. The ring never overwrites unread entries: a message that does not fit is
// refused. Every operation runs under the queue's lock.
#include "sequencer/MidiEvent.h"

#include <cstdint>
#include <mutex>

// A key captured by GetChord.
struct TChordNote
{
    uint8_t status;   // 0x90
    uint8_t key;      // 0-127
    uint8_t velocity; // press velocity
    uint8_t release;  // release velocity, 0 while the key is held
};

constexpr int kEntrySize = 6;
constexpr int kMaxChordNotes = 16;

class CQueue
{
public:
    CQueue();
    virtual ~CQueue();
    CQueue(const CQueue&) = delete;
    CQueue& operator=(const CQueue&) = delete;

    // Stores length bytes; false (nothing stored) when they do not fit beside the unread ones.
    virtual bool Put(const uint8_t* bytes, int16_t length);
    // Queues a channel message: system messages are dropped (answering true), a note-on with
    // velocity 0 becomes a note-off with velocity 64.
    virtual bool PutEvent(const TMidiEvent* event);

    // Uses a heap buffer of `size` bytes (the inline 1024 bytes stay when that fails), empty.
    void Allocate(int32_t size);
    void Clear();
    // The next entry, or null when the queue is empty. The bytes are a copy that stays valid
    // until the next Get.
    const uint8_t* Get();
    // Copies the next entry without taking it; false when the queue is empty.
    bool Peek(uint8_t (&entry)[kEntrySize]);
    // When every key pressed since the queue was last emptied has been released: the keys
    // (at most 16, sorted by key) into notes, the queue emptied, and their count. Otherwise 0 and
    // the queue untouched.
    int16_t GetChord(TChordNote* notes);

    int32_t GetUsed() const { return m_used; }
    int32_t GetCapacity() const { return m_capacity; }

    // The parts of an entry.
    static int32_t EntryTime(const uint8_t* entry);
    static uint8_t EntryStatus(const uint8_t* entry) { return entry[0]; }

protected:
    // The lock every operation takes; a queue that keeps more state beside the ring (the step
    // window's chords) guards it with the same lock.
    std::mutex& Lock() { return m_lock; }

private:
    static constexpr int32_t kInlineSize = 1024;

    bool IsWrapMarker(int32_t pos) const { return m_buffer[pos] == 0xFF; }

    int32_t m_readPos = 0;  // offset of the next entry to read
    int32_t m_writePos = 0; // offset for the next entry
    int32_t m_used = 0;     // bytes of unread entries
    int32_t m_capacity = kInlineSize;
    uint8_t* m_buffer; // m_inline or a heap block
    uint8_t m_inline[kInlineSize];
    uint8_t m_lastEntry[kEntrySize] = {};
    std::mutex m_lock;
};

extern CQueue gInputQueue;
// Where incoming events go: gInputQueue, or the step-entry window's own queue while it is open.
extern CQueue* gCurrentInputQueue;
