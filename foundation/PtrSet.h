#pragma once
// A set of pointers kept sorted ascending (compared as signed pointer-sized integers), each once.
#include "foundation/Collection.h"
#include "foundation/WPtrArray.h"

#include <cstdint>

class CPtrSet : public CCollection
{
public:
    CPtrSet(int32_t growthStep, int32_t initialCount);

    // The first index whose pointer is >= pointer (the count when all are smaller).
    int32_t FindIndex(const void* pointer) const;
    bool Contains(const void* pointer) const;
    // A pointer already present gives true when failIfPresent is clear and false when it is set
    // (the set is unchanged); otherwise the pointer is inserted at its place (false when memory
    // fails).
    bool Add(void* pointer, bool failIfPresent);
    // False when the pointer is absent.
    bool Remove(const void* pointer);
    void RemoveAll() { m_pointers.RemoveAll(); }
    void* GetAt(int32_t index) const { return m_pointers.GetAt(index); }
    int32_t GetCount() const { return m_pointers.GetCount(); }
    const CWPtrArray& GetArray() const { return m_pointers; }

private:
    CWPtrArray m_pointers;
};
