/*
 * Holds one program-wide pointer to the installed routing, plus a built-in object that answers
 * while that pointer is null, so GetPlaybackRouting can return a reference at any time.
 */
#include "model/PlaybackRouting.h"

#include "model/Devices.h"

namespace {

IPlaybackRouting gDefaultRouting;
IPlaybackRouting* gCurrentRouting = nullptr;

} // namespace

bool IPlaybackRouting::RegisterDevice(int16_t)
{
    return true;
}

bool IPlaybackRouting::RegisterPatch(int16_t, int16_t, int32_t)
{
    return true;
}

bool IPlaybackRouting::GetPortName(int16_t port, int16_t channel, char* buffer)
{
    const IDevices& ports = GetOutputPorts();
    if (channel == -1)
        ports.GetName(static_cast<uint16_t>(port), buffer);
    else
        ports.GetNameAndChannel(static_cast<uint16_t>(port), channel, buffer);
    return false;
}

bool IPlaybackRouting::GetPatchName(int16_t, int16_t, int32_t, char* buffer)
{
    buffer[0] = 0;
    return false;
}

IPlaybackRouting& GetPlaybackRouting()
{
    return gCurrentRouting ? *gCurrentRouting : gDefaultRouting;
}

void SetPlaybackRouting(IPlaybackRouting* routing)
{
    // The pointer is borrowed: whoever installs a routing has to withdraw it before destroying it,
    // as CScore's destructor does.
    gCurrentRouting = routing;
}
