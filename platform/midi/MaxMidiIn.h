#pragma once
// An input device of the driver library: opened by device number, started and stopped, and read
// by polling. What to do with each event is the subclass's ProcessMidiData.
#include "platform/midi/MidiDriverLib.h"

class CMaxMidiSync;

class CMaxMidiIn
{
public:
    CMaxMidiIn() = default;
    virtual ~CMaxMidiIn();
    CMaxMidiIn(const CMaxMidiIn&) = delete;
    CMaxMidiIn& operator=(const CMaxMidiIn&) = delete;

    void BindSync(CMaxMidiSync* sync) { m_sync = sync; }
    bool GetDescription(uint32_t device, char* name) const;
    bool Open(uint32_t device, uint32_t flags);
    void Close();
    void Start();
    void Stop();
    // The next pending event; false when none is waiting.
    bool Read(TMaxMidiEvent& event);
    uint32_t GetHandle() const { return m_handle; }
    uint32_t GetDevice() const { return m_device; }
    bool IsOpen() const { return m_handle != 0; }
    bool IsStarted() const { return m_started; }

    // One event fetched from the device; the base keeps it (answers 1).
    virtual int ProcessMidiData(const TMaxMidiEvent& event);

private:
    CMaxMidiSync* m_sync = nullptr;
    uint32_t m_handle = 0;
    uint32_t m_device = 0;
    bool m_started = false;
};
