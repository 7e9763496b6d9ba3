/*
 * Fills device names and builds a default reset out of ordinary SendOutput messages.
 */
#include "platform/midi/MidiBackend.h"

#include <cstring>

void SetMidiDeviceName(TMidiDeviceInfo& info, const char* text)
{
    std::memset(info.name, 0, sizeof info.name);
    // A text of 40 characters is cut to 31; the zeroed last byte ends the name.
    if (text)
        std::strncpy(info.name, text, sizeof info.name - 1);
}

void IMidiBackend::ResetOutput(int output)
{
    for (uint8_t channel = 0; channel < 16; ++channel) {
        const uint8_t notesOff[3] = {uint8_t(0xB0 | channel), 123, 0};
        const uint8_t controllersOff[3] = {uint8_t(0xB0 | channel), 121, 0};
        SendOutput(output, notesOff, 3);
        SendOutput(output, controllersOff, 3);
    }
}
