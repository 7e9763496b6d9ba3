#pragma once
// The MIDI driver library that the toolkit engine works through: devices opened by handle
// (a handle below 33 means failure), outputs that play each event at its time on a sync clock
// (times are per-output deltas in ticks), inputs whose events are fetched by polling with their
// delta ticks, MIDI thru done inside the library, and the sync clock itself with its tempo and
// resolution. It runs on the MIDI device services and their timer.
#include <cstdint>

// An event as the library takes and gives it.
struct TMaxMidiEvent
{
    int32_t time;   // output: delta ticks since the output's previous event, -1 = at once;
                    // input: delta ticks since the input's previous event
    uint8_t status; // 0 on output: a tempo change, microseconds per quarter in the next 3 bytes
    uint8_t data1;
    uint8_t data2;
    uint8_t data3;
};
static_assert(sizeof(TMaxMidiEvent) == 8);

constexpr uint32_t kMaxMidiFirstHandle = 33; // handles below this mean failure
constexpr uint32_t kThruOn = 1;
constexpr uint32_t kThruSecond = 2;

uint32_t GetMaxMidiVersion();
uint32_t GetNumInDevices();
uint32_t GetNumOutDevices();
// Non-zero when the device exists; its name (at most 31 characters) goes into the 32 bytes.
int GetMidiInDescription(uint32_t device, char* name);
int GetMidiOutDescription(uint32_t device, char* name);

uint32_t OpenMidiIn(uint32_t device, uint32_t sync, uint32_t flags);
void StartMidiIn(uint32_t input);
void StopMidiIn(uint32_t input);
void CloseMidiIn(uint32_t input);
// The next pending event of the input; false when there is none.
bool GetMidiIn(uint32_t input, TMaxMidiEvent* event);

uint32_t OpenMidiOut(uint32_t device, uint32_t sync, uint32_t flags);
// 0 = accepted.
int PutMidiOut(uint32_t output, const TMaxMidiEvent* event);
void ResetMidiOut(uint32_t output);
void CloseMidiOut(uint32_t output);
// Echoes the input to the output (0 = thru off) on the channel, with the notes transposed;
// notes moved outside 0-127 are not echoed.
void UpdateMidiThru(uint32_t input, uint32_t output, uint32_t flags, int channel, int transpose);

uint32_t OpenSync(uint32_t mode, uint32_t flags);
void StartSync(uint32_t sync);
void StopSync(uint32_t sync);
void CloseSync(uint32_t sync);
// 0 = success.
int SetTempo(uint32_t sync, uint32_t microsPerQuarter);
void SetResolution(uint32_t sync, uint32_t ticksPerQuarter);
// The clock's tick: 0 at StartSync, held while stopped.
int32_t GetPosition(uint32_t sync);
