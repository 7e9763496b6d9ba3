#include "notation/PitchSpeller.h"

#include "notation/NoteNamePrefs.h"
#include "platform/ResourceStrings.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

namespace {

// Rows of the key table: tonic, count, tonic letter, degree accidentals 0-6, key after n
// semitones, spelling by semitone above the tonic.
// clang-format off
const TKeyInfo kKeys[CPitchSpeller::kKeyCount] = {
    // 0 C
    {60, 0, 0, {0, 0, 0, 0, 0, 0, 0}, {0, 5, 9, 3, 11, 1, 6, 8, 4, 10, 2, 7},
     {0, 1, 0, 2, 0, 0, 1, 0, 1, 0, 2, 0}},
    // 1 F
    {65, 1, 3, {0, 0, 0, 2, 0, 0, 0}, {1, 6, 8, 4, 10, 2, 7, 0, 5, 9, 3, 11},
     {0, 1, 0, 2, 0, 0, 3, 0, 1, 0, 2, 0}},
    // 2 B flat
    {70, 2, 6, {2, 0, 0, 2, 0, 0, 0}, {2, 7, 0, 5, 9, 3, 11, 1, 6, 8, 4, 10},
     {0, 3, 0, 2, 0, 0, 3, 0, 1, 0, 2, 0}},
    // 3 E flat
    {63, 3, 2, {2, 0, 0, 2, 2, 0, 0}, {3, 11, 1, 6, 8, 4, 10, 2, 7, 0, 5, 9},
     {0, 3, 0, 2, 0, 0, 3, 0, 3, 0, 2, 0}},
    // 4 A flat
    {68, 4, 5, {2, 2, 0, 2, 2, 0, 0}, {4, 10, 2, 7, 0, 5, 9, 3, 11, 1, 6, 8},
     {0, 3, 0, 2, 0, 0, 3, 0, 3, 0, 2, 0}},
    // 5 D flat
    {61, 5, 1, {2, 2, 0, 2, 2, 2, 0}, {5, 9, 3, 11, 1, 6, 8, 4, 10, 2, 7, 0},
     {0, 3, 0, 2, 0, 0, 3, 0, 3, 0, 2, 0}},
    // 6 G flat
    {66, 6, 4, {2, 2, 2, 2, 2, 2, 0}, {6, 8, 4, 10, 2, 7, 0, 5, 9, 3, 11, 1},
     {0, 3, 0, 5, 0, 0, 3, 0, 3, 0, 2, 0}},
    // 7 C flat
    {59, 7, 0, {2, 2, 2, 2, 2, 2, 2}, {7, 0, 5, 9, 3, 11, 1, 6, 8, 4, 10, 2},
     {0, 3, 0, 5, 0, 0, 3, 0, 3, 0, 5, 0}},
    // 8 G
    {67, 1, 4, {0, 0, 0, 0, 0, 0, 1}, {8, 4, 10, 2, 12, 0, 14, 9, 3, 11, 1, 13},
     {0, 1, 0, 2, 0, 0, 1, 0, 1, 0, 3, 0}},
    // 9 D
    {62, 2, 1, {0, 0, 1, 0, 0, 0, 1}, {9, 3, 11, 1, 13, 8, 4, 10, 2, 12, 0, 14},
     {0, 1, 0, 3, 0, 0, 1, 0, 1, 0, 3, 0}},
    // 10 A
    {69, 3, 5, {0, 0, 1, 0, 0, 1, 1}, {10, 2, 12, 0, 14, 9, 3, 11, 1, 13, 8, 4},
     {0, 1, 0, 3, 0, 0, 1, 0, 1, 0, 3, 0}},
    // 11 E
    {64, 4, 2, {0, 1, 1, 0, 0, 1, 1}, {11, 1, 13, 8, 4, 10, 2, 12, 0, 14, 9, 3},
     {0, 1, 0, 3, 0, 0, 1, 0, 1, 0, 3, 0}},
    // 12 B
    {71, 5, 6, {0, 1, 1, 0, 1, 1, 1}, {12, 0, 14, 9, 3, 11, 1, 13, 8, 4, 10, 2},
     {0, 1, 0, 3, 0, 0, 1, 0, 4, 0, 3, 0}},
    // 13 F sharp
    {66, 6, 3, {1, 1, 1, 0, 1, 1, 1}, {13, 8, 4, 10, 2, 12, 0, 14, 9, 3, 11, 1},
     {0, 4, 0, 3, 0, 0, 1, 0, 4, 0, 3, 0}},
    // 14 C sharp
    {61, 7, 0, {1, 1, 1, 1, 1, 1, 1}, {14, 9, 3, 11, 1, 13, 8, 4, 10, 2, 12, 0},
     {0, 4, 0, 3, 0, 0, 4, 0, 4, 0, 3, 0}},
};
// clang-format on

// Rows of the clef table: glyph, glyph step, staff step of middle C, flat steps, sharp steps.
// The soprano and mezzo-soprano rows carry the baritone row's signature steps, and the two
// percussion rows the bass row's: their signatures are drawn at exactly these steps.
// clang-format off
const TClefInfo kClefs[CPitchSpeller::kClefCount] = {
    {0x80, -2, -6, {0, 3, -1, 2, -2, 1, -3}, 0, {4, 1, 5, 2, -1, 3, 0}, 0},    // 0 treble
    {0x81, 2, 6, {-2, 1, -3, 0, -4, -1, -5}, 0, {2, -1, 3, 0, -3, 1, -2}, 0},  // 1 bass
    {0x82, 0, 0, {-1, 2, -2, 1, -3, 0, -4}, 0, {3, 0, 4, 1, -2, 2, -1}, 0},    // 2 alto
    {0x82, 2, 2, {1, 4, 0, 3, -1, 2, -2}, 0, {-2, 2, -1, 3, 0, 4, 1}, 0},      // 3 tenor
    {0x82, -4, -4, {3, -1, 2, -2, 1, -3, 0}, 0, {0, -3, 1, -2, 2, -1, 3}, 0},  // 4 soprano
    {0x82, -2, -2, {3, -1, 2, -2, 1, -3, 0}, 0, {0, -3, 1, -2, 2, -1, 3}, 0},  // 5 mezzo
    {0x82, 4, 4, {3, -1, 2, -2, 1, -3, 0}, 0, {0, -3, 1, -2, 2, -1, 3}, 0},    // 6 baritone
    {0x85, -2, -13, {0, 3, -1, 2, -2, 1, -3}, 0, {4, 1, 5, 2, -1, 3, 0}, 0},   // 7 treble 8va
    {0x87, 2, -1, {-2, 1, -3, 0, -4, -1, -5}, 0, {2, -1, 3, 0, -3, 1, -2}, 0}, // 8 bass 8va
    {0x86, -2, 1, {0, 3, -1, 2, -2, 1, -3}, 0, {4, 1, 5, 2, -1, 3, 0}, 0},     // 9 treble 8vb
    {0x88, 2, 13, {-2, 1, -3, 0, -4, -1, -5}, 0, {2, -1, 3, 0, -3, 1, -2}, 0}, // 10 bass 8vb
    {0x83, 0, -6, {-2, 1, -3, 0, -4, -1, -5}, 0, {2, -1, 3, 0, -3, 1, -2}, 0}, // 11 percussion
    {0x84, 0, -6, {-2, 1, -3, 0, -4, -1, -5}, 0, {2, -1, 3, 0, -3, 1, -2}, 0}, // 12 percussion
    {0x89, 0, -6, {0, 3, -1, 2, -2, 1, -3}, 0, {4, 1, 5, 2, -1, 3, 0}, 0},     // 13 tablature
};
// clang-format on

// Semitones of the letters C D E F G A B above C.
const int8_t kLetterSemitones[7] = {0, 2, 4, 5, 7, 9, 11};

// Scale degree of the pitch n semitones above the tonic: the raised tonic, minor third, raised
// fourth, raised fifth and minor seventh are spelled on degrees 0, 2, 3, 4 and 6.
const int8_t kSemitoneDegrees[12] = {0, 0, 1, 2, 2, 3, 3, 4, 4, 5, 6, 6};

struct TInterval
{
    int8_t letters;
    int8_t semitones;
};
// Unison, augmented unison, diminished second, minor second, major second, augmented second,
// minor third, major third, diminished fourth, perfect fourth, augmented fourth, diminished
// fifth, perfect fifth, augmented fifth, minor sixth, major sixth, minor seventh, major seventh,
// diminished octave, perfect octave.
// clang-format off
const TInterval kIntervals[CPitchSpeller::kIntervalCount] = {
    {0, 0}, {0, 1}, {1, 0}, {1, 1}, {1, 2}, {1, 3}, {2, 3}, {2, 4}, {3, 4}, {3, 5},
    {3, 6}, {4, 6}, {4, 7}, {4, 8}, {5, 8}, {5, 9}, {6, 10}, {6, 11}, {7, 11}, {7, 12},
};
// clang-format on

// Suffixes of the accidental codes: sharp "#", flat "b", natural nothing, "x", "bb".
const char* const kAccidentalSuffixes[6] = {"", "#", "b", "", "x", "bb"};

const int kFirstLetterName = 3000;  // "C" .. "B"
const int kFirstSolfegeName = 3007; // "do" .. "si"

int FloorDiv(int a, int b)
{
    int q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

int SpellerFloorMod(int a, int b)
{
    return a - b * FloorDiv(a, b);
}

int16_t Narrow(long long value)
{
    return static_cast<int16_t>(std::clamp<long long>(value, INT16_MIN, INT16_MAX));
}

const TKeyInfo& Key(int key)
{
    return kKeys[(key >= 0 && key < CPitchSpeller::kKeyCount) ? key : 0];
}

const TClefInfo& Clef(int clef)
{
    return kClefs[(clef >= 0 && clef < CPitchSpeller::kClefCount) ? clef : 0];
}

int LetterSemitone(int letter)
{
    return kLetterSemitones[SpellerFloorMod(letter, 7)];
}

// The letter's natural pitch class counted from the C of letter 0's octave: letters above 6 lie
// in the octave above, negative letters in the octaves below.
int LetterPitch(int letter)
{
    return LetterSemitone(letter) + 12 * FloorDiv(letter, 7);
}

int DegreeAccidental(const TKeyInfo& key, int degree)
{
    return key.m_degreeAccidental[SpellerFloorMod(degree, 7)];
}

// Copies at most max - 1 bytes of text and zero-ends the result.
void CopyText(char* dest, const char* text, int max)
{
    int n = 0;
    while (text[n] && n < max - 1) {
        dest[n] = text[n];
        ++n;
    }
    dest[n] = '\0';
}

void AppendText(char* dest, const char* text, int max)
{
    int length = static_cast<int>(std::strlen(dest));
    if (length < max - 1)
        CopyText(dest + length, text, max - length);
}

// The name of a letter in the string table, empty when the table has no such text.
const char* LetterName(int letter, int nameType)
{
    int first = nameType == CPitchSpeller::kSolfegeNames ? kFirstSolfegeName : kFirstLetterName;
    const char* name = FindResourceString(first + SpellerFloorMod(letter, 7));
    return name ? name : "";
}

char UpperCase(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// A decimal number as typed: an optional sign and the digits that follow; 0 without digits.
// Kept far inside the 32-bit range whatever the text holds.
int ReadDecimal(const char* text)
{
    bool negative = false;
    if (*text == '-' || *text == '+')
        negative = *text++ == '-';
    int value = 0;
    while (*text >= '0' && *text <= '9') {
        value = std::min(value * 10 + (*text - '0'), 1000000);
        ++text;
    }
    return negative ? -value : value;
}

// Accidental code of an alteration in semitones: +-1 sharp or flat, +-2 double, 0 none.
int16_t AccidentalOfAlteration(int alteration)
{
    switch (alteration) {
    case 1:
        return CPitchSpeller::kSharp;
    case -1:
        return CPitchSpeller::kFlat;
    case 2:
        return CPitchSpeller::kDoubleSharp;
    case -2:
        return CPitchSpeller::kDoubleFlat;
    default:
        return CPitchSpeller::kNone;
    }
}

} // namespace

const TKeyInfo& CPitchSpeller::GetKeyInfo(int16_t key)
{
    return Key(key);
}

const TClefInfo& CPitchSpeller::GetClefInfo(int16_t clef)
{
    return Clef(clef);
}

int16_t CPitchSpeller::GetIntervalLetters(int16_t interval)
{
    return (interval >= 0 && interval < kIntervalCount) ? kIntervals[interval].letters : 0;
}

int16_t CPitchSpeller::GetIntervalSemitones(int16_t interval)
{
    return (interval >= 0 && interval < kIntervalCount) ? kIntervals[interval].semitones : 0;
}

int16_t CPitchSpeller::GetSemitoneDegree(int16_t semitones)
{
    return kSemitoneDegrees[SpellerFloorMod(semitones, 12)];
}

// ---- key and clef lookups

int16_t CPitchSpeller::GetAccidentalCount(int16_t key)
{
    return Key(key).m_accidentalCount;
}

void CPitchSpeller::GetTonics(int16_t key, int16_t& major, int16_t& minor)
{
    major = Key(key).m_tonic;
    minor = static_cast<int16_t>(major - 3);
}

int16_t CPitchSpeller::TransposeKey(int16_t key, int16_t semitones)
{
    return Key(key).m_transposed[SpellerFloorMod(semitones, 12)];
}

int16_t CPitchSpeller::CountKeySymbols(int16_t keyA, int16_t keyB)
{
    if (keyB == 0)
        return static_cast<int16_t>(keyA > 7 ? keyA - 7 : keyA);
    if (keyB <= 7) {
        if (keyA >= 8)
            return static_cast<int16_t>(keyA + keyB - 7);
        return std::max(keyA, keyB);
    }
    if (keyA < 8)
        return static_cast<int16_t>(keyA + keyB - 7);
    return static_cast<int16_t>(std::max(keyA, keyB) - 7);
}

uint16_t CPitchSpeller::GetClefGlyph(int16_t clef)
{
    return Clef(clef).m_glyph;
}

int16_t CPitchSpeller::GetClefGlyphStep(int16_t clef)
{
    return Clef(clef).m_glyphStep;
}

int16_t CPitchSpeller::GetFlatStep(int16_t clef, int16_t n)
{
    return (n >= 0 && n < 7) ? Clef(clef).m_flatStep[n] : 0;
}

int16_t CPitchSpeller::GetSharpStep(int16_t clef, int16_t n)
{
    return (n >= 0 && n < 7) ? Clef(clef).m_sharpStep[n] : 0;
}

int16_t CPitchSpeller::ClefStepDifference(int16_t clefA, int16_t clefB)
{
    return static_cast<int16_t>(Clef(clefA).m_pitchOffset - Clef(clefB).m_pitchOffset);
}

int16_t CPitchSpeller::GetLetterSemitone(int16_t letter)
{
    return static_cast<int16_t>(LetterSemitone(letter));
}

int16_t CPitchSpeller::GetKeyAccidentalOnLetter(int16_t letter, int16_t key)
{
    const TKeyInfo& info = Key(key);
    return static_cast<int16_t>(DegreeAccidental(info, letter - info.m_tonicLetter));
}

// ---- pitch to notation

int16_t CPitchSpeller::GetAccidental(int16_t pitch, int16_t key)
{
    const TKeyInfo& info = Key(key);
    return info.m_chromaticSpelling[SpellerFloorMod(pitch - info.m_tonic, 12)];
}

int16_t CPitchSpeller::GetLetterStep(int16_t pitch, int16_t key)
{
    const TKeyInfo& info = Key(key);
    int n = SpellerFloorMod(pitch - info.m_tonic, 12);
    return static_cast<int16_t>((info.m_tonicLetter + kSemitoneDegrees[n]) % 7);
}

int16_t CPitchSpeller::GetStaffStep(int16_t pitch, int16_t clef, int16_t key)
{
    const TKeyInfo& info = Key(key);
    int fromTonic = pitch - info.m_tonic;
    int octave = FloorDiv(fromTonic, 12); // below the tonic counts as the octave below
    int semitones = fromTonic - 12 * octave;
    return Narrow(Clef(clef).m_pitchOffset + 7 * octave + info.m_tonicLetter +
                  kSemitoneDegrees[semitones]);
}

void CPitchSpeller::SpellPitch(int16_t pitch, int16_t key, int16_t& letter, int16_t& accidental)
{
    letter = GetLetterStep(pitch, key);
    accidental = GetAccidental(pitch, key);
    if (accidental == kNone)
        accidental = GetKeyAccidentalOnLetter(letter, key);
}

// ---- notation to pitch

int16_t CPitchSpeller::GetDegree(int16_t step, int16_t clef, int16_t key)
{
    return static_cast<int16_t>(
        SpellerFloorMod(step - Clef(clef).m_pitchOffset - Key(key).m_tonicLetter, 7));
}

void CPitchSpeller::StepToPitch(int16_t step, int16_t clef, int16_t key, int16_t& pitch,
                                int16_t& keyAccidental)
{
    const TKeyInfo& info = Key(key);
    int fromTonic = step - Clef(clef).m_pitchOffset - info.m_tonicLetter;
    int degree = SpellerFloorMod(fromTonic, 7);
    int octave = FloorDiv(fromTonic, 7);
    int value = info.m_tonic + 12 * octave + kLetterSemitones[degree];
    // Fold by whole octaves into the MIDI range.
    if (value < 0)
        value += 12 * ((-value + 11) / 12);
    if (value > 127)
        value -= 12 * ((value - 127 + 11) / 12);
    pitch = static_cast<int16_t>(value);
    keyAccidental = info.m_degreeAccidental[degree];
}

int16_t CPitchSpeller::GetStepPitch(int16_t step, int16_t clef, int16_t key)
{
    int16_t pitch = 0;
    int16_t keyAccidental = 0;
    StepToPitch(step, clef, key, pitch, keyAccidental);
    return pitch;
}

// ---- names

void CPitchSpeller::FormatName(int16_t letter, int16_t accidental, int16_t nameType, char* text,
                               char* accidentalText)
{
    CopyText(text, LetterName(letter, nameType), kNameMax);
    if (nameType == kGermanNames && SpellerFloorMod(letter, 7) == 6) {
        // German names: B flat is plain "B", every other B is "H".
        if (accidental == kFlat)
            accidental = kNone;
        else if (text[0])
            text[0] = 'H';
    }
    const char* suffix =
        (accidental > 0 && accidental <= kDoubleFlat) ? kAccidentalSuffixes[accidental] : "";
    if (accidentalText)
        CopyText(accidentalText, accidental != kNone ? suffix : "", kNameMax);
    else
        AppendText(text, suffix, kNameMax);
}

void CPitchSpeller::GetPitchName(int16_t pitch, int16_t key, int16_t nameType, char* text)
{
    int16_t letter = 0;
    int16_t accidental = 0;
    SpellPitch(pitch, key, letter, accidental);
    FormatName(letter, accidental, nameType, text);
}

void CPitchSpeller::GetNoteName(int16_t pitch, int16_t key, int16_t nameType, char* text)
{
    GetPitchName(pitch, key, nameType, text);
    int octave = pitch / 12 - 2 + GetNoteNamePrefs().m_octaveOffset;
    char number[12];
    std::snprintf(number, sizeof number, "%d", octave);
    AppendText(text, number, kNameMax);
}

void CPitchSpeller::GetPitchNameParts(int16_t pitch, char* letterText, char* accidentalText)
{
    int16_t letter = 0;
    int16_t accidental = 0;
    SpellPitch(pitch, 0, letter, accidental);
    int16_t nameType = GetNoteNamePrefs().m_germanNames ? kGermanNames : kLetterNames;
    FormatName(letter, accidental, nameType, letterText, accidentalText);
}

char CPitchSpeller::GetLetterChar(int16_t letter)
{
    return LetterName(letter, kLetterNames)[0];
}

int16_t CPitchSpeller::ParseNoteName(const char* text, int16_t nameType)
{
    char typed[32];
    CopyText(typed, text ? text : "", static_cast<int>(sizeof typed));
    for (char* c = typed; *c; ++c)
        *c = UpperCase(*c);

    int letter = -1;
    int length = 0; // characters of the letter name
    bool germanFlat = false;
    for (int candidate = 0; candidate < 7 && letter < 0; ++candidate) {
        char name[kNameMax];
        CopyText(name, LetterName(candidate, nameType), kNameMax);
        for (char* c = name; *c; ++c)
            *c = UpperCase(*c);
        int nameLength = static_cast<int>(std::strlen(name));
        bool matches = nameLength > 0 && std::strncmp(typed, name, nameLength) == 0;
        if (nameType == kGermanNames && candidate == 6) {
            if (matches) {
                // German "B" followed by an octave number is B flat; "BB", "B#" and a bare "B"
                // are read as the letter B.
                char next = typed[nameLength];
                germanFlat = next != 'B' && next != '#' && next != '\0';
            } else if (typed[0] == 'H') {
                matches = true;
                nameLength = 1;
            }
        }
        if (matches) {
            letter = candidate;
            length = nameLength;
        }
    }
    if (letter < 0)
        return Narrow(ReadDecimal(typed));

    const char* rest = typed + length;
    int pitch = kLetterSemitones[letter];
    if (germanFlat) {
        pitch -= 1;
    } else if (*rest == '#') {
        pitch += 1;
        ++rest;
    } else if (*rest == 'B') {
        pitch -= 1;
        ++rest;
    }
    if (*rest) {
        int octave = ReadDecimal(rest);
        pitch += 12 * (octave - GetNoteNamePrefs().m_octaveOffset + 2);
    }
    return Narrow(pitch);
}

// ---- re-spelling and transposition

void CPitchSpeller::RespellEnharmonic(int16_t& letter, int16_t& accidental)
{
    int next = SpellerFloorMod(letter, 7);
    int16_t spelled = accidental;
    bool doubled = accidental == kDoubleSharp || accidental == kDoubleFlat;
    if (doubled && next != 1 && next != 4 && next != 5) {
        // A double accidental on C, E, F or B goes to the neighbouring letter in its direction
        // with what remains of it, keeping the pitch: C double sharp is D, E double sharp
        // F sharp, C double flat B flat. (On D, G and A it stays as it is.)
        int alteration = GetAlteration(accidental);
        int target = LetterSemitone(next) + alteration;
        next += alteration > 0 ? 1 : -1;
        spelled =
            AccidentalOfAlteration(SpellerFloorMod(target - LetterSemitone(next) + 6, 12) - 6);
    } else {
        switch (next) {
        case 0: // C
        case 3: // F
            if (accidental == kSharp) {
                spelled = kFlat;
                next += 1;
            } else if (accidental == kFlat) {
                spelled = kNone;
                next -= 1;
            } else {
                spelled = kSharp;
                next -= 1;
            }
            break;
        case 2: // E
        case 6: // B
            if (accidental == kSharp) {
                spelled = kNone;
                next += 1;
            } else if (accidental == kFlat) {
                spelled = kSharp;
                next -= 1;
            } else {
                spelled = kFlat;
                next += 1;
            }
            break;
        default: // D, G, A
            if (accidental == kSharp) {
                spelled = kFlat;
                next += 1;
            } else if (accidental == kFlat) {
                spelled = kSharp;
                next -= 1;
            }
            break;
        }
    }
    letter = static_cast<int16_t>(SpellerFloorMod(next, 7));
    accidental = spelled;
}

void CPitchSpeller::StepToDegree(int16_t step, int16_t accidental, int16_t clef, int16_t key,
                                 int& degreePosition, int& alteration)
{
    const TKeyInfo& info = Key(key);
    degreePosition = step - Clef(clef).m_pitchOffset - info.m_tonicLetter;
    int keyAccidental = DegreeAccidental(info, degreePosition);
    if (accidental == keyAccidental)
        alteration = 0;
    else if (accidental == kNatural)
        alteration = keyAccidental == kFlat ? 1 : keyAccidental == kSharp ? -1 : 0;
    else
        alteration = GetAlteration(accidental);
}

void CPitchSpeller::DegreeToStep(int degreePosition, int alteration, int16_t clef, int16_t key,
                                 int16_t& step, int16_t& accidental)
{
    const TKeyInfo& info = Key(key);
    step = Narrow(degreePosition + info.m_tonicLetter + Clef(clef).m_pitchOffset);
    int keyAccidental = DegreeAccidental(info, degreePosition);
    switch (alteration) {
    case 1:
        accidental = keyAccidental == kSharp  ? kDoubleSharp
                     : keyAccidental == kFlat ? kNatural
                                              : kSharp;
        break;
    case -1:
        accidental = keyAccidental == kFlat    ? kDoubleFlat
                     : keyAccidental == kSharp ? kNatural
                                               : kFlat;
        break;
    case -2:
        accidental = keyAccidental == kSharp ? kFlat : kDoubleFlat;
        break;
    case 2:
        accidental = keyAccidental == kFlat ? kSharp : kDoubleSharp;
        break;
    default:
        accidental = kNone;
        break;
    }
}

int16_t CPitchSpeller::ChangeKey(int16_t& step, int16_t& accidental, int16_t clef, int16_t oldKey,
                                 int16_t newKey, int16_t direction)
{
    if (direction == 0) {
        // The head keeps its pitch and is spelled again in the new key.
        int16_t keyPitch = 0;
        int16_t keyAccidental = 0;
        StepToPitch(step, clef, oldKey, keyPitch, keyAccidental);
        int pitch = keyPitch;
        if (accidental != kNone) {
            pitch -= GetAlteration(keyAccidental);
            pitch += GetAlteration(accidental);
        }
        step = GetStaffStep(static_cast<int16_t>(pitch), clef, newKey);
        accidental = GetAccidental(static_cast<int16_t>(pitch), newKey);
        return 0;
    }

    // The head moves with the key and keeps its scale degree.
    int degreePosition = 0;
    int alteration = 0;
    StepToDegree(step, accidental, clef, oldKey, degreePosition, alteration);
    DegreeToStep(degreePosition, alteration, clef, newKey, step, accidental);
    int shift = Key(newKey).m_tonic - Key(oldKey).m_tonic;
    if (shift > 0 && direction < 0) {
        step = static_cast<int16_t>(step - 7);
        shift -= 12;
    } else if (shift < 0 && direction > 0) {
        step = static_cast<int16_t>(step + 7);
        shift += 12;
    }
    return static_cast<int16_t>(shift);
}

void CPitchSpeller::TransposeLetterToKey(int16_t& letter, int16_t& accidental, int16_t oldKey,
                                         int16_t newKey)
{
    const TKeyInfo& oldInfo = Key(oldKey);
    const TKeyInfo& newInfo = Key(newKey);
    int degree = SpellerFloorMod(letter - oldInfo.m_tonicLetter, 7);
    int newLetter = (degree + newInfo.m_tonicLetter) % 7;
    int alteration = GetSimpleAlteration(accidental) -
                     GetSimpleAlteration(static_cast<int16_t>(oldInfo.m_degreeAccidental[degree])) +
                     GetSimpleAlteration(static_cast<int16_t>(newInfo.m_degreeAccidental[degree]));
    // An alteration of two semitones or more is written on the neighbouring letter with what
    // remains of it, so the root keeps its pitch (E raised by two is F sharp, not F).
    while (alteration >= 2 || alteration <= -2) {
        int direction = alteration > 0 ? 1 : -1;
        int next = newLetter + direction;
        int distance = LetterPitch(next) - LetterPitch(newLetter); // +-1 or +-2
        newLetter = next;
        alteration -= distance;
    }
    letter = static_cast<int16_t>(newLetter);
    accidental = alteration > 0 ? kSharp : alteration < 0 ? kFlat : kNone;
}

int16_t CPitchSpeller::TransposeByInterval(int16_t& letter, int16_t& accidental, int16_t interval)
{
    if (interval <= -kIntervalCount || interval >= kIntervalCount)
        return 0;
    int oldPitch = LetterSemitone(letter) + GetAlteration(accidental);
    int newLetter = letter;
    int target = oldPitch;
    if (interval >= 0) {
        newLetter += kIntervals[interval].letters;
        target += kIntervals[interval].semitones;
    } else {
        newLetter -= kIntervals[-interval].letters;
        target -= kIntervals[-interval].semitones;
    }
    int natural = LetterPitch(newLetter);
    if (target - natural > 2)
        ++newLetter;
    else if (target - natural < -2)
        --newLetter;
    natural = LetterPitch(newLetter);
    switch (target - natural) {
    case -2:
        accidental = kDoubleFlat;
        break;
    case -1:
        accidental = kFlat;
        break;
    case 1:
        accidental = kSharp;
        break;
    case 2:
        accidental = kDoubleSharp;
        break;
    default:
        accidental = kNatural;
        break;
    }
    letter = Narrow(newLetter);
    return static_cast<int16_t>(target - oldPitch);
}

int16_t CPitchSpeller::GetSimpleAlteration(int16_t accidental)
{
    return accidental == kSharp ? 1 : accidental == kFlat ? -1 : 0;
}

int16_t CPitchSpeller::GetAlteration(int16_t accidental)
{
    switch (accidental) {
    case kSharp:
        return 1;
    case kFlat:
        return -1;
    case kDoubleSharp:
        return 2;
    case kDoubleFlat:
        return -2;
    default:
        return 0;
    }
}
