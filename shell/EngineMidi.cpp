#include "shell/EngineMidi.h"

#include "sequencer/Midi.h"

// Each call reads the engine pointer once: the engine may be replaced between calls (the MIDI file
// writer points gMidi at its own engine while it replays a track).

bool CEngineMidi::SendShortMessage(uint16_t port, uint8_t status, uint8_t data1, uint8_t data2)
{
    CMidi* engine = gMidi;
    return engine && engine->SendShortMessage(port, status, data1, data2);
}

bool CEngineMidi::SendLongMessage(uint16_t port, const uint8_t* message)
{
    CMidi* engine = gMidi;
    return engine && message && engine->SendLongMessage(port, message);
}

bool CEngineMidi::SendPatch(uint16_t port, uint8_t channel, int32_t patch, uint8_t forceBank)
{
    CMidi* engine = gMidi;
    return engine && engine->SendPatch(port, channel, patch, forceBank);
}

bool CEngineMidi::SetTempo(int16_t quartersPerMinute)
{
    // A tempo of 0 has no length of a quarter note: the engine is never asked for it.
    CMidi* engine = gMidi;
    return engine && quartersPerMinute > 0 && engine->SetTempo(quartersPerMinute);
}

void CEngineMidi::SetPortsNeedReset() {}

void CEngineMidi::GetPlayPosition(int16_t& bar, int32_t& tick)
{
    if (CMidi* engine = gMidi) {
        engine->GetPlayPosition(bar, tick);
        return;
    }
    tick = 0;
}
