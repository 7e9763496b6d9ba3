#include "notation/LyricLineHandler.h"

#include "foundation/Errors.h"
#include "model/ChunkStream.h"
#include "model/KindRegistry.h"
#include "notation/FontArray.h"
#include "notation/LyricLine.h"

#include <cstring>

namespace {

constexpr int kZeroWords = 3;

CLyricLine& Verse(CScoreItem& item)
{
    return item.As<CLyricLine>();
}

const CLyricLine& Verse(const CScoreItem& item)
{
    return item.As<CLyricLine>();
}

void StoreShort(unsigned char* p, int16_t v)
{
    std::memcpy(p, &v, sizeof(v));
}

} // namespace

const CLyricLineHandler& LyricLineHandler()
{
    static const CLyricLineHandler handler;
    return handler;
}

int16_t CLyricLineHandler::ComputeLength(const CScoreItem& item) const
{
    return Verse(item).GetNeededLength();
}

// Whatever the kind byte says, the record is a verse.
uint8_t CLyricLineHandler::ReadHeader(CScoreItem& item, CChunkStream& stream) const
{
    const int16_t length = stream.ReadShort();
    stream.ReadByte();
    const uint8_t sizePercent = stream.ReadByte();
    item.Header().length = length;
    ConstructItemOfKind(CLyricLine::kKind, &item);
    item.Header().sizePercent = sizePercent;
    return CLyricLine::kKind;
}

// The record has the room of the longest record (the lyric array gives every record that much
// before it reads itself); nothing is written into it before the counts are known to fit.
void CLyricLineHandler::ReadBody(CScoreItem& item, CChunkStream& stream) const
{
    CLyricLine& verse = Verse(item);
    TLyricLineRec& rec = verse.Rec();
    rec.voice = stream.ReadByte();
    rec.verse = stream.ReadByte();
    rec.track = stream.ReadByte();
    rec.joiner = stream.ReadByte() != 0 ? 1 : 0;
    rec.startBar = stream.ReadShort();
    const int16_t s = stream.ReadShort();
    const int16_t n = stream.ReadShort();
    for (int i = 0; i < kZeroWords; ++i)
        stream.ReadShort();
    stream.ReadBytes(rec.name, CLyricLine::kNameSize);
    rec.name[CLyricLine::kNameSize - 1] = 0;
    if (s < 0 || n < 0 || CLyricLine::GetLengthFor(n, 0, 0) > kMaxRecordLength)
        RaiseError(kErrBadFormat);
    rec.syllableCount = s;
    rec.textLength = n;
    unsigned char* text = item.Bytes() + CLyricLine::kFixedLength;
    if (s == 0 || n == 0) {
        // The text is stored only with syllables: what it held is not in the file.
        std::memset(text, 0, std::size_t(n));
        item.Header().length = static_cast<int16_t>(CLyricLine::GetLengthFor(n, 0, 0));
        return;
    }
    stream.ReadBytes(text, n);
    const int16_t f = stream.ReadShort();
    if (f < 0 || CLyricLine::GetLengthFor(n, f, s) > kMaxRecordLength)
        RaiseError(kErrBadFormat);
    unsigned char* p = text + n;
    StoreShort(p, f);
    p += 2;
    for (int i = 0; i < f; ++i, p += sizeof(TLyricFont)) {
        std::memset(p, 0, sizeof(TLyricFont));
        StoreShort(p, stream.ReadShort());
        stream.ReadFontSpec(p + 2);
    }
    for (int i = 0; i < s; ++i, p += sizeof(TLyricSyllable)) {
        TLyricSyllable syllable;
        syllable.offset = stream.ReadShort();
        syllable.width = stream.ReadShort();
        syllable.length = stream.ReadByte();
        const uint8_t carried = stream.ReadByte();
        const uint8_t font = stream.ReadByte();
        stream.ReadByte();
        syllable.fontAndFlag =
            static_cast<uint8_t>((font << kSyllableFontShift) | (carried & kSyllableCarriedBits));
        std::memcpy(p, &syllable, sizeof(syllable));
    }
    item.Header().length = static_cast<int16_t>(CLyricLine::GetLengthFor(n, f, s));
}

// A verse whose counts do not fit in its record is written without its text, as it reads back;
// a record too short to be a verse as an empty verse.
void CLyricLineHandler::WriteHeader(const CScoreItem& item, CChunkStream& stream) const
{
    const CLyricLine& verse = Verse(item);
    TLyricTables tables;
    const bool whole = verse.GetTables(tables);
    stream.WriteShort(whole ? static_cast<int16_t>(tables.needed) : CLyricLine::kFixedLength);
    stream.WriteByte(CLyricLine::kKind);
    stream.WriteByte(item.Header().sizePercent);
}

void CLyricLineHandler::WriteBody(const CScoreItem& item, CChunkStream& stream) const
{
    const CLyricLine& verse = Verse(item);
    const TLyricLineRec& rec = verse.Rec();
    if (item.Header().length < CLyricLine::kFixedLength) {
        const char empty[CLyricLine::kStoredFixedLength - 4] = {};
        stream.WriteBytes(empty, sizeof(empty));
        return;
    }
    TLyricTables tables;
    const bool whole = verse.GetTables(tables);
    const int16_t s = whole ? rec.syllableCount : 0;
    const int16_t n = whole ? rec.textLength : 0;
    stream.WriteByte(rec.voice);
    stream.WriteByte(rec.verse);
    stream.WriteByte(rec.track);
    stream.WriteByte(rec.joiner != 0 ? 1 : 0);
    stream.WriteShort(rec.startBar);
    stream.WriteShort(s);
    stream.WriteShort(n);
    for (int i = 0; i < kZeroWords; ++i)
        stream.WriteShort(0);
    char name[CLyricLine::kNameSize];
    std::memcpy(name, rec.name, sizeof(name));
    name[CLyricLine::kNameSize - 1] = 0;
    stream.WriteBytes(name, sizeof(name));
    if (s == 0 || n == 0)
        return;
    stream.WriteBytes(item.Bytes() + CLyricLine::kFixedLength, n);
    stream.WriteShort(static_cast<int16_t>(tables.fontCount));
    int count = 0;
    const TLyricFont* fonts = verse.GetFontTable(count);
    for (int i = 0; i < count; ++i) {
        stream.WriteShort(fonts[i].first);
        const TFontSpec font = fonts[i].font;
        stream.WriteFontSpec(&font);
    }
    for (int i = 0; i < s; ++i) {
        const TLyricSyllable syllable = *verse.GetSyllable(i);
        stream.WriteShort(syllable.offset);
        stream.WriteShort(syllable.width);
        stream.WriteByte(syllable.length);
        stream.WriteByte(syllable.fontAndFlag & kSyllableCarriedBits);
        stream.WriteByte(static_cast<uint8_t>(syllable.fontAndFlag >> kSyllableFontShift));
        stream.WriteByte(0);
    }
}

void CLyricLineHandler::UpdateFonts(CScoreItem& item, const CFontArray* fontTable) const
{
    CLyricLine& verse = Verse(item);
    // Verses of the older packed form arrive here as they lay in memory: check them first.
    if (!verse.Repair() || !fontTable || !verse.HasSyllables())
        return;
    // The table collects the faces in use while saving, so it is changed through this call.
    auto* table = const_cast<CFontArray*>(fontTable);
    int count = 0;
    TLyricFont* fonts = verse.GetFontTable(count);
    for (int i = 0; i < count; ++i) {
        int16_t font = fonts[i].font.font;
        table->MapToSystemFont(font);
        fonts[i].font.font = font;
    }
}
