#pragma once
// The MIDI engine on the device services: output is sent at once, the clock counts
// milliseconds from a 1 ms timer and turns them into ticks at the performer's tempo, input comes
// through the device services' callback and is echoed to the thru port here.
#include "sequencer/Midi.h"

class CMidi32 : public CMidi
{
public:
    void CloseDevices() override;
    void OnInputEvent(TMidiEvent* event) override;
    bool PutEvent(uint16_t port, TMidiEvent* event) override;
    bool SetTempo(int16_t beatsPerMinute) override;
    void AdvanceTo(int32_t target) override;
    void OnTimer() override;
    int32_t GetTime() override;
    int16_t OpenAllDevices() override;
    int GetNumInputs() override;
    int GetNumOutputs() override;
    bool OpenInput(TPortRecord* record, const char* name) override;
    void CloseInput(int device) override;
    bool OpenOutput(TPortRecord* record, const char* name) override;
    void CloseOutput(int device) override;
    void ConfigurePorts(uint8_t runDialog) override;

    int32_t m_countOffAtStart = 0; // the count-off in ticks when playback started

protected:
    bool UsesSyncClock() const override { return false; }
};

// Tempo units accumulated (125 make a tick) and the last millisecond processed.
extern int32_t gTickAccumulator;
extern int32_t gLastMillis;
// The first output device that is a synthesizer: its device number, and 0 beside it.
extern uint16_t gDefaultOutput[2];

// The device services' input callback.
void Midi32InputCallback(int32_t handle, const uint8_t* bytes, int length, void* user);
