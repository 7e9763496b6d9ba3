/*
 * Keeps an ordered list of MIDI port records and finds them by position, id or name. The global
 * list gMidiDevices is the pool of devices to pick from: LoadNames reads saved names, and
 * AddDeviceByName finds each one there, opens it through gMidi and adds a copy of its record to
 * this list. SaveNames writes the names back in the same layout. Since the lists hold copies, a
 * later change to a record in one is not seen in the other.
 */
#include "sequencer/Devices.h"

#include "foundation/Profile.h"
#include "sequencer/Midi.h"

#include <cstdio>
#include <cstring>

CDevices* gMidiDevices = nullptr;

const char* GetNonePortName()
{
    return "None";
}

TPortRecord MakePortRecord(uint16_t id, uint16_t direction, const char* name)
{
    TPortRecord record{};
    record.id = id;
    record.direction = direction;
    record.handle = 0;
    record.channelMask = 0xFFFF;
    // The record starts out zeroed, so copying at most size - 1 characters leaves the name
    // terminated.
    if (name)
        std::strncpy(record.name, name, sizeof record.name - 1);
    return record;
}

TPortRecord* CDevices::GetAt(int index)
{
    return index >= 0 && index < int(m_records.size()) ? &m_records[size_t(index)] : nullptr;
}

const TPortRecord* CDevices::GetAt(int index) const
{
    return index >= 0 && index < int(m_records.size()) ? &m_records[size_t(index)] : nullptr;
}

TPortRecord* CDevices::Add(const TPortRecord& record)
{
    // The limit keeps each position within int16_t, the type FindIndex returns. The pointer handed
    // back is into the vector and lasts only until the list next changes.
    if (m_records.size() >= 0x7FFF)
        return nullptr;
    m_records.push_back(record);
    return &m_records.back();
}

void CDevices::InsertAt(int index, const TPortRecord& record)
{
    // An index equal to the size is allowed and appends.
    if (index < 0 || index > int(m_records.size()) || m_records.size() >= 0x7FFF)
        return;
    m_records.insert(m_records.begin() + index, record);
}

void CDevices::RemoveAt(int index)
{
    if (index >= 0 && index < int(m_records.size()))
        m_records.erase(m_records.begin() + index);
}

void CDevices::RemoveAll()
{
    m_records.clear();
}

uint16_t CDevices::GetIdAt(int index) const
{
    const TPortRecord* record = GetAt(index);
    return record ? record->id : 0;
}

int16_t CDevices::FindIndex(uint16_t id) const
{
    for (size_t i = 0; i < m_records.size(); ++i)
        if (m_records[i].id == id)
            return int16_t(i);
    // An id that is not listed gives 0, the same as the first port; Lookup tells the two apart.
    return 0;
}

TPortRecord* CDevices::Lookup(uint16_t id)
{
    for (TPortRecord& record : m_records)
        if (record.id == id)
            return &record;
    return nullptr;
}

const TPortRecord* CDevices::Lookup(uint16_t id) const
{
    for (const TPortRecord& record : m_records)
        if (record.id == id)
            return &record;
    return nullptr;
}

int32_t CDevices::GetHandle(uint16_t id) const
{
    const TPortRecord* record = Lookup(id);
    return record ? record->handle : 0;
}

bool CDevices::IsOpen(uint16_t id) const
{
    return GetHandle(id) != 0;
}

char* CDevices::GetName(uint16_t id, char* buffer) const
{
    const TPortRecord* record = Lookup(id);
    if (record) {
        // Copies the whole name field, so buffer needs kPortNameSize bytes whatever the name's
        // length.
        std::memcpy(buffer, record->name, kPortNameSize);
        buffer[kPortNameSize - 1] = '\0';
    } else {
        std::strcpy(buffer, GetNonePortName());
    }
    return buffer;
}

char* CDevices::GetNameAndChannel(uint16_t id, int16_t channel, char* buffer) const
{
    GetName(id, buffer);
    // Channels count from 0 and are shown from 1: channel 9 appends "-10", while -1 appends
    // nothing. buffer needs room for this suffix after the name.
    if (channel != -1)
        std::snprintf(buffer + std::strlen(buffer), 8, "-%d", (channel + 1) & 0xFFFF);
    return buffer;
}

