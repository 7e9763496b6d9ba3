// Spelling pitches in keys, placing them on clefs, reading steps back as pitches, re-spelling and
// transposing.
#include "notation/PitchSpeller.h"

#include <gtest/gtest.h>

namespace {

constexpr int16_t kC = 0, kF = 1, kBFlat = 2, kEFlat = 3, kCFlat = 7, kG = 8, kD = 9, kA = 10,
                  kE = 11, kB = 12, kCSharp = 14;
constexpr int16_t kTreble = CPitchSpeller::kTreble, kBass = CPitchSpeller::kBass,
                  kAlto = CPitchSpeller::kAlto;
constexpr int16_t kNone = CPitchSpeller::kNone, kSharp = CPitchSpeller::kSharp,
                  kFlat = CPitchSpeller::kFlat, kNatural = CPitchSpeller::kNatural,
                  kDoubleSharp = CPitchSpeller::kDoubleSharp,
                  kDoubleFlat = CPitchSpeller::kDoubleFlat;

int Mod(int a, int b)
{
    return ((a % b) + b) % b;
}

int PitchClass(int letter, int accidental)
{
    return Mod(CPitchSpeller::GetLetterSemitone(static_cast<int16_t>(Mod(letter, 7))) +
                   CPitchSpeller::GetAlteration(static_cast<int16_t>(accidental)),
               12);
}

} // namespace

TEST(PitchSpeller, SpellsPitchesInKeys)
{
    struct Case
    {
        int16_t pitch;
        int16_t key;
        int16_t letter;
        int16_t written;  // GetAccidental: what must be written
        int16_t absolute; // SpellPitch: the accidental the note carries
    };
    // clang-format off
    const Case kCases[] = {
        {61, kC, 0, kSharp, kSharp}, // C sharp
        {61, kF, 0, kSharp, kSharp}, // still C sharp in F
        {61, kBFlat, 1, kFlat, kFlat}, // D flat in B flat
        {71, kF, 6, kNatural, kNatural}, // B natural in F
        {66, kD, 3, kNone, kSharp}, // F sharp from the signature of D
        {70, kBFlat, 6, kNone, kFlat}, // B flat from the signature
        {60, kCFlat, 0, kNatural, kNatural}, // C natural in C flat
        {59, kCFlat, 0, kNone, kFlat}, // the tonic C flat
        {67, kCSharp, 3, kDoubleSharp, kDoubleSharp}, // G is F double sharp in C sharp
        {0, kC, 0, kNone, kNone},
        {127, kC, 4, kNone, kNone},
        {-1, kC, 6, kNone, kNone}, // below the MIDI range still spells
    };
    // clang-format on
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.pitch << " in key " << c.key);
        EXPECT_EQ(CPitchSpeller::GetLetterStep(c.pitch, c.key), c.letter);
        EXPECT_EQ(CPitchSpeller::GetAccidental(c.pitch, c.key), c.written);
        int16_t letter = -1;
        int16_t accidental = -1;
        CPitchSpeller::SpellPitch(c.pitch, c.key, letter, accidental);
        EXPECT_EQ(letter, c.letter);
        EXPECT_EQ(accidental, c.absolute);
    }
}

TEST(PitchSpeller, SpellingKeepsThePitchInEveryKey)
{
    for (int16_t key = 0; key < CPitchSpeller::kKeyCount; ++key) {
        for (int16_t pitch = 0; pitch < 128; ++pitch) {
            int16_t letter = 0;
            int16_t accidental = 0;
            CPitchSpeller::SpellPitch(pitch, key, letter, accidental);
            ASSERT_EQ(PitchClass(letter, accidental), pitch % 12) << pitch << " in " << key;
        }
    }
}

