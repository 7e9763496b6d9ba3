#pragma once
// TShortText: a short text kept inside a record (jump texts, ending numbers): a length byte and up
// to 31 characters (Windows-1252), no zero byte. Stored as the chunk stream's string form: the
// length byte, the characters and a zero byte when the length is even.
//
// What holds: a length above 31 (only a damaged record has one) is read as 31; reading a stored
// string keeps its first 31 characters and consumes the rest.
#include <cstddef>
#include <cstdint>
#include <string>

class CChunkStream;

struct __attribute__((packed, may_alias)) TShortText
{
    static constexpr int kMaxLength = 31;

    uint8_t length;         // characters in use
    char chars[kMaxLength]; // the characters

    int GetLength() const { return length < kMaxLength ? length : kMaxLength; }
    std::string Get() const { return std::string(chars, std::size_t(GetLength())); }
    // Keeps the first 31 characters of the text.
    void Set(const std::string& text);
    // Bytes the stored form takes: the length byte, the characters and the pad byte.
    int GetStoredSize() const { return 1 + GetLength() + (GetLength() % 2 == 0 ? 1 : 0); }
    void Read(CChunkStream& stream);
    void Write(CChunkStream& stream) const;
};
static_assert(sizeof(TShortText) == 32);
