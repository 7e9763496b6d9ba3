/*
 * Stores pointers as pointer-sized elements of a CGrowArray: a slot is made or looked up first,
 * then written through its address.
 */
#include "foundation/WPtrArray.h"

CWPtrArray::CWPtrArray(int32_t growthStep, int32_t initialCount)
{
    m_array.Init(sizeof(void*), growthStep, initialCount);
}

bool CWPtrArray::InsertAt(int32_t index, void* pointer)
{
    // Resolved here because the new slot is looked up by the same index after the insertion.
    if (index == -1)
        index = m_array.GetCount();
    if (!m_array.InsertAt(index, 1))
        return false;
    *static_cast<void**>(m_array.GetAt(index)) = pointer;
    return true;
}

bool CWPtrArray::SetAt(int32_t index, void* pointer)
{
    void** slot = static_cast<void**>(m_array.GetAt(index));
    if (!slot)
        return false;
    *slot = pointer;
    return true;
}

int32_t CWPtrArray::Find(const void* pointer) const
{
    for (int32_t i = 0; i < GetCount(); ++i)
        if (GetAt(i) == pointer)
            return i;
    return -1;
}
