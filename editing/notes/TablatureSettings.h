#pragma once
// What Notes to Tablature keeps between uses: the finger span in frets and whether stems and
// beams show and the glissandi, slurs and ties go along.
#include <cstdint>

struct TTablatureOptions
{
    int16_t fingerSpan = 4;
    uint8_t showStems = 1;
    uint8_t copyLinks = 0;
};

extern TTablatureOptions gTablatureOptions;

// What the Tablature Settings dialog edits for one run.
struct TTablatureSettings
{
    static constexpr int kMaxStrings = 8;
    int16_t stringCount = 0;
    int16_t pitches[kMaxStrings] = {}; // open strings, string 1 first
    int16_t fretPosition = 0;          // lowest fret used (fixed position)
    int16_t highestPosition = 0;
    uint8_t floating = 1; // the position follows each bar's notes
    int16_t capo = 0;     // 0-15
};
