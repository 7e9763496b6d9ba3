#pragma once
// A dictionary from keys to pointers, sorted ascending by key (compared as signed integers) with
// every key once; keys are found by binary search.
#include "foundation/Collection.h"
#include "foundation/GrowArray.h"

#include <cstdint>

// Keys are signed and pointer-sized, so that a module or other handle can be one.
using TDictKey = intptr_t;

struct TPtrToPtrEntry
{
    TDictKey key;
    void* value;
};

class CPtrToPtrDict : public CCollection
{
public:
    CPtrToPtrDict(int32_t growthStep, int32_t initialCount);

    // The first index whose key is >= key (the count when all keys are smaller).
    int32_t FindIndex(TDictKey key) const;
    bool Lookup(TDictKey key, void*& value) const;
    // False when the key is present or memory fails.
    bool Add(TDictKey key, void* value);
    // Replaces the value of a present key, else adds it; false only when memory fails.
    bool SetAt(TDictKey key, void* value);
    // False when the key is absent.
    bool Remove(TDictKey key);
    void RemoveAll() { m_array.Free(); }
    TPtrToPtrEntry* GetEntry(int32_t index) const
    {
        return static_cast<TPtrToPtrEntry*>(m_array.GetAt(index));
    }
    int32_t GetCount() const { return m_array.GetCount(); }
    const CGrowArray& GetArray() const { return m_array; }

private:
    CGrowArray m_array;
};
