// The key and clef tables checked against what they must mean musically, row by row, so that a
// wrong byte anywhere shows up as a wrong pitch, letter or step.
#include "notation/PitchSpeller.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

int Mod(int a, int b)
{
    return ((a % b) + b) % b;
}

// Pitch class of a letter carrying an accidental code.
int PitchClass(int letter, int accidental)
{
    return Mod(CPitchSpeller::GetLetterSemitone(static_cast<int16_t>(Mod(letter, 7))) +
                   CPitchSpeller::GetAlteration(static_cast<int16_t>(accidental)),
               12);
}

const char* const kKeyNames[CPitchSpeller::kKeyCount] = {
    "C", "F", "B flat", "E flat", "A flat", "D flat",  "G flat", "C flat",
    "G", "D", "A",      "E",      "B",      "F sharp", "C sharp"};

} // namespace

TEST(PitchSpellerTables, EveryKeyRowIsConsistent)
{
    for (int16_t key = 0; key < CPitchSpeller::kKeyCount; ++key) {
        SCOPED_TRACE(kKeyNames[key]);
        const TKeyInfo& info = CPitchSpeller::GetKeyInfo(key);
        EXPECT_GE(info.m_tonic, 59);
        EXPECT_LE(info.m_tonic, 71);
        // The tonic letter with the signature's accidental on it is the tonic.
        EXPECT_EQ(PitchClass(info.m_tonicLetter, info.m_degreeAccidental[0]), info.m_tonic % 12);

        // The signature: flat keys carry flats only, sharp keys sharps only, as many as counted.
        int expectedCount = key <= 7 ? key : key - 7;
        int expectedKind = key == 0 ? 0 : key <= 7 ? CPitchSpeller::kFlat : CPitchSpeller::kSharp;
        EXPECT_EQ(info.m_accidentalCount, expectedCount);
        int count = 0;
        for (int degree = 0; degree < 7; ++degree) {
            if (info.m_degreeAccidental[degree] != 0) {
                ++count;
                EXPECT_EQ(info.m_degreeAccidental[degree], expectedKind);
            }
        }
        EXPECT_EQ(count, expectedCount);

        // Transposing by n semitones reaches a key whose tonic is n semitones higher.
        EXPECT_EQ(info.m_transposed[0], key);
        for (int n = 0; n < 12; ++n) {
            const TKeyInfo& reached = CPitchSpeller::GetKeyInfo(info.m_transposed[n]);
            EXPECT_EQ(reached.m_tonic % 12, (info.m_tonic + n) % 12) << "n = " << n;
        }

        // Spelling n semitones above the tonic: the written accidental (or the signature's)
        // on the letter of the semitone's degree gives that pitch; 0 exactly for scale notes.
        for (int n = 0; n < 12; ++n) {
            int letter =
                info.m_tonicLetter + CPitchSpeller::GetSemitoneDegree(static_cast<int16_t>(n));
            int written = info.m_chromaticSpelling[n];
            bool inScale = n == 0 || n == 2 || n == 4 || n == 5 || n == 7 || n == 9 || n == 11;
            EXPECT_EQ(written == 0, inScale) << "n = " << n;
            int accidental = written != 0
                                 ? written
                                 : info.m_degreeAccidental[Mod(letter - info.m_tonicLetter, 7)];
            EXPECT_EQ(PitchClass(letter, accidental), (info.m_tonic + n) % 12) << "n = " << n;
        }
    }
}

TEST(PitchSpellerTables, KeyRowsThatAreNotDerivable)
{
    struct Case
    {
        int16_t key;
        int16_t semitones;
        int16_t expected;
    };
    // C up 11 is C flat, not B; G up 4 is B, up 6 C sharp.
    // clang-format off
    const Case kCases[] = {
        {0, 11, 7},
        {0, -1, 7},
        {8, 4, 12},
        {8, 6, 14},
        {0, 12, 0},
        {0, -13, 7},
        {14, 1, 9},
        {7, 1, 0},
    };
    // clang-format on
    for (const Case& c : kCases)
        EXPECT_EQ(CPitchSpeller::TransposeKey(c.key, c.semitones), c.expected)
            << c.key << " + " << c.semitones;
}

