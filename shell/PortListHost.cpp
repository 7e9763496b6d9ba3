/*
 * Forwards the model's port queries to the wrapped list, translating the not-found results of
 * FindIndex and FindByName into the values the model uses.
 */
#include "shell/PortListHost.h"

#include "sequencer/Devices.h"

bool CPortListHost::IsOpen(uint16_t id) const
{
    return m_list.IsOpen(id);
}

// Lookup decides whether the port exists, because an index of 0 alone cannot tell.
int16_t CPortListHost::FindIndex(uint16_t id) const
{
    // The list answers 0 for a port it lacks; the model expects the count.
    return m_list.Lookup(id) ? m_list.FindIndex(id) : m_list.GetCount();
}

int16_t CPortListHost::GetCount() const
{
    return m_list.GetCount();
}

char* CPortListHost::GetName(uint16_t id, char* buffer) const
{
    return m_list.GetName(id, buffer);
}

char* CPortListHost::GetNameAndChannel(uint16_t id, int16_t channel, char* buffer) const
{
    return m_list.GetNameAndChannel(id, channel, buffer);
}

const TPortRecord* CPortListHost::Lookup(uint16_t id) const
{
    return m_list.Lookup(id);
}

uint16_t CPortListHost::GetIdAt(int index) const
{
    return m_list.GetIdAt(index);
}

// Returns the port's id, not its index; kNoPort becomes -1.
int16_t CPortListHost::FindByName(const char* name) const
{
    const uint16_t id = m_list.FindByName(name);
    return id == kNoPort ? int16_t(-1) : int16_t(id);
}

bool CPortListHost::HasChannel(uint16_t id, int channel) const
{
    return m_list.HasChannel(id, channel);
}
