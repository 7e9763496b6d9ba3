/*
 * Keeps pointers sorted so that a binary search finds them. Contains, Add and Remove all start
 * from FindIndex, whose result is either the pointer's index or the place where it belongs.
 */
#include "foundation/PtrSet.h"

namespace {

intptr_t Order(const void* p)
{
    return reinterpret_cast<intptr_t>(p);
}

} // namespace

CPtrSet::CPtrSet(int32_t growthStep, int32_t initialCount)
    : m_pointers(growthStep, initialCount)
{
}

int32_t CPtrSet::FindIndex(const void* pointer) const
{
    int32_t low = 0;
    int32_t high = m_pointers.GetCount();
    void** data = m_pointers.GetData();
    while (low < high) {
        // Written this way because low + high could overflow.
        int32_t mid = low + (high - low) / 2;
        if (Order(data[mid]) < Order(pointer))
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

bool CPtrSet::Contains(const void* pointer) const
{
    int32_t index = FindIndex(pointer);
    // FindIndex gives the count when all pointers are smaller, so the bound is tested before the
    // element is compared.
    return index < GetCount() && GetAt(index) == pointer;
}

bool CPtrSet::Add(void* pointer, bool failIfPresent)
{
    int32_t index = FindIndex(pointer);
    if (index < GetCount() && GetAt(index) == pointer)
        return !failIfPresent;
    return m_pointers.InsertAt(index, pointer);
}

bool CPtrSet::Remove(const void* pointer)
{
    int32_t index = FindIndex(pointer);
    if (index >= GetCount() || GetAt(index) != pointer)
        return false;
    return m_pointers.RemoveAt(index);
}
