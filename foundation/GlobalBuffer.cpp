/*
 * Keeps one growing run of bytes in a movable global block. Append goes through Resize, which
 * leaves the block locked when it returns, so the address it gives out holds until the next Resize
 * or Free.
 */
#include "foundation/GlobalBuffer.h"

#include <cstring>

void CGlobalBuffer::Init()
{
    m_count = 0;
    m_size = 0;
    m_block = nullptr;
}

void CGlobalBuffer::Free()
{
    if (m_block) {
        GlobalUnlock(m_block);
        GlobalFree(m_block);
        m_block = nullptr;
    }
}

void* CGlobalBuffer::Resize(std::size_t n)
{
    if (!m_block) {
        m_block = GlobalAlloc(GMEM_MOVEABLE, n);
        if (!m_block)
            return nullptr;
        GlobalLock(m_block);
    } else {
        GlobalUnlock(m_block);
        HGLOBAL resized = GlobalReAlloc(m_block, n, GMEM_MOVEABLE);
        GlobalLock(m_block);
        if (!resized)
            return nullptr;
    }
    m_size = static_cast<int32_t>(n);
    return GetData();
}

bool CGlobalBuffer::Append(const void* data, std::size_t n)
{
    std::size_t oldSize = static_cast<std::size_t>(m_size);
    auto* bytes = static_cast<unsigned char*>(Resize(oldSize + n));
    if (!bytes)
        return false;
    if (n)
        std::memcpy(bytes + oldSize, data, n);
    ++m_count;
    return true;
}

void* CGlobalBuffer::GetData() const
{
    if (!m_block)
        return nullptr;
    // This extra lock and unlock only fetch the address; the lock taken in Resize is still held
    // afterwards.
    void* p = GlobalLock(m_block);
    GlobalUnlock(m_block);
    return p;
}
