#pragma once
// Elements of one size back to back in one block of the C heap. The capacity is always a multiple
// of the growth step, so the block is reallocated at most once per step of elements; bytes beyond
// the count are zero when first allocated. A failed allocation leaves the array as it was.
#include <cstddef>
#include <cstdint>

class CGrowArray
{
public:
    CGrowArray() = default;
    CGrowArray(const CGrowArray&) = delete;
    CGrowArray& operator=(const CGrowArray&) = delete;
    ~CGrowArray() { Free(); }

    // Stores the element size and growth step (at least 1), empties the array, reserves
    // initialCount elements and sets the count to 0.
    bool Init(int32_t elementSize, int32_t growthStep, int32_t initialCount);
    // The count becomes n; n <= 0 frees the block. Otherwise the capacity becomes n rounded up to
    // the growth step, reallocating only when that changes it. False, unchanged, when memory fails.
    bool SetCapacity(int32_t n);
    // Opens n elements at index (0 <= index <= count, n >= 0); the opened elements keep whatever
    // bytes they held.
    bool InsertAt(int32_t index, int32_t n);
    // Removes n elements at index (0 <= index < count, index + n <= count).
    bool RemoveAt(int32_t index, int32_t n);
    void Free() { SetCapacity(0); }
    std::size_t ByteCount(int32_t n) const { return std::size_t(n) * std::size_t(m_elementSize); }

    int32_t GetCount() const { return m_count; }
    int32_t GetCapacity() const { return m_capacity; }
    int32_t GetGrowthStep() const { return m_growthStep; }
    int32_t GetElementSize() const { return m_elementSize; }
    // The element's address (null outside 0 <= index < count).
    void* GetAt(int32_t index) const
    {
        if (index < 0 || index >= m_count)
            return nullptr;
        return m_buffer + ByteCount(index);
    }
    void* GetData() const { return m_buffer; }

private:
    unsigned char* m_buffer = nullptr; // null while the capacity is 0
    int32_t m_elementSize = 1;         // bytes per element
    int32_t m_count = 0;               // elements in use
    int32_t m_capacity = 0;            // elements allocated
    int32_t m_growthStep = 1;          // allocation granule in elements
};
