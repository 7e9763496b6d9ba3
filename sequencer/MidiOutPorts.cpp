/*
 * Keeps the chosen output ports as opened devices, loads and saves them by name in the settings,
 * and repairs the default port after a load.
 */
#include "sequencer/MidiOutPorts.h"

#include "sequencer/Midi.h"
#include "sequencer/MidiPreferences.h"

CMidiOutPorts gMidiOutPorts;

namespace {
const char* const kSubkey = "MIDI Output Devices";
const char* const kCountName = "MaxOutPort";
} // namespace

CMidiOutPorts::~CMidiOutPorts() = default;

void CMidiOutPorts::RemoveAll()
{
    CloseAllDevices(false);
    CDevices::RemoveAll();
}

bool CMidiOutPorts::AddPortByName(const char* name)
{
    return AddDeviceByName(name, false);
}

void CMidiOutPorts::LoadFromProfile()
{
    LoadNames(kSubkey, kCountName, false);
    // A default port id without a handle gives way to the first port's id, and thru moves with it;
    // an empty list changes neither.
    if (GetHandle(gMidiPreferences.defaultOutputPort) == 0 && GetCount() > 0) {
        gMidiPreferences.defaultOutputPort = GetIdAt(0);
        gMidiPreferences.thruPort = GetIdAt(0);
    }
}

void CMidiOutPorts::SaveToProfile() const
{
    SaveNames(kSubkey, kCountName);
}

bool CMidiOutPorts::NeedsNoPortNotice() const
{
    return GetCount() == 0 && gMidi && gMidi->GetNumOutputs() > 0;
}
