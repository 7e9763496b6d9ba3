/*
 * Converts a short text between a string, its fixed 32-byte record and the chunk stream, filling
 * unused characters with zeros and capping the length at 31.
 */
#include "notation/ShortText.h"

#include "model/ChunkStream.h"

#include <algorithm>
#include <cstring>

void TShortText::Set(const std::string& text)
{
    const std::size_t n = std::min<std::size_t>(text.size(), kMaxLength);
    std::memset(chars, 0, sizeof(chars));
    std::memcpy(chars, text.data(), n);
    length = static_cast<uint8_t>(n);
}

void TShortText::Read(CChunkStream& stream)
{
    const int stored = stream.ReadByte();
    const int kept = std::min(stored, kMaxLength);
    std::memset(chars, 0, sizeof(chars));
    stream.ReadBytes(chars, kept);
    // The characters beyond what is kept and the pad byte after an even length.
    char dropped[256];
    // A stored length of 40 leaves 40 - 31 + 1 = 10 bytes to skip; the largest, 255, leaves 224,
    // which fits the buffer.
    const int rest = stored - kept + (stored % 2 == 0 ? 1 : 0);
    stream.ReadBytes(dropped, rest);
    length = static_cast<uint8_t>(kept);
}

void TShortText::Write(CChunkStream& stream) const
{
    const int n = GetLength();
    stream.WriteByte(static_cast<uint8_t>(n));
    stream.WriteBytes(chars, n);
    if (n % 2 == 0)
        stream.WriteByte(0);
}
