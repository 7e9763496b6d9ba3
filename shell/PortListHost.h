#pragma once
// CPortListHost: one of the sequencer's port lists (the device list or the chosen output ports)
// as the score model sees a port list. The application installs one for each at start-up, so
// that a loaded score finds its ports among the ports this machine has open, and the names shown
// for a voice's port are the devices' own. Look-ups pass through to the list; the pop-up choosers
// keep the model's default (cancelled), since the track list that runs them is not part of this
// version.
#include "model/Devices.h"

class CDevices;

class CPortListHost : public IDevices
{
public:
    // The list is not owned and must outlive the host while it is installed.
    explicit CPortListHost(CDevices& list) : m_list(list) {}

    bool IsOpen(uint16_t id) const override;
    int16_t FindIndex(uint16_t id) const override;
    int16_t GetCount() const override;
    char* GetName(uint16_t id, char* buffer) const override;
    char* GetNameAndChannel(uint16_t id, int16_t channel, char* buffer) const override;
    const TPortRecord* Lookup(uint16_t id) const override;
    uint16_t GetIdAt(int index) const override;
    int16_t FindByName(const char* name) const override;
    bool HasChannel(uint16_t id, int channel) const override;

private:
    CDevices& m_list;
};