TEST(PitchSpeller, StaffSteps)
{
    struct Case
    {
        int16_t pitch;
        int16_t clef;
        int16_t key;
        int16_t step;
    };
    // clang-format off
    const Case kCases[] = {
        {60, kTreble, kC, -6}, // first ledger line below
        {60, kBass, kC, 6},
        {59, kTreble, kC, -7}, // below the tonic: the octave rounds down
        {71, kTreble, kC, 0}, // B4 on the middle line
        {77, kTreble, kC, 4}, // F5 on the top line
        {60, kAlto, kC, 0},
        {60, 7, kC, -13}, // treble sounding an octave higher
        {61, kTreble, kBFlat, -5}, // D flat sits on the D step
        {71, kTreble, kCFlat, 1}, // C flat 5 in C flat major: the C step
        {58, kTreble, kCFlat, -7}, // B flat below the tonic C flat: the B step
        {66, kTreble, kD, -3},
        {0, kTreble, kC, -41},
    };
    // clang-format on
    for (const Case& c : kCases)
        EXPECT_EQ(CPitchSpeller::GetStaffStep(c.pitch, c.clef, c.key), c.step)
            << c.pitch << " clef " << c.clef << " key " << c.key;
}

TEST(PitchSpeller, StepsBackToPitches)
{
    struct Case
    {
        int16_t step;
        int16_t clef;
        int16_t key;
        int16_t pitch;
        int16_t keyAccidental;
        int16_t degree;
    };
    // clang-format off
    const Case kCases[] = {
        {-6, kTreble, kC, 60, kNone, 0},
        {0, kTreble, kC, 71, kNone, 6},
        {4, kTreble, kD, 78, kSharp, 2}, // the top line is F sharp in D
        {0, kTreble, kBFlat, 70, kFlat, 0},
        {6, kBass, kC, 60, kNone, 0},
        {-7, kTreble, kC, 59, kNone, 6},
        {-6, kTreble, kCFlat, 59, kFlat, 0},
        {-60, kTreble, kC, 4, kNone, 2}, // an E far below folds up to pitch 4
    };
    // clang-format on
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "step " << c.step << " clef " << c.clef);
        int16_t pitch = -1;
        int16_t keyAccidental = -1;
        CPitchSpeller::StepToPitch(c.step, c.clef, c.key, pitch, keyAccidental);
        EXPECT_EQ(pitch, c.pitch);
        EXPECT_EQ(keyAccidental, c.keyAccidental);
        EXPECT_EQ(CPitchSpeller::GetStepPitch(c.step, c.clef, c.key), c.pitch);
        EXPECT_EQ(CPitchSpeller::GetDegree(c.step, c.clef, c.key), c.degree);
    }
}

TEST(PitchSpeller, StepToPitchNeverLeavesTheMidiRange)
{
    const int16_t kSteps[] = {-32768, -500, -100, -43, 41, 42, 100, 500, 32767};
    for (int16_t key = 0; key < CPitchSpeller::kKeyCount; ++key) {
        for (int16_t step : kSteps) {
            int16_t pitch = CPitchSpeller::GetStepPitch(step, kTreble, key);
            EXPECT_GE(pitch, 0) << step;
            EXPECT_LE(pitch, 127) << step;
        }
    }
    // Far above the staff the pitch folds down by whole octaves and keeps its pitch class.
    EXPECT_EQ(CPitchSpeller::GetStepPitch(200, kTreble, kC) % 12,
              CPitchSpeller::GetLetterSemitone(static_cast<int16_t>((200 + 6) % 7)));
}

TEST(PitchSpeller, StepsAndPitchesAgreeInEveryKeyAndClef)
{
    for (int16_t key = 0; key < CPitchSpeller::kKeyCount; ++key) {
        for (int16_t clef = 0; clef < CPitchSpeller::kClefCount; ++clef) {
            for (int16_t pitch = 12; pitch < 116; ++pitch) {
                int16_t step = CPitchSpeller::GetStaffStep(pitch, clef, key);
                int16_t letter = 0;
                int16_t accidental = 0;
                CPitchSpeller::SpellPitch(pitch, key, letter, accidental);
                int16_t keyPitch = 0;
                int16_t keyAccidental = 0;
                CPitchSpeller::StepToPitch(step, clef, key, keyPitch, keyAccidental);
                int alteration = CPitchSpeller::GetAlteration(accidental) -
                                 CPitchSpeller::GetAlteration(keyAccidental);
                ASSERT_EQ(keyPitch + alteration, pitch)
                    << "pitch " << pitch << " clef " << clef << " key " << key;
            }
        }
    }
}