TEST(PitchSpellerTables, ClefGlyphsAndMiddleC)
{
    struct Case
    {
        uint16_t glyph;
        int8_t glyphStep;
        int8_t pitchOffset;
    };
    // clang-format off
    const Case kCases[CPitchSpeller::kClefCount] = {
        {0x80, -2, -6},
        {0x81, 2, 6},
        {0x82, 0, 0},
        {0x82, 2, 2},
        {0x82, -4, -4},
        {0x82, -2, -2},
        {0x82, 4, 4},
        {0x85, -2, -13},
        {0x87, 2, -1},
        {0x86, -2, 1},
        {0x88, 2, 13},
        {0x83, 0, -6},
        {0x84, 0, -6},
        {0x89, 0, -6},
    };
    // clang-format on
    for (int16_t clef = 0; clef < CPitchSpeller::kClefCount; ++clef) {
        SCOPED_TRACE(clef);
        const TClefInfo& info = CPitchSpeller::GetClefInfo(clef);
        EXPECT_EQ(CPitchSpeller::GetClefGlyph(clef), kCases[clef].glyph);
        EXPECT_EQ(CPitchSpeller::GetClefGlyphStep(clef), kCases[clef].glyphStep);
        EXPECT_EQ(info.m_pitchOffset, kCases[clef].pitchOffset);
        EXPECT_EQ(info.m_flatEnd, 0);
        EXPECT_EQ(info.m_sharpEnd, 0);
        // Middle C sits where the clef says.
        EXPECT_EQ(CPitchSpeller::GetStaffStep(60, clef, 0), kCases[clef].pitchOffset);
    }
}

TEST(PitchSpellerTables, SignatureStepsLieOnTheirLetters)
{
    // Flats in the order B E A D G C F, sharps F C G D A E B: on every clef whose signature is
    // drawn from its own middle C, each sits on its letter, inside the staff.
    const int kFlatLetters[7] = {6, 2, 5, 1, 4, 0, 3};
    const int kSharpLetters[7] = {3, 0, 4, 1, 5, 2, 6};
    const int16_t kOwnClefs[] = {0, 1, 2, 3, 6, 7, 8, 9, 10, 13};
    for (int16_t clef : kOwnClefs) {
        SCOPED_TRACE(clef);
        int middleC = CPitchSpeller::GetClefInfo(clef).m_pitchOffset;
        for (int16_t n = 0; n < 7; ++n) {
            int flat = CPitchSpeller::GetFlatStep(clef, n);
            int sharp = CPitchSpeller::GetSharpStep(clef, n);
            EXPECT_EQ(Mod(flat - middleC, 7), kFlatLetters[n]) << "flat " << n;
            EXPECT_EQ(Mod(sharp - middleC, 7), kSharpLetters[n]) << "sharp " << n;
            EXPECT_LE(std::abs(flat), 5);
            EXPECT_LE(std::abs(sharp), 5);
        }
    }
}

TEST(PitchSpellerTables, BorrowedSignatureRows)
{
    // Soprano and mezzo-soprano draw their signatures at the baritone's steps, the percussion
    // clefs at the bass clef's, tablature at the treble's.
    struct Case
    {
        int16_t clef;
        int16_t source;
    };
    // clang-format off
    const Case kCases[] = {
        {4, 6},
        {5, 6},
        {11, 1},
        {12, 1},
        {13, 0},
    };
    // clang-format on
    for (const Case& c : kCases) {
        const TClefInfo& clef = CPitchSpeller::GetClefInfo(c.clef);
        const TClefInfo& source = CPitchSpeller::GetClefInfo(c.source);
        EXPECT_EQ(std::memcmp(clef.m_flatStep, source.m_flatStep, 16), 0) << c.clef;
    }
    EXPECT_EQ(CPitchSpeller::GetFlatStep(4, 0), 3);
    EXPECT_EQ(CPitchSpeller::GetSharpStep(5, 6), 3);
}

TEST(PitchSpellerTables, LookupsOutsideTheTablesStayInside)
{
    EXPECT_EQ(CPitchSpeller::GetFlatStep(0, 7), 0);
    EXPECT_EQ(CPitchSpeller::GetSharpStep(0, -1), 0);
    EXPECT_EQ(CPitchSpeller::GetClefGlyph(14), 0x80); // read as the treble clef
    EXPECT_EQ(CPitchSpeller::GetClefGlyph(-1), 0x80);
    EXPECT_EQ(CPitchSpeller::GetAccidentalCount(15), 0); // read as C major
    EXPECT_EQ(CPitchSpeller::GetStaffStep(60, 99, 99), -6);
    EXPECT_EQ(CPitchSpeller::GetIntervalSemitones(20), 0);
    EXPECT_EQ(CPitchSpeller::GetIntervalLetters(19), 7);
    EXPECT_EQ(CPitchSpeller::GetIntervalSemitones(19), 12);
}
