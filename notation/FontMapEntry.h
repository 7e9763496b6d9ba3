#pragma once
// What the artist reads of the current font map: one entry per music character code telling
// whether the code is redrawn, with which character, in which face, and how far moved. The map
// itself belongs to the font-map library; gFontMap names the current one (null: none).
#include <cstdint>

class CChunkStream;
class CFile;
class CFontArray;

struct TFontMapEntry
{
    uint8_t enabled; // the entry replaces the code
    int16_t glyph;   // the character to draw
    int16_t font;    // system font-list index to draw it in
    int16_t dx;      // horizontal offset in 1/96 of the font size, added to x
    int16_t dy;      // vertical offset in 1/96 of the font size, taken from y
};

static_assert(sizeof(TFontMapEntry) == 10);

// The whole map as a document or a font-map library entry keeps it (2568 bytes): the font that
// unmapped codes are drawn in, four reserved bytes and one entry per character code. In a score
// file it is chunk "FMAP", big-endian: default font, default size and a reserved 16-bit value
// (the two pad bytes are not stored), then per entry the flag and a reserved byte, glyph, font
// and the two offsets divided by 5 (so offsets come back as multiples of 5).
struct TFontMap
{
    static constexpr int kEntries = 256;
    static constexpr int kRecordSize = 2568;

    int16_t defaultFont = -1; // system font-list index of the default music font
    int16_t defaultSize = 0;  // points
    uint8_t reserved[4]{};
    TFontMapEntry entries[kEntries]{};

    // The chunk with the tag; a body too short for the map is bad format (101) and leaves the map
    // as it was.
    void Read(CChunkStream& stream, uint32_t tag);
    void Write(CChunkStream& stream, uint32_t tag) const;
    // The older record: 8-byte header and the body, of which at most 2568 bytes are kept (the
    // raw little-endian record) and the rest skipped. The caller has checked that the body lies
    // inside the file.
    void ReadOldRecord(CFile& file);
    // Maps the default font and every entry's font through the document font table.
    void RemapFonts(CFontArray& fonts);
};
static_assert(sizeof(TFontMap) == TFontMap::kRecordSize);

extern TFontMap* gFontMap;
