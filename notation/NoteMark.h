#pragma once
// An attached mark of a note, chord or rest (ornament, articulation, fingering, jazz or guitar
// symbol): a small record kept back to back with the item's other marks after the item's fixed
// part, each starting with its own length. The length depends only on the code (MarkLength), so a
// list whose lengths disagree with their codes is damaged and is cut off there when checked.
#include "notation/FontSpec.h"

#include <cstddef>
#include <cstdint>

struct __attribute__((packed, may_alias)) TNoteMark
{
    int16_t length; // bytes of this mark (MarkLength of the code)
    uint8_t code;   // mark code: 0-48 ornaments and articulations, 70-89 jazz, 240 guitar, 250
    uint8_t flags;  // kMark* bits; bits 4-5 arrow or trill accidental; bits 6-7 trill glyph
    int16_t x;      // 1/20 point
    int16_t y;      // 1/20 point
    // What follows depends on the code; the union spells out the variants.
    union __attribute__((packed)) {
        struct __attribute__((packed))
        {
            int16_t value;  // carried
            int16_t length; // 1/20 point: the arpeggio's extension downwards
        } arpeggio;         // code 30
        struct __attribute__((packed))
        {
            uint8_t value; // carried
            uint8_t style; // 0 curve, 1 straight line, 2 or more a glyph line
            int16_t endX;  // 1/20 point from the start
            int16_t endY;  // 1/20 point from the start
        } jazz;            // codes 70-89
        struct __attribute__((packed))
        {
            int16_t character; // the character drawn
            TFontSpec font;    // the font it is drawn in
        } glyph;               // codes 240 and 250
        struct __attribute__((packed))
        {
            int16_t startX;    // 1/20 point from the placed point
            int16_t offsetY;   // 1/20 point
            int16_t barOffset; // bars after the item's bar
            int16_t endPos;    // 1/1024 of that bar
        } trill;               // codes 0-2
    } extra;

    // A fresh mark of the code: the length of its kind (also returned), offsets and flags
    // cleared but for the reference side (kMarkAbove, which the caller may have set), and the
    // defaults of the code: the jazz marks' line style and offsets; the guitar palette's finger
    // letters (code 230, stored as 240) in the tablature face and its string numbers (231, stored
    // as 250) in the music font, each the character of the button `subIndex` of its group; a
    // symbol (250) the last symbol chosen (gSymbolFont).
    int Init(int newCode, int subIndex = 0);
    // The mark that follows (this address plus the length).
    TNoteMark* GetNext()
    {
        return reinterpret_cast<TNoteMark*>(reinterpret_cast<char*>(this) + length);
    }
};
static_assert(sizeof(TNoteMark) == 16);
static_assert(offsetof(TNoteMark, code) == 2);
static_assert(offsetof(TNoteMark, x) == 4);
static_assert(offsetof(TNoteMark, extra) == 8);

// Mark flag bits.
constexpr uint8_t kMarkHidden = 0x01;
constexpr uint8_t kMarkLine = 0x02;    // trills: a trill line; others: centred to the next chord
constexpr uint8_t kMarkFlipped = 0x04; // on the other side of the note
// Placed above: kept as read or as set up; the placement works the side out anew each time
// (CRawHead::IsMarkAbove) and does not write it back.
constexpr uint8_t kMarkAbove = 0x08;
constexpr int kMarkOptionShift = 4;    // 2 bits: the arpeggio's arrow or the trill's accidental
constexpr int kMarkGlyphShift = 6;     // 2 bits: the trill's glyph choice

// Mark codes the items treat specially.
constexpr uint8_t kMarkMajorTrill = 0;
constexpr uint8_t kMarkMinorTrill = 1;
constexpr uint8_t kMarkTrillSection = 2;
constexpr uint8_t kMarkFinger1 = 7;
constexpr uint8_t kMarkFinger4 = 10;
constexpr uint8_t kMarkArpeggio = 30;
constexpr uint8_t kMarkTremoloFirst = 31;
constexpr uint8_t kMarkTremoloLast = 34;
constexpr uint8_t kMarkFermata = 38;
constexpr uint8_t kMarkGrandPause = 43;
constexpr uint8_t kMarkOpenString = 48;
constexpr uint8_t kMarkJazzFirst = 70;
constexpr uint8_t kMarkJazzLast = 89;
constexpr uint8_t kMarkGuitar = 240;
constexpr uint8_t kMarkSymbol = 250;
// The guitar palette's codes, stored as kMarkGuitar and kMarkSymbol.
constexpr int kMarkPaletteFinger = 230;
constexpr int kMarkPaletteString = 231;
// The most marks one item carries.
constexpr int kMaxMarks = 7;

// The wavy-line variant 0-6 chosen on the jazz palette; wavy jazz marks draw glyph line style
// variant + 2. 6 when the program starts.
extern int16_t gJazzVariant;

inline bool IsJazzMark(int code)
{
    return code >= kMarkJazzFirst && code <= kMarkJazzLast;
}
inline bool IsTrillMark(int code)
{
    return code <= kMarkTrillSection;
}
inline bool IsTremoloMark(int code)
{
    return code >= kMarkTremoloFirst && code <= kMarkTremoloLast;
}
inline bool IsGlyphMark(int code)
{
    return code == kMarkGuitar || code == kMarkSymbol;
}

// The bytes a mark of the code takes: 14 jazz, 12 arpeggio, 16 trills, guitar glyphs and
// symbols, 8 every other code.
constexpr int MarkLength(int code)
{
    if (code >= kMarkJazzFirst && code <= kMarkJazzLast)
        return 14;
    if (code == kMarkArpeggio)
        return 12;
    if (code <= kMarkTrillSection || code == kMarkGuitar || code == kMarkSymbol)
        return 16;
    return 8;
}
