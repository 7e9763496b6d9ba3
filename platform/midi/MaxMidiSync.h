#pragma once
// The driver library's sync clock as a device object: opened once, started and stopped with
// playback; its tempo and resolution set the pace of every output bound to it.
#include <cstdint>

class CMaxMidiSync
{
public:
    CMaxMidiSync() = default;
    virtual ~CMaxMidiSync();
    CMaxMidiSync(const CMaxMidiSync&) = delete;
    CMaxMidiSync& operator=(const CMaxMidiSync&) = delete;

    bool Open(uint32_t mode, uint32_t flags);
    void Close();
    void Start();
    void Stop();
    bool SetTempo(uint32_t microsPerQuarter);
    void SetResolution(uint32_t ticksPerQuarter);
    int32_t GetPosition() const;
    uint32_t GetHandle() const { return m_handle; }
    bool IsRunning() const { return m_running; }

private:
    uint32_t m_handle = 0; // 0 while closed
    bool m_running = false;
};
