/*
 * Two adapters stand between the score model and the sequencer's port lists, while
 * ListBuiltInSynthesizer fills a pair of lists straight from the output services.
 */
#include "sequencer/ScorePortLists.h"

#include "model/Devices.h"
#include "platform/midi/MidiServices.h"
#include "sequencer/Devices.h"
#include "sequencer/MidiOutPorts.h"
#include "sequencer/PortListAdapter.h"

namespace {

// The handle of a port listed as open by a program that opens nothing.
constexpr int32_t kListedOpen = -1;

// The pointer is read when the lambda runs, so a change of gMidiDevices is followed.
CPortListAdapter gDeviceListAdapter([] { return gMidiDevices; });
CPortListAdapter gOutputPortsAdapter([]() -> CDevices* { return &gMidiOutPorts; });

} // namespace

void InstallScorePortLists()
{
    SetDeviceList(&gDeviceListAdapter);
    SetOutputPorts(&gOutputPortsAdapter);
}

void RemoveScorePortLists()
{
    // Only the adapters installed here are taken out; a list set by other code stays.
    if (&GetDeviceList() == &gDeviceListAdapter)
        SetDeviceList(nullptr);
    if (&GetOutputPorts() == &gOutputPortsAdapter)
        SetOutputPorts(nullptr);
}

bool ListBuiltInSynthesizer(CDevices& devices, CDevices& outputs)
{
    // The qualified calls run CDevices' own RemoveAll, even on a derived list.
    devices.CDevices::RemoveAll();
    outputs.CDevices::RemoveAll();
    const int count = MidiOutGetCount();
    for (int device = 0; device < count; ++device) {
        TMidiDeviceInfo info{};
        if (!MidiOutGetInfo(device, &info) || !info.software)
            continue;
        TPortRecord record = MakePortRecord(0, kPortOutput, info.name);
        record.handle = kListedOpen;
        devices.Add(record);
        outputs.Add(record);
        return true;
    }
    return false;
}
