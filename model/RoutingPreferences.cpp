/*
 * Gives out the routing preferences through one replaceable pointer, with a built-in accessor
 * while it is null. The built-in methods keep the thru values in a record at file level, not in
 * the object, so a derived class that leaves some of them as they are works on that same record.
 * The remap answers are constants.
 */
#include "model/RoutingPreferences.h"

namespace {

// The values the built-in default keeps.
struct TDefaultRouting
{
    int16_t thruPort = 0;
    int16_t thruChannel = 0;
    int32_t thruPatch = -1;
    int16_t thruTranspose = 0;
    char thruName[kThruNameSize] = {};
};

TDefaultRouting gDefaultRouting;
IRoutingPreferences gDefaultPreferences;
IRoutingPreferences* gCurrentPreferences = nullptr;

} // namespace

int16_t IRoutingPreferences::GetRemapPort() const
{
    return 0;
}

int16_t IRoutingPreferences::GetRemapChannel() const
{
    return 0;
}

bool IRoutingPreferences::GetRemapUnknown() const
{
    return false;
}

int16_t IRoutingPreferences::GetThruPort() const
{
    return gDefaultRouting.thruPort;
}

int16_t IRoutingPreferences::GetThruChannel() const
{
    return gDefaultRouting.thruChannel;
}

int32_t IRoutingPreferences::GetThruPatch() const
{
    return gDefaultRouting.thruPatch;
}

int16_t IRoutingPreferences::GetThruTranspose() const
{
    return gDefaultRouting.thruTranspose;
}

void IRoutingPreferences::SetThruRouting(int16_t port, int16_t channel, int32_t patch)
{
    gDefaultRouting.thruPort = port;
    gDefaultRouting.thruChannel = channel;
    gDefaultRouting.thruPatch = patch;
}

void IRoutingPreferences::SetThruTranspose(int16_t semitones)
{
    gDefaultRouting.thruTranspose = semitones;
}

char* IRoutingPreferences::GetThruName()
{
    // Hands out the buffer itself: the caller writes the name in place and must stay within
    // kThruNameSize bytes, ending zero included.
    return gDefaultRouting.thruName;
}

IRoutingPreferences& GetRoutingPreferences()
{
    return gCurrentPreferences ? *gCurrentPreferences : gDefaultPreferences;
}

void SetRoutingPreferences(IRoutingPreferences* preferences)
{
    gCurrentPreferences = preferences;
}
