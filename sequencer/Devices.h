#pragma once
// A list of MIDI port records: the device list (every device the engine found, outputs first,
// so that a record's position equals its id) and the two port lists the user chose. Look-ups by
// a port id that no record holds answer quietly: position 0, id 0, handle 0, "None", not open.
#include "model/PortRecord.h"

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

    // The choosers: a pop-up at the screen point (sequencer/ChooserPopups.h). Each answers true
    // and writes the choice back only when the user chose; cancelling writes nothing.
    // One entry per port of this list ("1 - " and the instrument there, else the port's name).
    bool ChoosePort(int x, int y, int16_t& port, int16_t channel);
    // One entry per port, or with perChannel one per port and channel it serves (a port that
    // serves none offers channel 1 under its bare name, an "° IAC" port channel 1 at most).
    bool ChoosePortChannel(int x, int y, int16_t& port, int16_t& channel, bool perChannel);
    // The 128 programs of the patch word's bank (after "None" with withNone), or with
    // bankDialog the bank select dialog, whose OK answers true and changes nothing.
    bool ChoosePatch(int x, int y, int16_t port, int16_t channel, int32_t& patch, bool withNone,
                     bool bankDialog);
    // "None" (-1) and the banks of the instrument at the port and channel.
    bool ChooseBank(int x, int y, int16_t port, int16_t channel, int16_t& bank);
    // The 128 controller names of the instrument at the port and channel.
    bool ChooseController(int x, int y, int16_t port, int16_t channel, int16_t& controller);
    // The General MIDI programs 0-127, after "None" (-1) with withNone.
    static bool ChooseProgram(int x, int y, int16_t& program, bool withNone);
    // The channels 0-15 shown as 1-16.
    static bool ChooseChannel(int x, int y, int16_t& channel);
    // -64 to 63.
    static bool ChooseOffset(int x, int y, int16_t& offset);
    // 0-127, after a "none" cell (-1) with withNone.
    static bool ChooseValue(int x, int y, int16_t& value, bool withNone);
    // -1 for the word -1, else the low byte as a signed 8-bit number (so 255 gives -1 too).
    static int16_t PatchToIndex(int32_t patch);

    // The note's name from the instrument at the port (id) and channel, else its spelled pitch;
    // buffer of at least 64 bytes.
    bool GetNoteName(int16_t port, int16_t channel, int32_t patch, int note, char* buffer) const;
    // The controller's name from the instrument at the port position and channel, else the
    // program's own name of the controller; buffer of at least 64 bytes.
    static bool GetControllerName(int16_t position, int16_t channel, int controller, char* buffer);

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
