#pragma once
// The one bounded reader over a Standard MIDI File's bytes: every read knows how many bytes are
// left and none ever goes past the end. A read that would need more bytes than remain gives
// false (or 0) and leaves the cursor at the end, so a short or damaged file simply ends.
#include <cstddef>
#include <cstdint>

class CMidiBytes
{
public:
    CMidiBytes() = default;
    CMidiBytes(const unsigned char* bytes, std::size_t size) : m_bytes(bytes), m_size(size) {}

    std::size_t GetSize() const { return m_size; }
    std::size_t GetOffset() const { return m_offset; }
    std::size_t Remaining() const { return m_size - m_offset; }
    bool AtEnd() const { return m_offset >= m_size; }
    // Moves to the offset (at most the end).
    void Seek(std::size_t offset) { m_offset = offset < m_size ? offset : m_size; }
    // The bytes from the cursor on; null at the end.
    const unsigned char* Here() const { return AtEnd() ? nullptr : m_bytes + m_offset; }
    const unsigned char* At(std::size_t offset) const
    {
        return offset < m_size ? m_bytes + offset : nullptr;
    }

    // The byte at the cursor without moving; false at the end.
    bool Peek(uint8_t& value) const;
    bool ReadByte(uint8_t& value);
    // Big-endian numbers.
    bool ReadBig16(uint16_t& value);
    bool ReadBig32(uint32_t& value);
    // A variable-length quantity: 7-bit groups, most significant first, the top bit set on all
    // groups but the last. Groups beyond what 32 bits hold are read and their high bits lost.
    bool ReadVarLen(uint32_t& value);
    // The four bytes at the cursor equal the tag (the cursor does not move).
    bool HasTag(const char* tag) const;
    // Skips n bytes; false (at the end) when fewer remain.
    bool Skip(std::size_t n);

private:
    const unsigned char* m_bytes = nullptr;
    std::size_t m_size = 0;
    std::size_t m_offset = 0;
};
