#include "sequencer/PortListAdapter.h"

#include "sequencer/Devices.h"

bool CPortListAdapter::IsOpen(uint16_t id) const
{
    const CDevices* list = List();
    return list && list->IsOpen(id);
}

int16_t CPortListAdapter::FindIndex(uint16_t id) const
{
    const CDevices* list = List();
    if (!list || !list->Lookup(id))
        return GetCount();
    return list->FindIndex(id);
}

int16_t CPortListAdapter::GetCount() const
{
    const CDevices* list = List();
    return list ? list->GetCount() : 0;
}

char* CPortListAdapter::GetName(uint16_t id, char* buffer) const
{
    if (const CDevices* list = List())
        return list->GetName(id, buffer);
    return IDevices::GetName(id, buffer);
}

char* CPortListAdapter::GetNameAndChannel(uint16_t id, int16_t channel, char* buffer) const
{
    if (const CDevices* list = List())
        return list->GetNameAndChannel(id, channel, buffer);
    return IDevices::GetNameAndChannel(id, channel, buffer);
}

const TPortRecord* CPortListAdapter::Lookup(uint16_t id) const
{
    const CDevices* list = List();
    return list ? list->Lookup(id) : nullptr;
}

uint16_t CPortListAdapter::GetIdAt(int index) const
{
    const CDevices* list = List();
    return list ? list->GetIdAt(index) : 0;
}

int16_t CPortListAdapter::FindByName(const char* name) const
{
    CDevices* list = List();
    if (!list || !name)
        return -1;
    const uint16_t id = list->FindByName(name);
    return id == kNoPort ? int16_t(-1) : int16_t(id);
}

bool CPortListAdapter::HasChannel(uint16_t id, int channel) const
{
    const CDevices* list = List();
    return list && list->HasChannel(id, channel);
}
