#pragma once
// What the MIDI device services tell about one device.
#include <cstdint>

constexpr int kMidiNameSize = 32; // bytes of a device name, the terminating zero included

struct TMidiDeviceInfo
{
    char name[kMidiNameSize]; // zero-terminated, stable from run to run
    bool software;            // a synthesizer inside the computer, not a hardware MIDI port
};

// Copies text into a device name, cutting it to fit and always terminating it.
void SetMidiDeviceName(TMidiDeviceInfo& info, const char* text);
