/*
 * Answers the model's device questions by handing them to the CDevices list that List() yields at
 * that moment, adapting arguments and results where the two sides differ. A method that needs the
 * list keeps the pointer in a local, so the test for null and the use concern the same list.
 */
#include "sequencer/PortListAdapter.h"

#include "sequencer/Devices.h"

bool CPortListAdapter::IsOpen(uint16_t id) const
{
    const CDevices* list = List();
    return list && list->IsOpen(id);
}

// Lookup goes first so that an absent id gives the count, which no port's index can equal: with
// three ports the indexes are 0 to 2 and an unknown id gives 3.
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
    // The qualified call runs the base class's version; an unqualified one would come back here
    // and recurse.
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
    // Ids from 32768 up turn negative (40000 becomes -25536), so callers must compare with -1 and
    // not test for less than 0.
    return id == kNoPort ? int16_t(-1) : int16_t(id);
}

bool CPortListAdapter::HasChannel(uint16_t id, int channel) const
{
    const CDevices* list = List();
    return list && list->HasChannel(id, channel);
}

// Without a list the result is false and port keeps the caller's value.
bool CPortListAdapter::ChoosePort(int x, int y, int16_t& port, int16_t channel)
{
    CDevices* list = List();
    return list && list->ChoosePort(x, y, port, channel);
}

bool CPortListAdapter::ChooseChannel(int x, int y, int16_t, int16_t& channel)
{
    return CDevices::ChooseChannel(x, y, channel);
}

bool CPortListAdapter::ChooseBank(int x, int y, int16_t port, int16_t channel, int16_t& bank)
{
    CDevices* list = List();
    return list && list->ChooseBank(x, y, port, channel, bank);
}

bool CPortListAdapter::ChoosePatch(int x, int y, int16_t port, int16_t channel, int32_t& patch,
                                   int mode, bool keyHeld)
{
    CDevices* list = List();
    // Any mode but 0 becomes true, so 2 acts like 1.
    return list && list->ChoosePatch(x, y, port, channel, patch, mode != 0, keyHeld);
}

bool CPortListAdapter::ChooseOffset(int x, int y, int16_t, int16_t& value)
{
    return CDevices::ChooseOffset(x, y, value);
}

bool CPortListAdapter::ChooseValue(int x, int y, int16_t& value)
{
    return CDevices::ChooseValue(x, y, value, false);
}
