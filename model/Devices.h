#pragma once
// What the score model asks of a MIDI port list: the output ports chosen in the MIDI setup, in
// the order they are opened. Look-ups, names, and the choosers that pop up a menu at a screen
// point and return true with the chosen value (false when cancelled). The sequencer installs its
// output port list with SetOutputPorts; the built-in default is an empty list: no port is open,
// every name is "None" and every chooser is cancelled.
//
// The device list (every MIDI device of the machine, built by the engine at start-up) answers the
// same questions; the score reads it for port names, port records and remapping by name. The
// engine installs it with SetDeviceList; the built-in default is an empty list as well.
#include "model/PortRecord.h"

#include <cstdint>

class IDevices
{
public:
    virtual ~IDevices() = default;

    virtual bool IsOpen(uint16_t id) const;
    // The port's position in the list; the count when it is absent.
    virtual int16_t FindIndex(uint16_t id) const;
    virtual int16_t GetCount() const;
    // The port's name into a buffer of at least 32 bytes; "None" for an unknown port.
    virtual char* GetName(uint16_t id, char* buffer) const;
    // The name, then "-" and channel + 1 unless channel is -1 (buffer of at least 40 bytes).
    virtual char* GetNameAndChannel(uint16_t id, int16_t channel, char* buffer) const;
    // The port's record, or null.
    virtual const TPortRecord* Lookup(uint16_t id) const;
    // The id at the position; 0 when out of range.
    virtual uint16_t GetIdAt(int index) const;
    // The id of the port named exactly so; -1 when there is none.
    virtual int16_t FindByName(const char* name) const;
    // True when the port's channel mask includes the channel (0-15).
    virtual bool HasChannel(uint16_t id, int channel) const;

    virtual bool ChoosePort(int x, int y, int16_t& port, int16_t channel);
    virtual bool ChooseChannel(int x, int y, int16_t port, int16_t& channel); // 1-16 shown
    virtual bool ChooseBank(int x, int y, int16_t port, int16_t channel, int16_t& bank);
    virtual bool ChoosePatch(int x, int y, int16_t port, int16_t channel, int32_t& patch, int mode,
                             bool keyHeld);
    virtual bool ChooseOffset(int x, int y, int16_t port, int16_t& value); // -64 to 63
    virtual bool ChooseValue(int x, int y, int16_t& value);                // 0-127
};

// The output port list (the built-in default when none was installed).
IDevices& GetOutputPorts();
// Installs the output port list; null puts the default back.
void SetOutputPorts(IDevices* ports);
// The device list (the built-in default when none was installed).
IDevices& GetDeviceList();
// Installs the device list; null puts the default back.
void SetDeviceList(IDevices* devices);
