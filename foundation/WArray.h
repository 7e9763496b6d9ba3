/*
 * Lets callers keep typed pointers in a CWPtrArray: arguments go in as void pointers and GetAt
 * casts them back to T. Index checks and failure results are those of the untyped array, and the
 * wrapper never deletes what the pointers refer to.
 */
#pragma once
// A typed array of pointers over CWPtrArray, in insertion order.
#include "foundation/WPtrArray.h"

#include <type_traits>

template <class T>
class CWArray : public CCollection
{
    static_assert(std::is_pointer_v<T>, "array elements are pointers");

public:
    explicit CWArray(int32_t growthStep = 16, int32_t initialCount = 0)
        : m_array(growthStep, initialCount)
    {
    }

    bool InsertAt(int32_t index, T pointer) { return m_array.InsertAt(index, ToVoid(pointer)); }
    bool Add(T pointer) { return m_array.Add(ToVoid(pointer)); }
    bool RemoveAt(int32_t index, int32_t n = 1) { return m_array.RemoveAt(index, n); }
    void RemoveAll() { m_array.RemoveAll(); }
    T GetAt(int32_t index) const { return static_cast<T>(m_array.GetAt(index)); }
    bool SetAt(int32_t index, T pointer) { return m_array.SetAt(index, ToVoid(pointer)); }
    int32_t Find(T pointer) const { return m_array.Find(pointer); }
    int32_t GetCount() const { return m_array.GetCount(); }

private:
    // Drops const as well, so that T may be a pointer to const; GetAt restores it.
    static void* ToVoid(T p) { return const_cast<void*>(static_cast<const void*>(p)); }

    CWPtrArray m_array;
};
