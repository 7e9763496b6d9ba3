#pragma once
// A growable byte buffer in one movable block. The block stays locked between calls and is
// unlocked only while it is resized; out of memory leaves the buffer exactly as it was.
#include "platform/GlobalMemory.h"

#include <cstddef>
#include <cstdint>

class CGlobalBuffer
{
public:
    CGlobalBuffer() { Init(); }
    CGlobalBuffer(const CGlobalBuffer&) = delete;
    CGlobalBuffer& operator=(const CGlobalBuffer&) = delete;
    ~CGlobalBuffer() { Free(); }

    // Count 0, size 0, no block (does not free a block: call Free first).
    void Init();
    // Frees the block when there is one; the fields are left as they are except the handle.
    void Free();
    // Grows the block by n bytes, copies the bytes to the end, adds n to the size and 1 to the
    // count; false with the buffer unchanged when memory runs out.
    bool Append(const void* data, std::size_t n);
    // Sets the size to exactly n bytes; the data address, or null when memory runs out.
    void* Resize(std::size_t n);
    void* GetData() const;
    int32_t GetCount() const { return m_count; }
    int32_t GetSize() const { return m_size; }

private:
    int32_t m_count; // elements appended
    int32_t m_size;  // bytes in use
    HGLOBAL m_block; // null while empty
};
