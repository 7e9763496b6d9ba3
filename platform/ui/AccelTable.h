#pragma once
// An accelerator table loaded from resources: which command a key with its modifiers sends.
#include "platform/ui/UiDefs.h"

#include <vector>

class CAccelTable
{
public:
    // False when there is no such table.
    bool Load(UINT resourceId);
    // The command of virtual key vk with the modifiers (kAccel* bits), or 0.
    UINT Translate(UINT vk, unsigned modifiers) const;

    struct TEntry
    {
        unsigned modifiers;
        UINT key;
        UINT command;
    };
    const std::vector<TEntry>& Entries() const { return m_entries; }

private:
    std::vector<TEntry> m_entries;
};
