#pragma once
// One row of the key table: everything the pitch speller needs to know about one key. A key is
// kept as its major key; its relative minor's tonic lies 3 semitones below. All bytes are signed.
#include <cstddef>
#include <cstdint>

struct TKeyInfo
{
    int8_t m_tonic;                 // tonic pitch of the major key, 59-71
    int8_t m_accidentalCount;       // number of sharps or flats in the signature
    int8_t m_tonicLetter;           // letter of the tonic, 0 C .. 6 B
    int8_t m_degreeAccidental[7];   // signature accidental of scale degrees 0-6: 0 none, 1 #, 2 b
    int8_t m_transposed[12];        // key reached by moving this key up n semitones, n = 0-11
    int8_t m_chromaticSpelling[12]; // accidental to write for the pitch n semitones above the
                                    // tonic when the signature does not give it (0: in the key)
};
static_assert(sizeof(TKeyInfo) == 34);
static_assert(offsetof(TKeyInfo, m_degreeAccidental) == 3);
static_assert(offsetof(TKeyInfo, m_transposed) == 10);
static_assert(offsetof(TKeyInfo, m_chromaticSpelling) == 22);
