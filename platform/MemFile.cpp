/*
 * Serves the file calls from a byte vector and one position that reads and writes share.
 */
#include "platform/MemFile.h"

#include <algorithm>
#include <cstring>

CMemFile::CMemFile(const void* data, std::size_t size)
    : m_bytes(static_cast<const unsigned char*>(data),
              static_cast<const unsigned char*>(data) + size)
{
}

bool CMemFile::Open(const char*, UINT, CFileException* error)
{
    if (error)
        *error = CFileException(CFileException::genericException);
    return false;
}

UINT CMemFile::Read(void* buffer, UINT count)
{
    // Also guards the subtraction below, which is unsigned and would wrap when a seek has left the
    // position past the end.
    if (m_position >= m_bytes.size())
        return 0;
    // A short read is no error: with 10 bytes and position 8, asking for 5 returns 2.
    std::size_t n = std::min<std::size_t>(count, m_bytes.size() - m_position);
    if (n)
        std::memcpy(buffer, m_bytes.data() + m_position, n);
    m_position += n;
    return static_cast<UINT>(n);
}

void CMemFile::Write(const void* buffer, UINT count)
{
    if (count == 0)
        return;
    // Growing zero-fills a gap: 4 bytes, position 10 and a write of 2 give 12 bytes, with 4 to 9
    // zero.
    if (m_position + count > m_bytes.size())
        m_bytes.resize(m_position + count);
    std::memcpy(m_bytes.data() + m_position, buffer, count);
    m_position += count;
}

uint64_t CMemFile::Seek(int64_t offset, UINT from)
{
    int64_t origin = from == current ? static_cast<int64_t>(m_position)
                                     : (from == end ? static_cast<int64_t>(m_bytes.size()) : 0);
    int64_t target = origin + offset;
    // Thrown before the position is assigned, so a failed seek leaves it unchanged.
    if (target < 0)
        throw CFileException(CFileException::badSeek);
    m_position = static_cast<std::size_t>(target);
    return m_position;
}

void CMemFile::SetLength(uint64_t length)
{
    m_bytes.resize(static_cast<std::size_t>(length));
    m_position = std::min<std::size_t>(m_position, m_bytes.size());
}
