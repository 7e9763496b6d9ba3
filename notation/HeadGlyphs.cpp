/*
 * Maps a head type, with the note value and stem direction where they matter, to a music-font
 * character.
 */
#include "notation/HeadGlyphs.h"

namespace {

constexpr int kHeadStandardType = 0;
constexpr int kHeadInvisibleType = 1;
constexpr int kFilledHead = 116;

} // namespace

int HeadTypeGlyph(int type, int valueCode, bool stemUp, bool grace)
{
    // Only the standard type heeds the grace flag; other types keep their shape.
    if (grace && type == kHeadStandardType)
        return kFilledHead;
    if (type == kHeadStandardType)
        return valueCode == 0 ? 64 : valueCode == 1 ? 65 : valueCode == 2 ? 124 : kFilledHead;
    if (type == kHeadInvisibleType)
        return 0;
    static const unsigned char kShapes[22][2] = {
        {80, 80},   {81, 81},   {78, 78},   {79, 79},   {94, 94},   {95, 95},
        {112, 112}, {120, 120}, {113, 113}, {121, 121}, {114, 114}, {122, 122},
        {115, 119}, {123, 127}, {116, 116}, {124, 124}, {117, 117}, {125, 125},
        {118, 118}, {126, 126}, {65, 65},   {64, 64},
    };
    // Type 14 reads row 12: 115 with the stem up, 119 with it down.
    if (type >= 2 && type <= 23)
        return kShapes[type - 2][stemUp ? 0 : 1];
    return kFilledHead;
}
