/*
 * Gathers MIDI key messages into chords on one side and hands finished chords out on the other,
 * each side under the queue's lock. PutEvent fills m_filling and, once its last held key is up,
 * copies it into the ring m_ready, which TakeChord empties from m_readIndex. One key kept down
 * therefore holds its whole chord back from TakeChord.
 */
#include "editing/StepQueue.h"

#include <cstring>
#include <mutex>

namespace {

constexpr uint8_t kNoteOff = 0x80;
constexpr uint8_t kNoteOn = 0x90;
constexpr uint8_t kDefaultRelease = 64;
constexpr uint8_t kDataMask = 0x7F;

} // namespace

CStepQueue::CStepQueue() = default;

bool CStepQueue::PutEvent(const TMidiEvent* event)
{
    if (!event)
        return true;
    uint8_t kind = event->status & 0xF0;
    const uint8_t pitch = event->data1 & kDataMask;
    uint8_t velocity = event->data2 & kDataMask;
    if (kind == kNoteOn && velocity == 0) {
        kind = kNoteOff;
        velocity = kDefaultRelease;
    }
    if (kind != kNoteOn && kind != kNoteOff)
        return true;

    std::lock_guard lock(Lock());
    TStepChord& chord = m_filling;
    if (kind == kNoteOn) {
        // A full chord takes no more keys; with every slot waiting, no chord is begun.
        if (chord.count >= kMaxChordNotes || (chord.count == 0 && m_waiting >= kChordSlots))
            return true;
        chord.notes[chord.count] = TChordNote{0, pitch, velocity, 0};
        // Held bits belong to note slots, not pitches, so a key struck twice has two entries,
        // released one at a time.
        chord.heldMask = uint16_t(chord.heldMask | (1u << chord.count));
        ++chord.count;
        return true;
    }
    for (int n = 0; n < chord.count; ++n) {
        if (chord.notes[n].key != pitch || !(chord.heldMask & (1u << n)))
            continue;
        chord.notes[n].release = velocity;
        chord.heldMask = uint16_t(chord.heldMask & ~(1u << n));
        ++chord.released;
        break;
    }
    // Without the count test a stray note-off would store an empty chord, since 0 equals 0.
    if (chord.count > 0 && chord.released == chord.count) {
        // This slot is free: a chord begins only while fewer than 16 wait, and m_waiting cannot
        // grow before it completes. With m_readIndex 14 and 3 waiting, the slot is 17 % 16 = 1.
        m_ready[(m_readIndex + m_waiting) % kChordSlots] = chord;
        ++m_waiting;
        chord = TStepChord{};
    }
    return true;
}

int16_t CStepQueue::TakeChord(TChordNote* destination)
{
    std::lock_guard lock(Lock());
    if (m_waiting == 0 || !destination)
        return 0;
    TStepChord& chord = m_ready[m_readIndex];
    const int16_t count = chord.count;
    std::memcpy(destination, chord.notes, sizeof(TChordNote) * std::size_t(count));
    chord = TStepChord{};
    m_readIndex = (m_readIndex + 1) % kChordSlots;
    --m_waiting;
    return count;
}

void CStepQueue::Reset()
{
    Clear();
    std::lock_guard lock(Lock());
    m_filling = TStepChord{};
    for (TStepChord& chord : m_ready)
        chord = TStepChord{};
    m_readIndex = 0;
    m_waiting = 0;
}

int CStepQueue::WaitingCount()
{
    std::lock_guard lock(Lock());
    return m_waiting;
}
