#pragma once
// The score model's way to the MIDI engine: every message the model sends now (channel and long
// messages, patch changes, tempos) and its play-position question go to the engine in force at
// the time of the call (gMidi), so they reach whatever output the engine has open (the built-in
// synthesizer in the editor, a recording device in tests). Without an engine nothing is sent and
// every send answers false, as the model's built-in stand-in does; the headless program creates
// no engine, so it plays nothing and loads no sounds.
#include "model/Midi.h"

class CEngineMidi : public IMidi
{
public:
    bool SendShortMessage(uint16_t port, uint8_t status, uint8_t data1, uint8_t data2) override;
    bool SendLongMessage(uint16_t port, const uint8_t* message) override;
    bool SendPatch(uint16_t port, uint8_t channel, int32_t patch, uint8_t forceBank) override;
    bool SetTempo(int16_t quartersPerMinute) override;
    // The engine keeps no state for it: the playback performer resets the channels of the
    // score's voices when it starts and stops, and it is not part of the program yet.
    void SetPortsNeedReset() override;
    void GetPlayPosition(int16_t& bar, int32_t& tick) override;
};
