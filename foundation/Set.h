/*
 * Gives CPtrSet a typed face: each call forwards to the untyped set, and GetAt casts the stored
 * void pointer back to T. The wrapper itself never deletes what the pointers refer to.
 */
#pragma once
// A typed set of pointers over CPtrSet, sorted by address.
#include "foundation/PtrSet.h"

#include <type_traits>

template <class T>
class CSet : public CCollection
{
    static_assert(std::is_pointer_v<T>, "set elements are pointers");

public:
    explicit CSet(int32_t growthStep = 16, int32_t initialCount = 0)
        : m_set(growthStep, initialCount)
    {
    }

    int32_t FindIndex(T pointer) const { return m_set.FindIndex(pointer); }
    bool Contains(T pointer) const { return m_set.Contains(pointer); }
    bool Add(T pointer, bool failIfPresent = false)
    {
        // The const_cast lets T be a pointer to const, since the set stores plain void pointers.
        return m_set.Add(const_cast<void*>(static_cast<const void*>(pointer)), failIfPresent);
    }
    bool Remove(T pointer) { return m_set.Remove(pointer); }
    void RemoveAll() { m_set.RemoveAll(); }
    T GetAt(int32_t index) const { return static_cast<T>(m_set.GetAt(index)); }
    int32_t GetCount() const { return m_set.GetCount(); }

private:
    CPtrSet m_set;
};
