#pragma once
// An output device of the driver library: bound to a sync clock, opened by device number, and
// given time-stamped events that the library plays at their time. The device is reset before
// it is closed.
#include "platform/midi/MidiDriverLib.h"

class CMaxMidiSync;

class CMaxMidiOut
{
public:
    CMaxMidiOut() = default;
    virtual ~CMaxMidiOut();
    CMaxMidiOut(const CMaxMidiOut&) = delete;
    CMaxMidiOut& operator=(const CMaxMidiOut&) = delete;

    void BindSync(CMaxMidiSync* sync) { m_sync = sync; }
    // The device's name into 32 bytes; false when there is no such device.
    bool GetDescription(uint32_t device, char* name) const;
    bool Open(uint32_t device, uint32_t flags);
    void Close();
    void Reset();
    // 0 = accepted.
    int Put(const TMaxMidiEvent& event);
    uint32_t GetHandle() const { return m_handle; }
    uint32_t GetDevice() const { return m_device; }
    bool IsOpen() const { return m_handle != 0; }

private:
    CMaxMidiSync* m_sync = nullptr;
    uint32_t m_handle = 0;
    uint32_t m_device = 0;
};
