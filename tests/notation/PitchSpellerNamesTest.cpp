// Note names written and read: letters, German letters and solfege, accidental suffixes, octave
// numbers with the octave-number preference.
#include "notation/NoteNamePrefs.h"
#include "notation/PitchSpeller.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks the speller's note-name text in both directions against tables of expected strings and
// pitches, then round-trips the whole MIDI range. The octave offset and the German flag reach the
// speller through this one shared object: a test calls Use to fill it and install TestPrefs as the
// source, then calls the static CPitchSpeller methods. Use has to come before the call it should
// affect, and its values stay in force until the next Use or the end of the test.
TNoteNamePrefs gTestPrefs;

TNoteNamePrefs TestPrefs()
{
    return gTestPrefs;
}

class PitchSpellerNames : public testing::Test
{
protected:
    // Sets both preferences on every call, so no table row inherits a value from the row before
    // it.
    void Use(bool german, uint8_t octaveOffset)
    {
        gTestPrefs.m_germanNames = german;
        gTestPrefs.m_octaveOffset = octaveOffset;
        SetNoteNamePrefsSource(&TestPrefs);
    }
    // Runs even after a failed ASSERT, so the next test starts without a source. The defaults test
    // relies on this whatever the test order.
    void TearDown() override { SetNoteNamePrefsSource(nullptr); }
};

constexpr int16_t kLetters = CPitchSpeller::kLetterNames;
constexpr int16_t kGerman = CPitchSpeller::kGermanNames;
constexpr int16_t kSolfege = CPitchSpeller::kSolfegeNames;

} // namespace

TEST_F(PitchSpellerNames, PreferencesDefaultToStandardNamesAndNoOffset)
{
    // Use is not called here, so no source is installed and the built-in defaults answer.
    TNoteNamePrefs prefs = GetNoteNamePrefs();
    EXPECT_FALSE(prefs.m_germanNames);
    EXPECT_EQ(prefs.m_octaveOffset, 0);
    char text[CPitchSpeller::kNameMax];
    CPitchSpeller::GetNoteName(60, 0, kLetters, text);
    EXPECT_STREQ(text, "C3");
}

TEST_F(PitchSpellerNames, FormatName)
{
    struct Case
    {
        int16_t letter;
        // Accidental codes: 0 none, 1 sharp, 2 flat, 3 natural, 4 double sharp, 5 double flat.
        int16_t accidental;
        int16_t nameType;
        const char* together;   // suffix appended
        const char* letterText; // suffix apart
        const char* suffix;
    };
    // clang-format off
    const Case kCases[] = {
        {0, 0, kLetters, "C", "C", ""},
        {0, 1, kLetters, "C#", "C", "#"},
        {6, 2, kLetters, "Bb", "B", "b"},
        {4, 4, kLetters, "Gx", "G", "x"},
        {4, 5, kLetters, "Gbb", "G", "bb"},
        {3, 3, kLetters, "F", "F", ""}, // a natural writes no suffix
        {6, 2, kGerman, "B", "B", ""}, // German B flat is "B"
        {6, 0, kGerman, "H", "H", ""}, // German B natural is "H"
        {6, 1, kGerman, "H#", "H", "#"},
        {6, 3, kGerman, "H", "H", ""},
        {2, 2, kGerman, "Eb", "E", "b"},
        {4, 1, kSolfege, "sol#", "sol", "#"},
        {6, 2, kSolfege, "sib", "si", "b"},
        {0, 0, kSolfege, "do", "do", ""},
    };
    // clang-format on
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message()
                     << c.letter << "/" << c.accidental << " type " << c.nameType);
        char text[CPitchSpeller::kNameMax];
        CPitchSpeller::FormatName(c.letter, c.accidental, c.nameType, text);
        EXPECT_STREQ(text, c.together);
        char suffix[CPitchSpeller::kNameMax] = "zz"; // emptied when there is no suffix
        // With a fifth argument the accidental goes to its own buffer and text is overwritten with
        // the letter name alone.
        CPitchSpeller::FormatName(c.letter, c.accidental, c.nameType, text, suffix);
        EXPECT_STREQ(text, c.letterText);
        EXPECT_STREQ(suffix, c.suffix);
    }
}

TEST_F(PitchSpellerNames, NoteNamesWithOctaveNumbers)
{
    struct Case
    {
        int16_t pitch;
        int16_t key;
        int16_t nameType;
        // The written octave is pitch / 12 - 2 + offset: pitch 60 with offset 1 gives 5 - 2 + 1 =
        // 4, and offset 255 gives 258, so the sum must not be held in 8 bits.
        uint8_t octaveOffset;
        const char* name;
    };
    // clang-format off
    const Case kCases[] = {
        {60, 0, kLetters, 1, "C4"},
        {60, 0, kLetters, 0, "C3"},
        {60, 0, kLetters, 2, "C5"},
        {61, 2, kLetters, 1, "Db4"}, // in B flat
        {61, 0, kLetters, 1, "C#4"},
        {0, 0, kLetters, 0, "C-2"},
        {11, 0, kLetters, 1, "B-1"},
        {127, 0, kLetters, 1, "G9"},
        {70, 0, kGerman, 1, "B4"},
        {71, 0, kGerman, 1, "H4"},
        {67, 0, kSolfege, 1, "sol4"},
        {67, 14, kLetters, 1, "Fx4"}, // G in C sharp major
        {60, 0, kLetters, 255, "C258"},
    };
    // clang-format on
    for (const Case& c : kCases) {
        // The German preference stays off even for the kGerman rows: the name type passed in
        // decides, so pitch 71 still reads "H4".
        Use(false, c.octaveOffset);
        char text[CPitchSpeller::kNameMax];
        CPitchSpeller::GetNoteName(c.pitch, c.key, c.nameType, text);
        EXPECT_STREQ(text, c.name) << c.pitch;
    }
    char text[CPitchSpeller::kNameMax];
    // The offset is still 255 from the last row, yet no number appears, because this call writes
    // the name without an octave.
    CPitchSpeller::GetPitchName(63, 0, kLetters, text);
    EXPECT_STREQ(text, "Eb");
}

