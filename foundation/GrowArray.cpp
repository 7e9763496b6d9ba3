/*
 * Manages a block of equal-sized elements whose size changes only through SetCapacity. Init,
 * InsertAt, RemoveAt and Free all go through it, so count, capacity and block are updated in one
 * place. InsertAt grows first and then shifts the tail up; RemoveAt shifts the tail down and then
 * shrinks.
 */
#include "foundation/GrowArray.h"

#include <cstdlib>
#include <cstring>

bool CGrowArray::Init(int32_t elementSize, int32_t growthStep, int32_t initialCount)
{
    // Freed before the new element size is stored, since the old capacity counts elements of the
    // old size.
    Free();
    m_elementSize = elementSize > 0 ? elementSize : 1;
    m_growthStep = growthStep > 0 ? growthStep : 1;
    bool ok = SetCapacity(initialCount);
    m_count = 0;
    return ok;
}

bool CGrowArray::SetCapacity(int32_t n)
{
    if (n <= 0) {
        std::free(m_buffer);
        m_buffer = nullptr;
        m_capacity = 0;
        m_count = 0;
        return true;
    }
    // Computed in 64 bits so the sum cannot overflow: n = 9 with step 8 gives (9 + 7) / 8 * 8 =
    // 16.
    int64_t rounded = (int64_t(n) + m_growthStep - 1) / m_growthStep * m_growthStep;
    if (rounded > INT32_MAX)
        return false;
    int32_t capacity = static_cast<int32_t>(rounded);
    if (capacity != m_capacity) {
        std::size_t bytes = ByteCount(capacity);
        // Dividing back detects a byte count that wrapped around in size_t.
        if (bytes / std::size_t(m_elementSize) != std::size_t(capacity))
            return false;
        void* grown = std::realloc(m_buffer, bytes);
        if (!grown) {
            if (capacity > m_capacity)
                return false;
            // A smaller block could not be had: keep the larger one.
            m_count = n;
            return true;
        }
        m_buffer = static_cast<unsigned char*>(grown);
        if (capacity > m_capacity)
            std::memset(m_buffer + ByteCount(m_capacity), 0, bytes - ByteCount(m_capacity));
        m_capacity = capacity;
    }
    m_count = n;
    return true;
}

bool CGrowArray::InsertAt(int32_t index, int32_t n)
{
    if (index < 0 || index > m_count || n < 0 || int64_t(m_count) + n > INT32_MAX)
        return false;
    int32_t oldCount = m_count;
    if (n == 0)
        return true;
    if (!SetCapacity(oldCount + n))
        return false;
    // Inserting 2 elements at index 1 of 5 moves the last 4 to index 3; the ranges overlap, hence
    // memmove.
    if (index != oldCount)
        std::memmove(m_buffer + ByteCount(index + n), m_buffer + ByteCount(index),
            ByteCount(oldCount - index));
    return true;
}

bool CGrowArray::RemoveAt(int32_t index, int32_t n)
{
    if (index < 0 || index >= m_count || n < 0 || int64_t(index) + n > m_count)
        return false;
    int32_t behind = m_count - index - n;
    if (behind > 0)
        std::memmove(m_buffer + ByteCount(index), m_buffer + ByteCount(index + n), ByteCount(behind));
    return SetCapacity(m_count - n);
}
