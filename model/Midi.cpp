#include "model/Midi.h"

namespace {

IMidi gDefaultMidi;
IMidi* gCurrentMidi = nullptr;

} // namespace

bool IMidi::SendShortMessage(uint16_t, uint8_t, uint8_t, uint8_t)
{
    return false;
}

bool IMidi::SendLongMessage(uint16_t, const uint8_t*)
{
    return false;
}

bool IMidi::SendPatch(uint16_t, uint8_t, int32_t, uint8_t)
{
    return false;
}

bool IMidi::SetTempo(int16_t)
{
    return false;
}

void IMidi::SetPortsNeedReset() {}

void IMidi::GetPlayPosition(int16_t&, int32_t& tick)
{
    tick = 0;
}

IMidi& GetMidi()
{
    return gCurrentMidi ? *gCurrentMidi : gDefaultMidi;
}

void SetMidi(IMidi* midi)
{
    // Only the pointer is kept: an engine must be uninstalled before it is destroyed.
    gCurrentMidi = midi;
}
