#include "notation/NoteMark.h"

#include "notation/FontChoices.h"
#include "notation/Note.h"

#include <cstring>

int16_t gJazzVariant = 6;

namespace {

// The guitar palette's finger letters by button: thumb, index, middle, ring, pinky, tap, hammer,
// pluck.
constexpr char kFingerLetters[] = "pimacTHP";
constexpr int kFingerCount = sizeof kFingerLetters - 1;
// The string numbers of the music font begin at this character (string 1).
constexpr int kFirstStringNumber = 220;
// Points of the finger letters.
constexpr int16_t kFingerSize = 12;

struct TJazzDefault
{
    int code;
    int16_t x, y, endX, endY;
};
// Where the jazz marks start (from the placed point) and where their lines end (from the start),
// 1/20 point; codes 76-78 stand at the placed point.
constexpr TJazzDefault kJazzDefaults[] = {
    {70, -30, 0, -180, 180}, {71, -30, 0, -180, 180},    {72, -30, 0, -180, 180},
    {73, 150, 0, 180, 180},  {74, 150, 0, 180, 180},     {75, 150, 0, 180, 180},
    {79, 180, -60, 0, 0},    {80, -60, -60, -180, -120}, {81, -90, 30, 240, 0},
};

} // namespace

int TNoteMark::Init(int newCode, int subIndex)
{
    const uint8_t keptFlags = flags & kMarkAbove;
    const int paletteCode = newCode;
    if (newCode == kMarkPaletteFinger)
        newCode = kMarkGuitar;
    else if (newCode == kMarkPaletteString)
        newCode = kMarkSymbol;
    std::memset(this, 0, sizeof *this);
    code = static_cast<uint8_t>(newCode);
    flags = keptFlags;
    length = static_cast<int16_t>(MarkLength(newCode));

    if (paletteCode == kMarkPaletteString) {
        extra.glyph.font = gItemMusicFont;
        extra.glyph.character = static_cast<int16_t>(kFirstStringNumber + subIndex);
    } else if (paletteCode == kMarkPaletteFinger) {
        extra.glyph.font = TFontSpec{gTablatureFont.font, kFingerSize, 0, 0};
        if (subIndex >= 0 && subIndex < kFingerCount)
            extra.glyph.character = static_cast<unsigned char>(kFingerLetters[subIndex]);
    } else if (newCode == kMarkSymbol) {
        extra.glyph.font = gSymbolFont.font;
        extra.glyph.character = gSymbolFont.character;
    } else if (IsJazzMark(newCode)) {
        const bool glyphLine = newCode == 72 || newCode == 75 || newCode == 80 || newCode == 81;
        const int style = glyphLine ? gJazzVariant + 2 : newCode == 70 || newCode == 73 ? 0 : 1;
        extra.jazz.style = static_cast<uint8_t>(style);
        for (const TJazzDefault& d : kJazzDefaults) {
            if (d.code != newCode)
                continue;
            x = d.x;
            y = d.y;
            extra.jazz.endX = d.endX;
            extra.jazz.endY = d.endY;
        }
    }
    return length;
}
