#pragma once
// Font measures as the artist reports them, in the caller's units (points at the current size).
#include <cstdint>

struct TFontMetrics
{
    int16_t ascent;
    int16_t descent;
    int16_t width;   // the widest character, or one character's width for glyph metrics
    int16_t leading; // external leading
};
