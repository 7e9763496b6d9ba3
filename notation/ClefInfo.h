#pragma once
// One row of the clef table: the clef's glyph, where it is drawn, where middle C sits, and where
// the sharps and flats of a key signature go on it. Staff steps count half line spacings from
// the middle line, upwards positive.
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct TClefInfo
{
    uint16_t m_glyph;      // music-font character of the clef
    int8_t m_glyphStep;    // staff step at which the glyph is drawn
    int8_t m_pitchOffset;  // staff step of middle C (pitch 60)
    int8_t m_flatStep[7];  // staff steps of the 1st to 7th flat of a key signature
    int8_t m_flatEnd;      // 0
    int8_t m_sharpStep[7]; // staff steps of the 1st to 7th sharp of a key signature
    int8_t m_sharpEnd;     // 0
};
#pragma pack(pop)
static_assert(sizeof(TClefInfo) == 20);
static_assert(offsetof(TClefInfo, m_flatStep) == 4);
static_assert(offsetof(TClefInfo, m_sharpStep) == 12);