TEST(PitchSpeller, KeyLookups)
{
    int16_t major = 0;
    int16_t minor = 0;
    CPitchSpeller::GetTonics(kA, major, minor);
    EXPECT_EQ(major, 69);
    EXPECT_EQ(minor, 66);
    EXPECT_EQ(CPitchSpeller::GetAccidentalCount(kEFlat), 3);
    EXPECT_EQ(CPitchSpeller::GetAccidentalCount(kB), 5);
    EXPECT_EQ(CPitchSpeller::GetKeyAccidentalOnLetter(6, kF), kFlat);
    EXPECT_EQ(CPitchSpeller::GetKeyAccidentalOnLetter(3, kG), kSharp);
    EXPECT_EQ(CPitchSpeller::GetKeyAccidentalOnLetter(0, kG), kNone);
    EXPECT_EQ(CPitchSpeller::ClefStepDifference(kBass, kTreble), 12);
    EXPECT_EQ(CPitchSpeller::ClefStepDifference(kTreble, 7), 7);

    struct Case
    {
        int16_t keyA;
        int16_t keyB;
        int16_t positions;
    };
    // clang-format off
    const Case kCases[] = {
        {kA, kBFlat, 5},
        {kBFlat, kA, 5}, // 3 sharps and 2 flats
        {kF, kEFlat, 3},
        {kEFlat, kF, 3}, // 1 flat and 3 flats
        {kA, kC, 3},
        {kEFlat, kC, 3},
        {kC, kA, 3},
        {kC, kEFlat, 3},
        {kD, kE, 4},
    };
    // clang-format on
    for (const Case& c : kCases)
        EXPECT_EQ(CPitchSpeller::CountKeySymbols(c.keyA, c.keyB), c.positions)
            << c.keyA << " / " << c.keyB;
}

TEST(PitchSpeller, EnharmonicRespelling)
{
    struct Case
    {
        int16_t letter;
        int16_t accidental;
        int16_t newLetter;
        int16_t newAccidental;
    };
    // clang-format off
    const Case kCases[] = {
        {0, kSharp, 1, kFlat}, // C sharp -> D flat
        {0, kFlat, 6, kNone}, // C flat -> B
        {0, kNone, 6, kSharp}, // C -> B sharp
        {3, kNatural, 2, kSharp}, // F -> E sharp
        {2, kSharp, 3, kNone}, // E sharp -> F
        {2, kFlat, 1, kSharp}, // E flat -> D sharp
        {2, kNone, 3, kFlat}, // E -> F flat
        {6, kSharp, 0, kNone}, // B sharp -> C
        {1, kSharp, 2, kFlat}, // D sharp -> E flat
        {1, kFlat, 0, kSharp}, // D flat -> C sharp
        {1, kNone, 1, kNone}, // D stays
        {4, kDoubleSharp, 4, kDoubleSharp}, // G double sharp stays
        // Double accidentals on C, E, F and B move to the neighbouring letter at the same pitch.
        {0, kDoubleSharp, 1, kNone}, // C double sharp -> D
        {0, kDoubleFlat, 6, kFlat}, // C double flat -> B flat
        {2, kDoubleSharp, 3, kSharp}, // E double sharp -> F sharp
        {6, kDoubleSharp, 0, kSharp}, // B double sharp -> C sharp
        {3, kDoubleFlat, 2, kFlat}, // F double flat -> E flat
        {6, kDoubleFlat, 5, kNone}, // B double flat -> A
    };
    // clang-format on
    for (const Case& c : kCases) {
        int16_t letter = c.letter;
        int16_t accidental = c.accidental;
        CPitchSpeller::RespellEnharmonic(letter, accidental);
        EXPECT_EQ(letter, c.newLetter) << c.letter << "/" << c.accidental;
        EXPECT_EQ(accidental, c.newAccidental) << c.letter << "/" << c.accidental;
    }
}

