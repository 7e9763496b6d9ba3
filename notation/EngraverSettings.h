#pragma once
// The engraving rules of one score: default measures per system and systems per page, the
// distances between staves, systems and groups, the spacing between bar elements, the thickness
// of barlines, beams, stems and staff lines, and the range of multi-bar rests made when parts are
// extracted. Each document owns one; while a document is laid out or drawn, gEngraver names its
// record and layout and drawing read the values through it.
//
// The record is 100 bytes of signed 16-bit values at fixed offsets. The reserved values are kept,
// copied and stored as they are. Bytes 84-99 are never stored. The preferences keep the default
// record that new scores receive.
#include <cstddef>
#include <cstdint>

class CChunkStream;

#pragma pack(push, 1)
struct TEngraverSettings
{
    int16_t m_measuresPerSystem;  // 0: count, default 3
    int16_t m_systemsPerPage;     // 2: count, default 4
    int16_t m_staffSpace;         // 4: between staves, 1/120 staff space, default 720
    int16_t m_systemSpace;        // 6: between systems, 1/120 staff space, default 1080
    int16_t m_groupSpace;         // 8: between groups, 1/120 staff space, default 840
    uint8_t m_reserved10[6];      // 10-14: three values, 0
    int16_t m_barlineThickness;   // 16: 1/20 point, default 15
    int16_t m_beamGap;            // 18: 1/20 point, default 30
    int16_t m_beamThickness;      // 20: 1/20 point, default 60
    int16_t m_stemThickness;      // 22: 1/20 point, default 12
    int16_t m_staffLineThickness; // 24: 1/20 point, default 10
    uint8_t m_reserved26[6];      // 26-30: three values, 0
    int16_t m_firstSystemIndent;  // 32: page layout units (1/20 point), default 1440
    int16_t m_barlineToClef;      // 34: 1/120 staff space, default 120
    int16_t m_barlineToChar;      // 36: 1/120 staff space, default 120
    int16_t m_clefToNote;         // 38: 1/120 staff space, default 600
    int16_t m_clefToOther;        // 40: 1/120 staff space, default 420
    int16_t m_reserved42;         // 42: default 300
    int16_t m_keyToOther;         // 44: 1/120 staff space, default 180
    int16_t m_meterToOther;       // 46: 1/120 staff space, default 240
    uint8_t m_reserved48[16];     // 48-62: eight values, 0
    int16_t m_accidentalDistance; // 64: low byte used, default 1; 1 after every read
    int16_t m_reserved66;         // 66: 0
    int16_t m_graceSize;          // 68: percent, low byte used, default 60
    int16_t m_clefSize;           // 70: percent size of clefs placed with the clef tool, 65
    int16_t m_multiRestMinimum;   // 72: bars, default 2
    int16_t m_multiRestMaximum;   // 74: bars, default 16
    uint8_t m_reserved76[8];      // 76-82: four values, 0
    uint8_t m_unstored[16];       // 84-99: not stored

    static constexpr int kBodySize = 84; // bytes of the "ENGR" chunk body

    // The defaults for a new score; the bytes without a default are left as they are (the
    // owner clears the record first).
    void SetDefaults();
    // Reads the chunk with the tag ("ENGR") into this record, then sets the accidental distance
    // to 1. A body that holds no measures per system or no systems per page is refused with the
    // bad-format error (101) and leaves the record as it was.
    void Read(CChunkStream& stream, uint32_t tag);
    // Writes the chunk with the tag and no version: 42 big-endian values, the distances and
    // thicknesses divided by 5.
    void Write(CChunkStream& stream, uint32_t tag) const;
    // Raises the bad-format error (101) when a count that layout divides by is below 1. The
    // readers of stored records call it before a record read from a file is put to use.
    void CheckCounts() const;
};
#pragma pack(pop)
static_assert(sizeof(TEngraverSettings) == 100);
static_assert(offsetof(TEngraverSettings, m_barlineThickness) == 16);
static_assert(offsetof(TEngraverSettings, m_firstSystemIndent) == 32);
static_assert(offsetof(TEngraverSettings, m_keyToOther) == 44);
static_assert(offsetof(TEngraverSettings, m_accidentalDistance) == 64);
static_assert(offsetof(TEngraverSettings, m_multiRestMaximum) == 74);
static_assert(offsetof(TEngraverSettings, m_unstored) == 84);

// The engraver settings in force: the current document's, or the default record when no
// document is current. Never null.
extern TEngraverSettings* gEngraver;
// The record in force when no document is: the built-in defaults, or the preferences' once they
// are loaded. gEngraver returns to it when its document goes.
extern TEngraverSettings* gDefaultEngraver;
