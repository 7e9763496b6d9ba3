#pragma once
// What the score model asks of the MIDI engine: channel messages, long messages and patch changes
// sent now. The model cannot link the sequencer, so it reaches the engine through this interface;
// the sequencer installs the current engine with SetMidi. Until then the built-in default sends
// nothing and answers false (no message went out).
#include <cstdint>

class IMidi
{
public:
    virtual ~IMidi() = default;

    // A channel message, stamped with the current tick; true when it was sent.
    virtual bool SendShortMessage(uint16_t port, uint8_t status, uint8_t data1, uint8_t data2);
    // message: a 6-byte header whose second byte is the total length, the message bytes after it.
    virtual bool SendLongMessage(uint16_t port, const uint8_t* message);
    // The bank selection as the instrument definitions ask, then the program; with forceBank a
    // bank selection goes out also for a word without bank bytes.
    virtual bool SendPatch(uint16_t port, uint8_t channel, int32_t patch, uint8_t forceBank);
    // The tempo in quarter notes per minute: the engine keeps it and sends it to the output.
    virtual bool SetTempo(int16_t quartersPerMinute);
    // A new score has set up its voices: the engine resets its output ports before it plays.
    virtual void SetPortsNeedReset();
    // The bar and the tick within it now sounding; the bar comes in as the caller's guess. The
    // default leaves the bar and answers tick 0.
    virtual void GetPlayPosition(int16_t& bar, int32_t& tick);
};

// The current engine (the built-in default when none was installed).
IMidi& GetMidi();
// Installs an engine; null puts the default back.
void SetMidi(IMidi* midi);