TEST(PitchSpeller, RespellingKeepsThePitchAndCycles)
{
    for (int16_t startLetter = 0; startLetter < 7; ++startLetter) {
        for (int16_t startAccidental = 0; startAccidental <= kDoubleFlat; ++startAccidental) {
            int16_t letter = startLetter;
            int16_t accidental = startAccidental;
            int pitchClass = PitchClass(letter, accidental);
            for (int turn = 0; turn < 4; ++turn) {
                CPitchSpeller::RespellEnharmonic(letter, accidental);
                ASSERT_GE(letter, 0);
                ASSERT_LE(letter, 6);
                ASSERT_EQ(PitchClass(letter, accidental), pitchClass)
                    << startLetter << "/" << startAccidental << " turn " << turn;
            }
        }
    }
    // C sharp and D flat alternate.
    int16_t letter = 0;
    int16_t accidental = kSharp;
    CPitchSpeller::RespellEnharmonic(letter, accidental);
    CPitchSpeller::RespellEnharmonic(letter, accidental);
    EXPECT_EQ(letter, 0);
    EXPECT_EQ(accidental, kSharp);
}

TEST(PitchSpeller, ChangeKey)
{
    struct Case
    {
        const char* what;
        int16_t step;
        int16_t accidental;
        int16_t oldKey;
        int16_t newKey;
        int16_t direction;
        int16_t newStep;
        int16_t newAccidental;
        int16_t shift;
    };
    // clang-format off
    const Case kCases[] = {
        {"C4 stays C4 in D, with a natural", -6, kNone, kC, kD, 0, -6, kNatural, 0},
        {"F sharp stays, now from the signature", -3, kSharp, kC, kG, 0, -3, kNone, 0},
        {"F natural in G stays F", -3, kNatural, kG, kC, 0, -3, kNone, 0},
        {"E flat in C stays E flat in B flat", -4, kFlat, kC, kBFlat, 0, -4, kNone, 0},
        {"tonic C up to G", -6, kNone, kC, kG, 1, -2, kNone, 7},
        {"tonic C down to G", -6, kNone, kC, kG, -1, -9, kNone, -5},
        {"tonic C up to F", -6, kNone, kC, kF, 1, -3, kNone, 5},
        {"tonic C down to F", -6, kNone, kC, kF, -1, -10, kNone, -7},
        {"E flat up to B flat's D flat", -4, kFlat, kC, kBFlat, 1, 2, kFlat, 10},
        {"E flat down to D flat", -4, kFlat, kC, kBFlat, -1, -5, kFlat, -2},
        {"raised fourth of F to that of G", 0, kNatural, kF, kG, 1, 1, kSharp, 2},
        {"C up to C flat keeps going up", -6, kNone, kC, kCFlat, 1, 1, kNone, 11},
        {"C down to C flat", -6, kNone, kC, kCFlat, -1, -6, kNone, -1},
        {"raised fourth stays raised", -3, kSharp, kC, kG, 1, 1, kSharp, 7},
        {"raised degree meets a sharp", 0, kSharp, kC, kG, 1, 4, kDoubleSharp, 7},
        {"lowered degree meets a sharp", 0, kFlat, kC, kD, 1, 1, kNatural, 2},
    };
    // clang-format on
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        int16_t step = c.step;
        int16_t accidental = c.accidental;
        int16_t shift =
            CPitchSpeller::ChangeKey(step, accidental, kTreble, c.oldKey, c.newKey, c.direction);
        EXPECT_EQ(step, c.newStep);
        EXPECT_EQ(accidental, c.newAccidental);
        EXPECT_EQ(shift, c.shift);
    }
}

