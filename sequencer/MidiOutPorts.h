#pragma once
// The output ports the user chose, in the user's order (position i is output port i for the
// instrument definitions), each opened. Kept between runs in the settings by device name.
#include "sequencer/Devices.h"

class CMidiOutPorts : public CDevices
{
public:
    ~CMidiOutPorts() override;
    // Closes every output device, then empties the list.
    void RemoveAll() override;
    // Opens the first output of the device list with this exact name and appends it (kept,
    // closed, when it will not open); false when there is none or it would not open.
    bool AddPortByName(const char* name);
    void LoadFromProfile();
    void SaveToProfile() const;
    // The start-up notice about a missing output is due: no port chosen but devices exist.
    bool NeedsNoPortNotice() const;
};

extern CMidiOutPorts gMidiOutPorts;
