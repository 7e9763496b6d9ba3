/*
 * Wraps one library input handle, where 0 means closed and leaves Start, Stop and Read without
 * effect; the sync must be bound before Open, which is where its handle is read.
 */
#include "platform/midi/MaxMidiIn.h"

#include "platform/midi/MaxMidiSync.h"

CMaxMidiIn::~CMaxMidiIn()
{
    Close();
}

bool CMaxMidiIn::GetDescription(uint32_t device, char* name) const
{
    return GetMidiInDescription(device, name) != 0;
}

bool CMaxMidiIn::Open(uint32_t device, uint32_t flags)
{
    Close();
    char name[32];
    if (!GetDescription(device, name))
        return false;
    const uint32_t handle = OpenMidiIn(device, m_sync ? m_sync->GetHandle() : 0, flags);
    // The library's handles start at kMaxMidiFirstHandle; a lower value is a failed open and is
    // stored as closed.
    m_handle = handle < kMaxMidiFirstHandle ? 0 : handle;
    m_device = device;
    return m_handle != 0;
}

void CMaxMidiIn::Close()
{
    if (!m_handle)
        return;
    // Stopping first also clears m_started, which nothing below resets.
    Stop();
    CloseMidiIn(m_handle);
    m_handle = 0;
}

void CMaxMidiIn::Start()
{
    if (!m_handle)
        return;
    StartMidiIn(m_handle);
    m_started = true;
}

void CMaxMidiIn::Stop()
{
    if (!m_handle)
        return;
    StopMidiIn(m_handle);
    m_started = false;
}

bool CMaxMidiIn::Read(TMaxMidiEvent& event)
{
    return m_handle && GetMidiIn(m_handle, &event);
}

int CMaxMidiIn::ProcessMidiData(const TMaxMidiEvent&)
{
    return 1;
}
