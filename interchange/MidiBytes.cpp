/*
 * Decodes bytes, big-endian numbers and variable-length quantities at one moving cursor, checking
 * what remains before each access.
 */
#include "interchange/MidiBytes.h"

#include <cstring>

bool CMidiBytes::Peek(uint8_t& value) const
{
    if (AtEnd())
        return false;
    value = m_bytes[m_offset];
    return true;
}

bool CMidiBytes::ReadByte(uint8_t& value)
{
    if (!Peek(value))
        return false;
    ++m_offset;
    return true;
}

bool CMidiBytes::ReadBig16(uint16_t& value)
{
    if (Remaining() < 2) {
        // A tail too short for the number is given up, so AtEnd holds afterwards; value keeps what
        // it held.
        m_offset = m_size;
        return false;
    }
    value = uint16_t((m_bytes[m_offset] << 8) | m_bytes[m_offset + 1]);
    m_offset += 2;
    return true;
}

bool CMidiBytes::ReadBig32(uint32_t& value)
{
    if (Remaining() < 4) {
        m_offset = m_size;
        return false;
    }
    const unsigned char* p = m_bytes + m_offset;
    value = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
    m_offset += 4;
    return true;
}

bool CMidiBytes::ReadVarLen(uint32_t& value)
{
    value = 0;
    uint8_t byte = 0;
    do {
        if (!ReadByte(byte))
            return false;
        // The bytes 0x81 0x48 give 1, then 1 * 128 + 72 = 200. If the bytes run out midway, value
        // holds the groups read so far.
        value = (value << 7) | (byte & 0x7F);
    } while (byte & 0x80);
    return true;
}

bool CMidiBytes::HasTag(const char* tag) const
{
    return Remaining() >= 4 && std::memcmp(m_bytes + m_offset, tag, 4) == 0;
}

bool CMidiBytes::Skip(std::size_t n)
{
    if (Remaining() < n) {
        m_offset = m_size;
        return false;
    }
    m_offset += n;
    return true;
}
