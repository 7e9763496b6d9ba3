#pragma once
// The program's output device object of the driver library; it adds nothing to the kit's.
#include "platform/midi/MaxMidiOut.h"

class CMidiOut : public CMaxMidiOut
{
};
