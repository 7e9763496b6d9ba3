#pragma once
// The layout data of the music font's mark glyphs and the small glyph helpers the note marks,
// wavy lines and barlines use.
#include <cstdint>

// One mark code's glyph record (6 bytes).
struct TGlyphInfo
{
    uint8_t kind;        // placement: 0/1 by stem and note (0 away from the stem, 1 default side),
                         // 2 always above, 3 and 4 always below
    uint8_t flags;       // high nibble staff rule (1 off the lines, 2 outside the staff); bit 0
                         // centre over the head, bit 1 centre on the stem side
    uint8_t glyph;       // music character drawn normally
    uint8_t flippedGlyph;// music character drawn when the mark is flipped
    uint8_t height;      // above the reference point, quarter staff spaces
    uint8_t depth;       // below the reference point, quarter staff spaces
};
static_assert(sizeof(TGlyphInfo) == 6);

// The record of a mark code. Records exist for codes 0-48, 70-81, 240-247 and 250-255; any other
// code gives an all-zero record.
const TGlyphInfo& GetGlyphInfo(int code);
// The music character of a wavy-line variant: 162 for variant 6, otherwise variant + 228.
int16_t GetGlyphChar(int variant);
// The extra width after a barline of a type, in layout units: 60 double, 180 the repeat
// barlines (2, 3), 120 types 4 and 7, 0 for every other type.
int16_t GetTypeOffset(int barlineType);