TEST(PitchSpeller, TransposeLetterToKey)
{
    struct Case
    {
        int16_t letter;
        int16_t accidental;
        int16_t oldKey;
        int16_t newKey;
        int16_t newLetter;
        int16_t newAccidental;
    };
    // clang-format off
    const Case kCases[] = {
        {1, kNone, kC, kG, 5, kNone}, // D -> A
        {3, kNone, kC, kG, 0, kNone}, // F -> C
        {6, kNone, kC, kG, 3, kSharp}, // B -> F sharp
        {6, kFlat, kC, kF, 2, kFlat}, // B flat -> E flat
        {6, kNone, kF, kC, 3, kSharp}, // B natural in F (raised fourth) -> F sharp
        {6, kSharp, kF, kC, 4, kNone}, // B sharp in F -> G (two up from F)
        {6, kSharp, kF, kB, 3, kSharp}, // ... in B: two up from E is F sharp
        {6, kSharp, kF, kCSharp, 4, kSharp}, // three up from F: G sharp
        {3, kFlat, kG, kC, 5, kNone}, // F flat in G (two below F sharp) -> A
    };
    // clang-format on
    for (const Case& c : kCases) {
        int16_t letter = c.letter;
        int16_t accidental = c.accidental;
        CPitchSpeller::TransposeLetterToKey(letter, accidental, c.oldKey, c.newKey);
        EXPECT_EQ(letter, c.newLetter) << c.letter << "/" << c.accidental << " " << c.newKey;
        EXPECT_EQ(accidental, c.newAccidental) << c.letter << "/" << c.accidental;
    }
}

TEST(PitchSpeller, TransposeByInterval)
{
    struct Case
    {
        int16_t letter;
        int16_t accidental;
        int16_t interval;
        int16_t newLetter; // not wrapped
        int16_t newAccidental;
        int16_t shift;
    };
    // clang-format off
    const Case kCases[] = {
        {0, kNone, 7, 2, kNatural, 4}, // C up a major third: E
        {2, kNone, 7, 4, kSharp, 4}, // E up a major third: G sharp
        {6, kNone, 3, 7, kNatural, 1}, // B up a minor second: C above
        {0, kNone, -3, -1, kNatural, -1}, // C down a minor second: B below
        {3, kSharp, 12, 7, kSharp, 7}, // F sharp up a fifth: C sharp
        {0, kDoubleSharp, 5, 2, kSharp, 3}, // C double sharp up an augmented second: E sharp
        {6, kFlat, -18, -1, kNatural, -11}, // B flat down a diminished octave: B
        {0, kNone, 19, 7, kNatural, 12}, // up an octave
        {0, kNone, 1, 0, kSharp, 1}, // augmented unison
        {1, kNone, 2, 2, kDoubleFlat, 0}, // D up a diminished second: E double flat
        {0, kNone, 0, 0, kNatural, 0}, // a unison still writes the natural
    };
    // clang-format on
    for (const Case& c : kCases) {
        int16_t letter = c.letter;
        int16_t accidental = c.accidental;
        int16_t shift = CPitchSpeller::TransposeByInterval(letter, accidental, c.interval);
        EXPECT_EQ(letter, c.newLetter) << c.letter << "/" << c.accidental << " by " << c.interval;
        EXPECT_EQ(accidental, c.newAccidental) << c.letter << "/" << c.accidental;
        EXPECT_EQ(shift, c.shift) << c.letter << "/" << c.accidental;
    }

    // An interval index outside -19..19 moves nothing.
    int16_t letter = 2;
    int16_t accidental = kFlat;
    EXPECT_EQ(CPitchSpeller::TransposeByInterval(letter, accidental, 20), 0);
    EXPECT_EQ(CPitchSpeller::TransposeByInterval(letter, accidental, -20), 0);
    EXPECT_EQ(letter, 2);
    EXPECT_EQ(accidental, kFlat);
}

TEST(PitchSpeller, Alterations)
{
    const int16_t kSimple[] = {0, 1, -1, 0, 0, 0};
    const int16_t kFull[] = {0, 1, -1, 0, 2, -2};
    for (int16_t code = 0; code < 6; ++code) {
        EXPECT_EQ(CPitchSpeller::GetSimpleAlteration(code), kSimple[code]);
        EXPECT_EQ(CPitchSpeller::GetAlteration(code), kFull[code]);
    }
    EXPECT_EQ(CPitchSpeller::GetSimpleAlteration(-1), 0);
    EXPECT_EQ(CPitchSpeller::GetAlteration(6), 0);
}
