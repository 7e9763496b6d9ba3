/*
 * Moves a font map between memory and its two file forms: the chunk that Read and Write share, and
 * the older raw record that is only read. Read and Write must handle the fields in the same order,
 * since nothing in the chunk names them. The font numbers arrive as the file has them, and
 * RemapFonts then passes each one through the document's font table.
 */
#include "foundation/ByteOrder.h"
#include "foundation/Errors.h"
#include "model/ChunkStream.h"
#include "notation/FontArray.h"
#include "notation/FontMapEntry.h"
#include "platform/File.h"

#include <algorithm>
#include <cstring>
#include <vector>

void TFontMap::Read(CChunkStream& stream, uint32_t tag)
{
    stream.ReadChunk(tag);
    // Fills a local map and assigns it only after the chunk is closed, so an error raised on the
    // way cannot leave a half-read map.
    TFontMap map;
    map.defaultFont = stream.ReadShort();
    map.defaultSize = stream.ReadShort();
    const int16_t reserved = stream.ReadShort(); // the pad after it is not stored
    // Only two of the four reserved bytes are stored; the other two come back as zero.
    std::memcpy(map.reserved, &reserved, sizeof reserved);
    for (TFontMapEntry& entry : map.entries) {
        entry.enabled = stream.ReadByte();
        stream.ReadByte(); // reserved
        entry.glyph = stream.ReadShort();
        entry.font = stream.ReadShort();
        entry.dx = stream.ReadScaledShort();
        entry.dy = stream.ReadScaledShort();
    }
    stream.CloseChunk();
    *this = map;
}

void TFontMap::Write(CChunkStream& stream, uint32_t tag) const
{
    stream.BeginChunk(tag);
    stream.WriteShort(defaultFont);
    stream.WriteShort(defaultSize);
    int16_t reservedField;
    std::memcpy(&reservedField, reserved, sizeof reservedField);
    stream.WriteShort(reservedField);
    for (const TFontMapEntry& entry : entries) {
        stream.WriteByte(entry.enabled);
        stream.WriteByte(0);
        stream.WriteShort(entry.glyph);
        stream.WriteShort(entry.font);
        // Offsets are stored in the stream's coordinate form (divided by 5).
        stream.WriteScaledShort(entry.dx);
        stream.WriteScaledShort(entry.dy);
    }
    stream.EndChunk();
}

void TFontMap::ReadOldRecord(CFile& file)
{
    unsigned char header[8];
    if (file.Read(header, sizeof header) != sizeof header)
        RaiseError(kErrBadFormat);
    const int32_t length = int32_t(ReadLittleU32(header + 4));
    if (length < 0)
        RaiseError(kErrBadFormat);
    const int32_t kept = std::min(length, kRecordSize);
    // The buffer has the full record size even for a short body, so the offsets below stay inside
    // it.
    std::vector<unsigned char> body(std::size_t(kRecordSize), 0);
    if (file.Read(body.data(), UINT(kept)) != UINT(kept))
        RaiseError(kErrBadFormat);
    if (length > kept)
        file.Seek(length - kept, CFile::current);
    // Fields the record did not reach keep their values.
    auto field16 = [&](int offset, int16_t& value) {
        // A value counts only if both its bytes were read: with 15 bytes kept, the first entry's
        // font (12-13) is taken, but its dx (14-15) is not.
        if (offset + 2 <= kept)
            value = int16_t(ReadLittleU16(body.data() + offset));
    };
    field16(0, defaultFont);
    field16(2, defaultSize);
    for (int i = 0; i < 4 && 4 + i < kept; ++i)
        reserved[i] = body[std::size_t(4 + i)];
    for (int n = 0; n < kEntries; ++n) {
        // Entries follow the 8 leading bytes, 10 bytes apart; the last starts at 8 + 255 * 10 =
        // 2558 and ends exactly at 2568.
        const int at = 8 + n * int(sizeof(TFontMapEntry));
        TFontMapEntry& entry = entries[n];
        if (at < kept)
            entry.enabled = body[std::size_t(at)];
        field16(at + 2, entry.glyph);
        field16(at + 4, entry.font);
        field16(at + 6, entry.dx);
        field16(at + 8, entry.dy);
    }
}

void TFontMap::RemapFonts(CFontArray& fonts)
{
    fonts.MapToSystemFont(defaultFont);
    // Disabled entries are mapped as well, so their font numbers do not stay behind in the file's
    // numbering.
    for (TFontMapEntry& entry : entries)
        fonts.MapToSystemFont(entry.font);
}
