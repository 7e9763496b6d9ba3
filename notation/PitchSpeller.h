#pragma once
// The one service that turns MIDI pitches into notation and back: which letter and accidental a
// pitch takes in a key, on which staff step it sits on a clef, which pitch a staff step means, how
// a note is re-spelled or moved when the key changes, how a letter is moved by an interval, and
// how note names are written and read. It keeps no state and allocates nothing; every answer is a
// table read with a little arithmetic, so any drawing or editing path may call it.
//
// Numbering: pitch = MIDI note number (middle C 60); letter 0 C .. 6 B; accidental code 0 none,
// 1 sharp, 2 flat, 3 natural, 4 double sharp, 5 double flat; key 0 C major, 1-7 the flat keys
// (F .. C flat, the number is the count of flats), 8-14 the sharp keys (G .. C sharp, count of
// sharps = number - 7); clef 0-13, the row of the clef table; staff step 0 = the middle line,
// positive upwards, one step = half a line spacing.
//
// A key or clef number outside the tables (a damaged record) is read as key 0 or clef 0, so a
// lookup never leaves its table.
#include "notation/ClefInfo.h"
#include "notation/KeyInfo.h"

#include <cstdint>

class CPitchSpeller
{
public:
    static constexpr int kKeyCount = 15;
    static constexpr int kClefCount = 14;
    static constexpr int kIntervalCount = 20; // interval indexes 0-19, negative = downwards
    // Every text buffer handed to the naming operations holds at least this many bytes.
    static constexpr int kNameMax = 16;

    enum : int16_t
    {
        kNone = 0,
        kSharp = 1,
        kFlat = 2,
        kNatural = 3,
        kDoubleSharp = 4,
        kDoubleFlat = 5
    };
    enum : int16_t
    {
        kLetterNames = 0,
        kGermanNames = 1,
        kSolfegeNames = 2
    };
    enum : int16_t
    {
        kTreble = 0,
        kBass = 1,
        kAlto = 2,
        kTenor = 3
    };

    // The constant tables.
    static const TKeyInfo& GetKeyInfo(int16_t key);
    static const TClefInfo& GetClefInfo(int16_t clef);
    // Letter steps and semitones of interval index 0-19.
    static int16_t GetIntervalLetters(int16_t interval);
    static int16_t GetIntervalSemitones(int16_t interval);
    // Scale degree 0-6 on which the pitch n semitones above the tonic is spelled, n = 0-11.
    static int16_t GetSemitoneDegree(int16_t semitones);

    // Key and clef lookups.
    static int16_t GetAccidentalCount(int16_t key);
    static void GetTonics(int16_t key, int16_t& major, int16_t& minor);
    static int16_t TransposeKey(int16_t key, int16_t semitones);
    // Key-signature positions that two keys use together (a key change shows both).
    static int16_t CountKeySymbols(int16_t keyA, int16_t keyB);
    static uint16_t GetClefGlyph(int16_t clef);
    static int16_t GetClefGlyphStep(int16_t clef);
    static int16_t GetFlatStep(int16_t clef, int16_t n);  // n = 0-6; 0 outside
    static int16_t GetSharpStep(int16_t clef, int16_t n); // n = 0-6; 0 outside
    // Staff steps between the two clefs' middle Cs (keeps notes at their pitch when a clef
    // changes).
    static int16_t ClefStepDifference(int16_t clefA, int16_t clefB);
    static int16_t GetLetterSemitone(int16_t letter);
    // Signature accidental of the key on the letter: 0 none, 1 sharp, 2 flat.
    static int16_t GetKeyAccidentalOnLetter(int16_t letter, int16_t key);

    // Pitch to notation.
    // The accidental to write for the pitch in the key; 0 when the signature already gives it.
    static int16_t GetAccidental(int16_t pitch, int16_t key);
    static int16_t GetLetterStep(int16_t pitch, int16_t key);
    static int16_t GetStaffStep(int16_t pitch, int16_t clef, int16_t key);
    // The absolute spelling: letter and the accidental it carries (the signature's included).
    static void SpellPitch(int16_t pitch, int16_t key, int16_t& letter, int16_t& accidental);

    // Notation to pitch.
    static int16_t GetDegree(int16_t step, int16_t clef, int16_t key);
    // The key's pitch on the step (signature accidentals included), folded by octaves into
    // 0-127, and the signature's accidental on that degree.
    static void StepToPitch(int16_t step, int16_t clef, int16_t key, int16_t& pitch,
                            int16_t& keyAccidental);
    static int16_t GetStepPitch(int16_t step, int16_t clef, int16_t key);

    // Names. Texts are Windows-1252 and zero-ended; buffers hold kNameMax bytes.
    // The name of letter and accidental in the name type; the accidental's suffix goes into
    // accidentalText when one is given, else onto the end of text.
    static void FormatName(int16_t letter, int16_t accidental, int16_t nameType, char* text,
                           char* accidentalText = nullptr);
    static void GetPitchName(int16_t pitch, int16_t key, int16_t nameType, char* text);
    // The pitch name followed by its octave number ("C4" for 60 with an octave offset of 1).
    static void GetNoteName(int16_t pitch, int16_t key, int16_t nameType, char* text);
    // Letter and suffix of the pitch spelled in C, in German names when the preference asks.
    static void GetPitchNameParts(int16_t pitch, char* letterText, char* accidentalText);
    static char GetLetterChar(int16_t letter);
    // A typed note name: a pitch with an octave number, a pitch class 0-11 without one, or a
    // typed number when no name matches.
    static int16_t ParseNoteName(const char* text, int16_t nameType);

    // Re-spelling and transposition.
    // The next spelling of the same pitch (repeated calls cycle through them).
    static void RespellEnharmonic(int16_t& letter, int16_t& accidental);
    // A head's step and accidental under a key change: direction 0 keeps its pitch, +1 or -1
    // moves it with the key up or down keeping its scale degree. Returns the semitone shift.
    static int16_t ChangeKey(int16_t& step, int16_t& accidental, int16_t clef, int16_t oldKey,
                             int16_t newKey, int16_t direction);
    // A letter (a chord-symbol root) moved to the same degree of another key. The letter may
    // leave 0-6 by up to two; the caller wraps it.
    static void TransposeLetterToKey(int16_t& letter, int16_t& accidental, int16_t oldKey,
                                     int16_t newKey);
    // Letter and accidental moved by interval index -19..19. The letter is not wrapped and the
    // accidental always becomes explicit (3 for natural). Returns the semitone shift.
    static int16_t TransposeByInterval(int16_t& letter, int16_t& accidental, int16_t interval);
    // +1 for a sharp, -1 for a flat, 0 for every other code.
    static int16_t GetSimpleAlteration(int16_t accidental);
    // Semitones an accidental code moves its letter: 0, +1, -1, 0, +2, -2 (0 for other codes).
    static int16_t GetAlteration(int16_t accidental);

private:
    // The degree position of a head (step counted from the key's tonic letter) and its
    // alteration against the key's accidental on that degree.
    static void StepToDegree(int16_t step, int16_t accidental, int16_t clef, int16_t key,
                             int& degreePosition, int& alteration);
    // Step and accidental of a degree position with an alteration in the key.
    static void DegreeToStep(int degreePosition, int alteration, int16_t clef, int16_t key,
                             int16_t& step, int16_t& accidental);
};
