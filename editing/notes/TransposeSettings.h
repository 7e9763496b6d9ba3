#pragma once
// How the Transpose command moves notes, kept between uses: the direction, diatonic (by staff
// steps in the key) or chromatic (by a named interval), and the interval chosen for each kind.
#include <cstdint>

struct TTransposeSettings
{
    static constexpr int kDiatonicCount = 8;   // "Unison" .. "Octave", in staff steps
    static constexpr int kChromaticCount = 19; // "Augmented Unison" .. "Perfect Octave"

    uint8_t up = 1;
    uint8_t diatonic = 1;
    int16_t diatonicIndex = 7;  // "Octave"
    int16_t chromaticIndex = 7; // "Diminished Fourth"

    // What the items' Transpose takes: staff steps 0-7, or the interval code 1-19; negative for
    // down. An index out of its list counts as the list's first entry.
    int Amount() const
    {
        int amount = 0;
        if (diatonic)
            amount = diatonicIndex >= 0 && diatonicIndex < kDiatonicCount ? diatonicIndex : 0;
        else
            amount =
                (chromaticIndex >= 0 && chromaticIndex < kChromaticCount ? chromaticIndex : 0) + 1;
        return up ? amount : -amount;
    }
};

extern TTransposeSettings gTransposeSettings;
