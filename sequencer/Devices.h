#pragma once
// A list of MIDI port records: the device list (every device the engine found, outputs first,
// so that a record's position equals its id) and the two port lists the user chose. Look-ups by
// a port id that no record holds answer quietly: position 0, id 0, handle 0, "None", not open.
#include "sequencer/PortRecord.h"

#include <cstdint>
#include <vector>

class CDevices
{
public:
    CDevices() = default;
    virtual ~CDevices() = default;
    CDevices(const CDevices&) = delete;
    CDevices& operator=(const CDevices&) = delete;

    int16_t GetCount() const { return int16_t(m_records.size()); }
    // The record at a position, or null.
    TPortRecord* GetAt(int index);
    const TPortRecord* GetAt(int index) const;
    TPortRecord* Add(const TPortRecord& record);
    void InsertAt(int index, const TPortRecord& record);
    void RemoveAt(int index);
    // Empties the list; the port lists close their devices first.
    virtual void RemoveAll();

    uint16_t GetIdAt(int index) const;
    int16_t FindIndex(uint16_t id) const;
    TPortRecord* Lookup(uint16_t id);
    const TPortRecord* Lookup(uint16_t id) const;
    int32_t GetHandle(uint16_t id) const;
    bool IsOpen(uint16_t id) const;
    // The port's name into buffer (at least 32 bytes), "None" for an unknown port.
    char* GetName(uint16_t id, char* buffer) const;
    // The name, then "-" and channel + 1 unless channel is -1 (buffer of at least 40 bytes).
    char* GetNameAndChannel(uint16_t id, int16_t channel, char* buffer) const;
    bool HasChannel(uint16_t id, int channel) const;
    // Id of the first record serving the channel, -1 when none.
    int32_t FindPortForChannel(int channel) const;
    // Id of the first record named exactly so (case counts), kNoPort when none.
    uint16_t FindByName(const char* name, TPortRecord** record = nullptr);
    bool IsInputPort(uint16_t id) const;
    bool IsPatchAvailable(uint16_t, int, int32_t) const { return true; }
    bool CheckController(uint16_t, int, int) const { return false; }

    // Lets the engine fill the device list.
    void Enumerate();

protected:
    // The work shared by the two port lists, for one direction.
    bool AddDeviceByName(const char* name, bool input);
    void LoadNames(const char* subkey, const char* countName, bool input);
    void SaveNames(const char* subkey, const char* countName) const;
    // Closes every device of the direction through the engine.
    static void CloseAllDevices(bool input);

    std::vector<TPortRecord> m_records;
};

// The device list, created by the application at start-up.
extern CDevices* gMidiDevices;
// The text of a missing port.
const char* GetNonePortName();
// A record of the device list: the next id, that direction, closed, all channels.
TPortRecord MakePortRecord(uint16_t id, uint16_t direction, const char* name);
