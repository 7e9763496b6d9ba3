/*
 * Keeps the chosen input ports by passing the input direction and settings keys to CDevices, which
 * does the list work.
 */
#include "sequencer/MidiInPorts.h"

#include "sequencer/Midi.h"

CMidiInPorts gMidiInPorts;

namespace {
const char* const kSubkey = "MIDI Input Devices";
const char* const kCountName = "MaxInPort";
} // namespace

CMidiInPorts::~CMidiInPorts() = default;

void CMidiInPorts::RemoveAll()
{
    CloseAllDevices(true);
    CDevices::RemoveAll();
}

bool CMidiInPorts::AddPortByName(const char* name)
{
    return AddDeviceByName(name, true);
}

void CMidiInPorts::LoadFromProfile()
{
    LoadNames(kSubkey, kCountName, true);
    // Loading ends with a restart without the dialog, so the inputs just loaded begin to deliver.
    if (gMidi)
        gMidi->ConfigurePorts(0);
}

void CMidiInPorts::SaveToProfile() const
{
    SaveNames(kSubkey, kCountName);
}

bool CMidiInPorts::NeedsNoPortNotice() const
{
    return GetCount() == 0 && gMidi && gMidi->GetNumInputs() > 0;
}
