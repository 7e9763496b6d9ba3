/*
 * Keeps one library output handle, 0 while closed, and passes events through it to the clock that
 * was bound before Open.
 */
#include "platform/midi/MaxMidiOut.h"

#include "platform/midi/MaxMidiSync.h"

CMaxMidiOut::~CMaxMidiOut()
{
    Close();
}

bool CMaxMidiOut::GetDescription(uint32_t device, char* name) const
{
    return GetMidiOutDescription(device, name) != 0;
}

bool CMaxMidiOut::Open(uint32_t device, uint32_t flags)
{
    Close();
    char name[32];
    if (!GetDescription(device, name))
        return false;
    const uint32_t handle = OpenMidiOut(device, m_sync ? m_sync->GetHandle() : 0, flags);
    m_handle = handle < kMaxMidiFirstHandle ? 0 : handle;
    m_device = device;
    return m_handle != 0;
}

void CMaxMidiOut::Close()
{
    if (!m_handle)
        return;
    // While the handle is still valid, drops the events still queued and resets the device.
    ResetMidiOut(m_handle);
    CloseMidiOut(m_handle);
    m_handle = 0;
}

void CMaxMidiOut::Reset()
{
    if (m_handle)
        ResetMidiOut(m_handle);
}

int CMaxMidiOut::Put(const TMaxMidiEvent& event)
{
    // Closed answers 1, the same refusal PutMidiOut gives.
    return m_handle ? PutMidiOut(m_handle, &event) : 1;
}