bool CDevices::HasChannel(uint16_t id, int channel) const
{
    const TPortRecord* record = Lookup(id);
    return record && channel >= 0 && channel < 16 && (record->channelMask & (0x8000 >> channel));
}

int32_t CDevices::FindPortForChannel(int channel) const
{
    if (channel < 0 || channel > 15)
        return -1;
    // The first port in list order wins. The wider return type keeps -1 apart from all 16-bit ids.
    for (const TPortRecord& record : m_records)
        if (record.channelMask & (0x8000 >> channel))
            return record.id;
    return -1;
}

uint16_t CDevices::FindByName(const char* name, TPortRecord** found)
{
    for (TPortRecord& record : m_records)
        if (name && std::strncmp(record.name, name, kPortNameSize) == 0) {
            if (found)
                *found = &record;
            return record.id;
        }
    if (found)
        *found = nullptr;
    return kNoPort;
}

bool CDevices::IsInputPort(uint16_t id) const
{
    return gMidi && gMidi->IsInputPort(id);
}

void CDevices::Enumerate()
{
    if (gMidi)
        gMidi->OpenAllDevices();
}

bool CDevices::AddDeviceByName(const char* name, bool input)
{
    if (!gMidiDevices || !gMidi || !name)
        return false;
    for (int i = 0; i < gMidiDevices->GetCount(); ++i) {
        TPortRecord* device = gMidiDevices->GetAt(i);
        // The direction is compared as well as the name, so an input and an output of the same
        // name are not confused.
        if (gMidiDevices->IsInputPort(device->id) != input ||
            std::strncmp(device->name, name, kPortNameSize) != 0)
            continue;
        const bool opened =
            input ? gMidi->OpenInput(device, name) : gMidi->OpenOutput(device, name);
        if (!opened)
            device->handle = 0; // a chosen port that will not open stays listed, closed
        // Copied only after the open attempt, so the copy carries the handle as it stands then.
        // The port is added even when the answer is false.
        Add(*device);
        return opened;
    }
    return false;
}

void CDevices::LoadNames(const char* subkey, const char* countName, bool input)
{
    RemoveAll();
    const int32_t count = ReadProfileIntValue(subkey, countName, 0);
    for (int32_t i = 0; i < count && i < 0x7FFF; ++i) {
        char valueName[12];
        std::snprintf(valueName, sizeof valueName, "%d", int(i));
        char name[kPortNameSize] = "";
        ReadProfileText(subkey, valueName, name);
        // Names no longer found among the devices are passed over, so the list can end up shorter
        // than the saved count.
        if (name[0])
            AddDeviceByName(name, input);
    }
    if (GetCount() > 0 || !gMidiDevices || !gMidi)
        return;
    // nothing saved or nothing of it installed: the first device of the direction
    for (int i = 0; i < gMidiDevices->GetCount(); ++i) {
        TPortRecord* device = gMidiDevices->GetAt(i);
        if (gMidiDevices->IsInputPort(device->id) != input)
            continue;
        const bool opened = input ? gMidi->OpenInput(device, device->name)
                                  : gMidi->OpenOutput(device, device->name);
        if (opened)
            Add(*device);
        // Only the first device of the direction is tried; if it will not open, the list stays
        // empty.
        break;
    }
}

void CDevices::SaveNames(const char* subkey, const char* countName) const
{
    // LoadNames stops at this count, so values left from a longer list are not read.
    WriteProfileIntValue(subkey, countName, GetCount());
    for (int i = 0; i < GetCount(); ++i) {
        char valueName[12];
        std::snprintf(valueName, sizeof valueName, "%d", i);
        char name[kPortNameSize];
        std::memcpy(name, m_records[size_t(i)].name, kPortNameSize);
        name[kPortNameSize - 1] = '\0';
        WriteProfileText(subkey, valueName, name);
    }
}

void CDevices::CloseAllDevices(bool input)
{
    if (!gMidi)
        return;
    // Goes by gMidi's own device numbers, so it covers the whole direction and not just the ports
    // in this list, whose records stay unchanged here.
    const int count = input ? gMidi->GetNumInputs() : gMidi->GetNumOutputs();
    for (int device = 0; device < count; ++device) {
        if (input)
            gMidi->CloseInput(device);
        else
            gMidi->CloseOutput(device);
    }
}
