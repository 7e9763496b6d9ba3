#pragma once
// The input ports the user chose, in the user's order, each opened and started. Kept between
// runs in the settings by device name.
#include "sequencer/Devices.h"

class CMidiInPorts : public CDevices
{
public:
    ~CMidiInPorts() override;
    // Closes every input device, then empties the list.
    void RemoveAll() override;
    bool AddPortByName(const char* name);
    void LoadFromProfile();
    void SaveToProfile() const;
    // The start-up notice about a missing input is due: no port chosen but input devices exist.
    // A computer without any MIDI input gets no notice.
    bool NeedsNoPortNotice() const;
};

extern CMidiInPorts gMidiInPorts;
