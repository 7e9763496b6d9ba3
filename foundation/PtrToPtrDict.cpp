/*
 * Maps keys to pointers in a sorted CGrowArray of entries. Each operation begins with FindIndex
 * and then checks whether the entry there really has the key. Inserting at that index keeps the
 * order the search depends on.
 */
#include "foundation/PtrToPtrDict.h"

CPtrToPtrDict::CPtrToPtrDict(int32_t growthStep, int32_t initialCount)
{
    m_array.Init(sizeof(TPtrToPtrEntry), growthStep, initialCount);
}

int32_t CPtrToPtrDict::FindIndex(TDictKey key) const
{
    int32_t low = 0;
    int32_t high = m_array.GetCount();
    const TPtrToPtrEntry* entries = static_cast<const TPtrToPtrEntry*>(m_array.GetData());
    // With keys 10, 20, 30 and key 20, mid 1 sets high to 1, then mid 0 sets low to 1, which is
    // the result.
    while (low < high) {
        int32_t mid = low + (high - low) / 2;
        if (entries[mid].key < key)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

bool CPtrToPtrDict::Lookup(TDictKey key, void*& value) const
{
    int32_t index = FindIndex(key);
    TPtrToPtrEntry* entry = GetEntry(index);
    // The entry is null when the index equals the count, that is, when all keys are smaller.
    if (!entry || entry->key != key)
        return false;
    value = entry->value;
    return true;
}

bool CPtrToPtrDict::Add(TDictKey key, void* value)
{
    int32_t index = FindIndex(key);
    TPtrToPtrEntry* entry = GetEntry(index);
    if (entry && entry->key == key)
        return false;
    // InsertAt may move the block, so the entry pointer from before is not used again; the new
    // entry is fetched afresh.
    if (!m_array.InsertAt(index, 1))
        return false;
    *GetEntry(index) = TPtrToPtrEntry {key, value};
    return true;
}

bool CPtrToPtrDict::SetAt(TDictKey key, void* value)
{
    TPtrToPtrEntry* entry = GetEntry(FindIndex(key));
    if (entry && entry->key == key) {
        entry->value = value;
        return true;
    }
    return Add(key, value);
}

bool CPtrToPtrDict::Remove(TDictKey key)
{
    int32_t index = FindIndex(key);
    TPtrToPtrEntry* entry = GetEntry(index);
    if (!entry || entry->key != key)
        return false;
    return m_array.RemoveAt(index, 1);
}
