/*
 * Holds the rules that tie a C clef's code to its staff line and apply drags to the record; a
 * vertical drag changes the line alone, and the code follows when SnapCClef is called.
 */
#include "notation/Clef.h"

#include <algorithm>
#include <iterator>
#include <cstdint>
#include <limits>

namespace {

// C-clef codes by line index 0-4 (lines -4, -2, 0, 2, 4).
constexpr int kCClefByLine[] = {kClefSoprano, kClefMezzoSoprano, kClefAlto, kClefTenor,
                                kClefBaritone};

} // namespace

bool CClef::IsCClefCode(int clef)
{
    return std::find(std::begin(kCClefByLine), std::end(kCClefByLine), clef) !=
           std::end(kCClefByLine);
}

void CClef::SnapCClef()
{
    const int i = std::clamp((Rec().line + 4) / 2, 0, 4);
    Rec().clef = static_cast<uint8_t>(kCClefByLine[i]);
}

void CClef::DragHorizontally(int dx)
{
    const int offset = std::clamp(int(Rec().xOffset) + dx, int(std::numeric_limits<int16_t>::min()),
                                  int(std::numeric_limits<int16_t>::max()));
    Rec().xOffset = static_cast<int16_t>(offset);
}

void CClef::DragVertically(int step, int grabOffset)
{
    if (!IsCClef())
        return;
    const int d = step - grabOffset;
    if (d < -4 || d > 4)
        return;
    // Rounded down to an even step: a staff line.
    Rec().line = static_cast<int8_t>(d >= 0 ? d & ~1 : -((-d + 1) & ~1));
}