TEST_F(PitchSpellerNames, NamePartsFollowTheGermanPreference)
{
    struct Case
    {
        int16_t pitch;
        bool german;
        const char* letter;
        const char* suffix;
    };
    // clang-format off
    const Case kCases[] = {
        {70, false, "B", "b"},
        {70, true, "B", ""},
        {71, false, "B", ""},
        {71, true, "H", ""},
        {66, true, "F", "#"},
        {63, false, "E", "b"},
    };
    // clang-format on
    for (const Case& c : kCases) {
        Use(c.german, 0);
        char letter[CPitchSpeller::kNameMax];
        char suffix[CPitchSpeller::kNameMax];
        // No name type is passed here, so the preference alone chooses between "B" with "b" and a
        // bare "B" for pitch 70.
        CPitchSpeller::GetPitchNameParts(c.pitch, letter, suffix);
        EXPECT_STREQ(letter, c.letter) << c.pitch << (c.german ? " German" : "");
        EXPECT_STREQ(suffix, c.suffix) << c.pitch << (c.german ? " German" : "");
    }
    EXPECT_EQ(CPitchSpeller::GetLetterChar(0), 'C');
    EXPECT_EQ(CPitchSpeller::GetLetterChar(6), 'B');
}

TEST_F(PitchSpellerNames, ParseNoteName)
{
    struct Case
    {
        const char* text;
        int16_t nameType;
        uint8_t octaveOffset;
        // With an octave the result is semitone + accidental + 12 * (octave - offset + 2); "C4"
        // with offset 0 gives 12 * 6 = 72. Without one it is not wrapped into 0..11, hence -1 for
        // "Cb". In German only a plain B followed by an octave turns flat: "B#3" starts from 11
        // and gives 11 + 1 + 60 = 72.
        int16_t pitch;
    };
    // clang-format off
    const Case kCases[] = {
        {"bb3", kLetters, 1, 58}, // 11 - 1 + 12 * (3 - 1 + 2)
        {"C4", kLetters, 1, 60},
        {"C4", kLetters, 0, 72},
        {"c#4", kLetters, 1, 61},
        {"C", kLetters, 1, 0}, // without an octave: the pitch class
        {"F#", kLetters, 1, 6},
        {"Cb", kLetters, 1, -1},
        {"C-2", kLetters, 0, 0},
        {"60", kLetters, 1, 60}, // a number typed directly
        {"", kLetters, 1, 0},
        {"xyz", kLetters, 1, 0},
        {"B3", kGerman, 0, 70}, // German B with an octave is B flat
        {"H3", kGerman, 0, 71},
        {"h", kGerman, 0, 11},
        {"B", kGerman, 0, 11}, // a bare B reads as the letter B
        {"B#3", kGerman, 0, 72},
        {"BB3", kGerman, 0, 70},
        {"Eb3", kGerman, 0, 63},
        {"sol4", kSolfege, 1, 67},
        {"Fa#", kSolfege, 0, 6},
        {"sib3", kSolfege, 1, 58},
        {"C99999999999999", kLetters, 0, 32767}, // kept inside 16 bits
        {"99999999999999", kLetters, 0, 32767},
    };
    // clang-format on
    for (const Case& c : kCases) {
        Use(false, c.octaveOffset);
        EXPECT_EQ(CPitchSpeller::ParseNoteName(c.text, c.nameType), c.pitch)
            << '"' << c.text << "\" type " << c.nameType;
    }
    EXPECT_EQ(CPitchSpeller::ParseNoteName(nullptr, kLetters), 0);
    std::string longText(500, 'C');
    // The text after the first letter is not an octave number, but it counts as octave 0 rather
    // than as a bare "C". The expected 24 also depends on offset 0, left over from the last table
    // row.
    EXPECT_EQ(CPitchSpeller::ParseNoteName(longText.c_str(), kLetters), 0 + 12 * 2);
}

TEST_F(PitchSpellerNames, WrittenNamesReadBack)
{
    const int16_t kTypes[] = {kLetters, kGerman, kSolfege};
    for (uint8_t offset = 0; offset <= 2; ++offset) {
        Use(false, offset);
        for (int16_t nameType : kTypes) {
            for (int16_t pitch = 0; pitch < 128; ++pitch) {
                char text[CPitchSpeller::kNameMax];
                // Writing and reading must share the same offset. The octave is also what lets
                // German B flat survive: pitch 70 is written with a number and reads back as 70,
                // while a bare "B" would read as 11.
                CPitchSpeller::GetNoteName(pitch, 0, nameType, text);
                ASSERT_EQ(CPitchSpeller::ParseNoteName(text, nameType), pitch)
                    << text << " type " << nameType << " offset " << int(offset);
            }
        }
    }
}
