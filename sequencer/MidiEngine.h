#pragma once
// Creating and ending the one MIDI engine, and the clock's timer callback.
#include <cstdint>
#include <mutex>

// Gives the input queue its buffer, creates the engine the settings ask for (the multimedia
// engine unless "Toolkit Engine" is set under the "MIDI" settings key) and opens it; false when
// it will not open.
bool CreateMidiEngine();
bool CreateMidiEngine(bool toolkit);
// Closes the devices and deletes the engine; gMidi is null afterwards.
void ShutdownMidiEngine();
// The periodic timer's callback: one clock step, skipped while another is still running.
void MidiTimerCallback(void* user);
// Hands one message (1-3 bytes, a status byte first) to the engine as an input port's callback
// does: stamped with the time of its arrival, queued for recording or step entry, echoed to the
// thru port, dropped while input is off. False when no engine is open to take it.
bool DeliverMidiInput(const uint8_t* bytes, int length);
// The lock an input message is handled under (its MIDI thru echo sent too): whoever changes the
// input or output port list holds it, so that the input thread never reads a list half changed.
std::recursive_mutex& GetMidiSendLock();
