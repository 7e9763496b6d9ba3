/*
 * Copies one accelerator resource into a list, then scans it for an exact match of key and
 * modifiers, where the first match wins.
 */
#include "platform/ui/AccelTable.h"

#include "resources/menus/MenuResource.h"

bool CAccelTable::Load(UINT resourceId)
{
    const TAccelResource* res = FindAccelResource(resourceId);
    if (!res)
        return false;
    // Cleared only after the resource is found, so a failed load keeps the previous entries.
    m_entries.clear();
    for (int i = 0; i < res->count; ++i)
        m_entries.push_back({res->entries[i].flags, res->entries[i].key, res->entries[i].command});
    return true;
}

UINT CAccelTable::Translate(UINT vk, unsigned modifiers) const
{
    for (const TEntry& entry : m_entries)
        if (entry.key == vk && entry.modifiers == modifiers)
            return entry.command;
    return 0;
}
