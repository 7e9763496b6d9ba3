#pragma once
// A bounded view of little-endian bytes read from an Encore or MusicTime file. A read of a field
// that lies (even partly) past the view's end gives 0: records of the other programs are often
// shorter than the fields their readers look at, and a missing field counts as absent.
// Slices never reach past the view.
#include <cstddef>
#include <cstdint>
#include <cstring>

class CEncoreBytes
{
public:
    CEncoreBytes() = default;
    CEncoreBytes(const uint8_t* data, std::size_t size) : m_data(data), m_size(data ? size : 0) {}

    std::size_t Size() const { return m_size; }
    const uint8_t* Data() const { return m_data; }
    bool Has(std::size_t at, std::size_t count) const
    {
        return at <= m_size && count <= m_size - at;
    }

    int U8(std::size_t at) const { return Has(at, 1) ? m_data[at] : 0; }
    int S8(std::size_t at) const { return Has(at, 1) ? int(int8_t(m_data[at])) : 0; }
    int I16(std::size_t at) const
    {
        return Has(at, 2) ? int(int16_t(uint16_t(m_data[at] | (m_data[at + 1] << 8)))) : 0;
    }
    int U16(std::size_t at) const
    {
        return Has(at, 2) ? int(uint16_t(m_data[at] | (m_data[at + 1] << 8))) : 0;
    }
    uint32_t U32(std::size_t at) const
    {
        if (!Has(at, 4))
            return 0;
        return uint32_t(m_data[at]) | uint32_t(m_data[at + 1]) << 8 |
               uint32_t(m_data[at + 2]) << 16 | uint32_t(m_data[at + 3]) << 24;
    }
    bool TagIs(std::size_t at, const char* tag) const
    {
        return Has(at, 4) && std::memcmp(m_data + at, tag, 4) == 0;
    }
    // The zero-ended text at the offset, at most `limit` characters, cut at the view's end.
    std::size_t TextLength(std::size_t at, std::size_t limit) const
    {
        std::size_t n = 0;
        while (n < limit && Has(at + n, 1) && m_data[at + n] != 0)
            ++n;
        return n;
    }
    // The bytes from the offset on, at most `count` of them.
    CEncoreBytes Slice(std::size_t at, std::size_t count) const
    {
        if (at >= m_size)
            return {};
        const std::size_t left = m_size - at;
        return CEncoreBytes(m_data + at, count < left ? count : left);
    }

private:
    const uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
};
