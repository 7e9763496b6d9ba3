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
// The lock an input message is handled under (its MIDI thru echo sent too): whoever changes the
// input or output port list holds it, so that the input thread never reads a list half changed.
std::recursive_mutex& GetMidiSendLock();
