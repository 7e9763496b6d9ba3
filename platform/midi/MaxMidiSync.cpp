/*
 * Holds one clock handle of the driver library and mirrors its running state, with 0 standing for
 * closed, where a tempo is refused and the position reads 0.
 */
#include "platform/midi/MaxMidiSync.h"

#include "platform/midi/MidiDriverLib.h"

CMaxMidiSync::~CMaxMidiSync()
{
    Close();
}

bool CMaxMidiSync::Open(uint32_t mode, uint32_t flags)
{
    // A second Open keeps the existing clock and ignores the new mode and flags.
    if (m_handle)
        return true;
    const uint32_t handle = OpenSync(mode, flags);
    m_handle = handle < kMaxMidiFirstHandle ? 0 : handle;
    return m_handle != 0;
}

void CMaxMidiSync::Close()
{
    if (!m_handle)
        return;
    CloseSync(m_handle);
    m_handle = 0;
    m_running = false;
}

void CMaxMidiSync::Start()
{
    if (!m_handle)
        return;
    StartSync(m_handle);
    m_running = true;
}

void CMaxMidiSync::Stop()
{
    if (!m_handle)
        return;
    StopSync(m_handle);
    m_running = false;
}

bool CMaxMidiSync::SetTempo(uint32_t microsPerQuarter)
{
    // The library answers 0 for an accepted tempo; a tempo of 0 is refused.
    return m_handle && ::SetTempo(m_handle, microsPerQuarter) == 0;
}

void CMaxMidiSync::SetResolution(uint32_t ticksPerQuarter)
{
    if (m_handle)
        ::SetResolution(m_handle, ticksPerQuarter);
}

int32_t CMaxMidiSync::GetPosition() const
{
    return m_handle ? ::GetPosition(m_handle) : 0;
}
