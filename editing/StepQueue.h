#pragma once
// CStepQueue: the step-input window's own input queue. While the window is shown it is the
// engine's current input queue: the MIDI input thread hands it every channel message, and it
// gathers the note-ons into chords. A chord is every key pressed from the first key down until
// all keys held since then are up again, in the order the keys went down; the main thread takes
// complete chords one at a time. The byte ring of CQueue stays usable through its other
// operations (the chord library fills it when it asks for a chord).
//
// What holds: the chord being filled and the complete chords are only touched under the queue's
// lock; at most 16 complete chords wait, and while 16 wait no new chord is begun (its keys are
// ignored); a chord holds at most 16 notes, data bytes 0-127.
#include "sequencer/Queue.h"

#include <cstdint>

class CStepQueue : public CQueue
{
public:
    static constexpr int kChordSlots = 16;

    CStepQueue();

    // Chord capture: a note-on adds its key to the chord being filled (a 17th held key is
    // ignored); a note-off (or a note-on of velocity 0, released at 64) releases the first
    // unreleased note of that key; when every note of the chord is released the chord is complete.
    // Other messages are ignored. Always true.
    bool PutEvent(const TMidiEvent* event) override;
    // Copies the oldest complete chord (its notes, in the order the keys went down) to
    // destination (room for 16) and answers its count; 0 when none waits.
    int16_t TakeChord(TChordNote* destination);
    // Empties the byte ring and drops the chord being filled and every waiting chord.
    void Reset();
    // Complete chords not yet taken.
    int WaitingCount();

private:
    struct TStepChord
    {
        uint8_t count;     // notes taken into the chord, 0-16
        uint8_t released;  // of them released
        uint16_t heldMask; // bit n: note n is still held
        TChordNote notes[kMaxChordNotes];
    };

    TStepChord m_filling{};
    TStepChord m_ready[kChordSlots]{};
    int m_readIndex = 0; // the oldest waiting chord
    int m_waiting = 0;   // waiting chords, 0-16
};
