/*
 * Supplies an empty device list as the base behaviour of IDevices, and keeps the current output
 * ports and device list as two separate pointers. Until one is set, its getter returns a built-in
 * default object, so callers always get a usable reference.
 */
#include "model/Devices.h"

#include <cstdio>
#include <cstring>

namespace {

IDevices gDefaultPorts;
IDevices* gCurrentPorts = nullptr;
IDevices gDefaultDevices;
IDevices* gCurrentDevices = nullptr;

} // namespace

bool IDevices::IsOpen(uint16_t) const
{
    return false;
}

int16_t IDevices::FindIndex(uint16_t) const
{
    // The count serves as the index for an id that is not found, here 0.
    return GetCount();
}

int16_t IDevices::GetCount() const
{
    return 0;
}

char* IDevices::GetName(uint16_t, char* buffer) const
{
    std::strcpy(buffer, "None");
    return buffer;
}

char* IDevices::GetNameAndChannel(uint16_t id, int16_t channel, char* buffer) const
{
    GetName(id, buffer);
    // Channel -1 means no suffix; others count from 0 and show from 1, so channel 0 gives
    // "None-1".
    if (channel != -1) {
        const std::size_t used = std::strlen(buffer);
        // The caller's buffer must hold 40 bytes; a longer result is cut to fit.
        std::snprintf(buffer + used, 40 - used, "-%d", channel + 1);
    }
    return buffer;
}

const TPortRecord* IDevices::Lookup(uint16_t) const
{
    return nullptr;
}

uint16_t IDevices::GetIdAt(int) const
{
    return 0;
}

int16_t IDevices::FindByName(const char*) const
{
    return -1;
}

bool IDevices::HasChannel(uint16_t, int) const
{
    return false;
}

bool IDevices::ChoosePort(int, int, int16_t&, int16_t)
{
    return false;
}

bool IDevices::ChooseChannel(int, int, int16_t, int16_t&)
{
    return false;
}

bool IDevices::ChooseBank(int, int, int16_t, int16_t, int16_t&)
{
    return false;
}

bool IDevices::ChoosePatch(int, int, int16_t, int16_t, int32_t&, int, bool)
{
    return false;
}

bool IDevices::ChooseOffset(int, int, int16_t, int16_t&)
{
    return false;
}

bool IDevices::ChooseValue(int, int, int16_t&)
{
    return false;
}

IDevices& GetOutputPorts()
{
    return gCurrentPorts ? *gCurrentPorts : gDefaultPorts;
}

// The object is not owned and must outlive its use here; passing null brings the default back.
void SetOutputPorts(IDevices* ports)
{
    gCurrentPorts = ports;
}

IDevices& GetDeviceList()
{
    return gCurrentDevices ? *gCurrentDevices : gDefaultDevices;
}

void SetDeviceList(IDevices* devices)
{
    gCurrentDevices = devices;
}
