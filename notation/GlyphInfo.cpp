#include "notation/GlyphInfo.h"

namespace {

// Codes 0-48.
const TGlyphInfo kOrnamentsAndArticulations[49] = {
    {2, 33, 161, 161, 4, 1}, // 0 major trill
    {2, 33, 160, 160, 4, 1}, // 1 minor trill
    {2, 33, 162, 162, 2, 1}, // 2 trill section
    {2, 33, 163, 163, 4, 1}, // 3 inverted short mordent
    {2, 33, 165, 165, 4, 1}, // 4 inverted long mordent
    {2, 33, 164, 164, 4, 1}, // 5 short mordent
    {2, 33, 166, 166, 2, 2}, // 6 turn
    {2, 0, 241, 241, 4, 1},  // 7 finger 1
    {2, 0, 242, 242, 4, 1},  // 8 finger 2
    {2, 0, 243, 243, 4, 1},  // 9 finger 3
    {2, 0, 244, 244, 4, 1},  // 10 finger 4
    {2, 0, 245, 245, 4, 1},  // 11 finger 5
    {2, 33, 44, 44, 2, 1},   // 12 flat accidental for a trill
    {2, 33, 43, 43, 2, 1},   // 13 sharp accidental for a trill
    {2, 33, 45, 45, 2, 1},   // 14 natural accidental for a trill
    {0, 33, 192, 192, 5, 1}, // 15 marcato
    {0, 35, 193, 193, 5, 1}, // 16 marcato dot
    {0, 33, 214, 214, 5, 1}, // 17 heavy attack
    {2, 33, 194, 196, 6, 1}, // 18 sforzando
    {2, 35, 195, 197, 6, 1}, // 19 sforzando dot
    {2, 33, 215, 215, 7, 1}, // 20 heavier attack
    {3, 33, 196, 194, 7, 1}, // 21 sforzando inverted
    {3, 35, 197, 195, 7, 1}, // 22 sforzando dot inverted
    {0, 33, 198, 198, 4, 1}, // 23 staccatissimo
    {0, 19, 199, 199, 1, 1}, // 24 staccato
    {0, 19, 200, 200, 2, 1}, // 25 tenuto
    {2, 33, 204, 204, 7, 1}, // 26 up bow
    {2, 33, 205, 205, 7, 1}, // 27 down bow
    {3, 33, 206, 206, 7, 1}, // 28 up bow inverted
    {3, 33, 207, 207, 7, 1}, // 29 down bow inverted
    {4, 0, 172, 172, 10, 1}, // 30 arpeggio
    {1, 3, 168, 168, 4, 0},  // 31 tremolo eighths
    {1, 3, 169, 169, 6, 0},  // 32 tremolo sixteenths
    {1, 3, 170, 170, 8, 0},  // 33 tremolo thirty-seconds
    {1, 3, 171, 171, 10, 0}, // 34 tremolo sixty-fourths
    {0, 17, 201, 201, 2, 1}, // 35 natural harmonic
    {0, 17, 202, 202, 2, 1}, // 36 artificial harmonic
    {0, 33, 203, 203, 2, 2}, // 37 plus sign
    {2, 33, 178, 179, 6, 0}, // 38 fermata
    {3, 33, 179, 178, 0, 6}, // 39 fermata inverted
    {3, 33, 208, 208, 8, 1}, // 40 pedal down
    {3, 33, 209, 209, 7, 1}, // 41 pedal up
    {2, 33, 185, 185, 1, 2}, // 42 pause
    {2, 33, 186, 186, 6, 1}, // 43 grand pause
    {3, 33, 210, 210, 7, 1}, // 44 toe pedal
    {3, 33, 211, 211, 7, 1}, // 45 heel pedal
    {3, 33, 212, 212, 10, 1}, // 46 toe to heel pedal
    {3, 33, 213, 213, 10, 1}, // 47 heel to toe pedal
    {2, 0, 240, 240, 2, 1},  // 48 open string
};

// Codes 70-81 (jazz marks; 70-75 are drawn as lines only).
const TGlyphInfo kJazzMarks[12] = {
    {0, 0, 0, 0, 0, 0},      {0, 0, 0, 0, 0, 0},      {0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0},      {0, 0, 0, 0, 0, 0},      {0, 0, 0, 0, 0, 0},
    {2, 0, 219, 219, 4, 0},  // 76 flip
    {2, 1, 232, 232, 4, 0},  // 77 smear
    {2, 1, 216, 216, 4, 0},  // 78 bend
    {2, 1, 217, 217, 4, 0},  // 79 doit
    {0, 1, 218, 218, 4, 0},  // 80 plop
    {2, 1, 233, 233, 4, 0},  // 81 wow wow, shake
};

// Codes 240-247: the guitar fingering letters "pimacTHP", drawn in a text font.
const TGlyphInfo kGuitarLetters[8] = {
    {2, 33, 112, 112, 4, 0}, {2, 33, 105, 105, 4, 0}, {2, 33, 109, 109, 4, 0},
    {2, 33, 97, 97, 4, 0},   {2, 33, 99, 99, 4, 0},   {2, 33, 84, 84, 4, 0},
    {2, 33, 72, 72, 4, 0},   {2, 33, 80, 80, 4, 0},
};

// Codes 250-255; 254 and 255 hold further bytes of the table as they stand.
const TGlyphInfo kSymbols[6] = {
    {2, 1, 0, 0, 4, 1},
    {3, 1, 0, 0, 4, 1},
    {0, 1, 0, 0, 4, 1},
    {1, 3, 0, 0, 4, 0},
    {240, 241, 242, 243, 244, 245},
    {246, 247, 248, 249, 0, 0},
};

const TGlyphInfo kNoRecord = {0, 0, 0, 0, 0, 0};

} // namespace

const TGlyphInfo& GetGlyphInfo(int code)
{
    if (code >= 0 && code <= 48)
        return kOrnamentsAndArticulations[code];
    if (code >= 70 && code <= 81)
        return kJazzMarks[code - 70];
    if (code >= 240 && code <= 247)
        return kGuitarLetters[code - 240];
    if (code >= 250 && code <= 255)
        return kSymbols[code - 250];
    return kNoRecord;
}

int16_t GetGlyphChar(int variant)
{
    if (variant == 6)
        return 162;
    return static_cast<int16_t>(variant + 228);
}

int16_t GetTypeOffset(int barlineType)
{
    switch (barlineType) {
    case 1:
        return 60;
    case 2:
    case 3:
        return 180;
    case 4:
    case 7:
        return 120;
    default:
        return 0;
    }
}
