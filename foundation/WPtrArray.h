#pragma once
// An array of pointers in insertion order.
#include "foundation/Collection.h"
#include "foundation/GrowArray.h"

#include <cstdint>

class CWPtrArray : public CCollection
{
public:
    CWPtrArray(int32_t growthStep, int32_t initialCount);

    // Inserts at index (-1 appends); false for a bad index or when memory fails.
    bool InsertAt(int32_t index, void* pointer);
    bool Add(void* pointer) { return InsertAt(-1, pointer); }
    bool RemoveAt(int32_t index, int32_t n = 1) { return m_array.RemoveAt(index, n); }
    void RemoveAll() { m_array.Free(); }
    // Null outside 0 <= index < count.
    void* GetAt(int32_t index) const
    {
        void* const* slot = static_cast<void* const*>(m_array.GetAt(index));
        return slot ? *slot : nullptr;
    }
    bool SetAt(int32_t index, void* pointer);
    // The first index holding the pointer, or -1.
    int32_t Find(const void* pointer) const;
    int32_t GetCount() const { return m_array.GetCount(); }
    void** GetData() const { return static_cast<void**>(m_array.GetData()); }
    const CGrowArray& GetArray() const { return m_array; }

private:
    CGrowArray m_array;
};
