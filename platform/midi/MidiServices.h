#pragma once
// The program's MIDI and timer functions, as the multimedia engine uses them: devices counted
// and named, outputs opened and sent short or long messages, inputs opened with a callback and
// started and stopped, and a periodic timer. Handles are positive numbers, 0 means failure.
#include "platform/midi/MidiDeviceInfo.h"
#include "platform/midi/MidiSystem.h"
#include "platform/midi/MidiTimer.h"

#include <cstdint>

int MidiOutGetCount();
int MidiInGetCount();
bool MidiOutGetInfo(int device, TMidiDeviceInfo* info);
bool MidiInGetInfo(int device, TMidiDeviceInfo* info);

int32_t MidiOutOpen(int device);
// A channel or system message packed as status | data1 << 8 | data2 << 16; its length follows
// from the status byte.
bool MidiOutSendShort(int32_t handle, uint32_t message);
bool MidiOutSendLong(int32_t handle, const uint8_t* bytes, int length);
bool MidiOutReset(int32_t handle);
bool MidiOutClose(int32_t handle);

int32_t MidiInOpen(int device, TMidiInputCallback callback, void* user);
bool MidiInStart(int32_t handle);
bool MidiInStop(int32_t handle);
bool MidiInClose(int32_t handle);
// Closes every input and waits until no input callback runs any more (the input threads stop).
void MidiInStopAll();

// Bytes of a MIDI message with this status byte (1 to 3; 0 for a data byte).
int MidiMessageLength(uint8_t status);

// The timer: the shortest period in ms, the period request (always granted), and periodic
// timers by id (0 = failure). Killing a timer waits until its running callback has returned.
uint32_t MidiTimerGetMinPeriod();
bool MidiTimerBeginPeriod(uint32_t periodMs);
void MidiTimerEndPeriod(uint32_t periodMs);
uint32_t MidiTimerSetEvent(uint32_t periodMs, CMidiTimer::Callback callback, void* user);
void MidiTimerKillEvent(uint32_t id);
