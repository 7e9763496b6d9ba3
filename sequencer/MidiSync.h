#pragma once
// The program's sync clock object of the driver library; it adds nothing to the kit's.
#include "platform/midi/MaxMidiSync.h"

class CMidiSync : public CMaxMidiSync
{
};
