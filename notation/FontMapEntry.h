#pragma once
// What the artist reads of the current font map: one entry per music character code telling
// whether the code is redrawn, with which character, in which face, and how far moved. The map
// itself belongs to the font-map library; gFontMap names the current one (null: none).
#include <cstdint>

struct TFontMapEntry
{
    uint8_t enabled; // the entry replaces the code
    int16_t glyph;   // the character to draw
    int16_t font;    // system font-list index to draw it in
    int16_t dx;      // horizontal offset in 1/96 of the font size, added to x
    int16_t dy;      // vertical offset in 1/96 of the font size, taken from y
};

struct TFontMap
{
    TFontMapEntry entries[256];
};

extern TFontMap* gFontMap;
