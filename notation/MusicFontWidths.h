#pragma once
// What the glyphs of the program's music font measure across, in layout units (120 to the staff
// space) at a staff's own size: the note heads and the accidentals (sharp, flat, natural, double
// sharp, double flat; plain and in parentheses). Layout and spacing, which run without a drawing
// surface, set the glyphs apart by these.
#include "notation/RawNote.h"

namespace music_font {

constexpr int kBlackHeadWidth = 157;
constexpr int kHalfHeadWidth = 165;
constexpr int kWholeHeadWidth = 236;
constexpr int kBreveHeadWidth = 282;

constexpr int kAccidentalWidth[2][5] = {{132, 108, 84, 132, 186}, {276, 240, 222, 264, 318}};

// The width of an accidental's glyph by its code; that of a sharp for a code of no glyph.
constexpr int AccidentalWidth(int code, bool parenthesised)
{
    if (code < kAccSharp || code > kAccDoubleFlat)
        code = kAccSharp;
    return kAccidentalWidth[parenthesised ? 1 : 0][code - kAccSharp];
}

} // namespace music_font
