/*
 * Packs a chord symbol's letters and accidentals into its record and does the pitch arithmetic for
 * spelling them. A transposition turns letter and accidental into a pitch class, shifts it, spells
 * it in the key and stores the result through the setters. The key comes from the global score
 * context, which must already point at the item's track-bar or staff.
 */
#include "notation/Chord.h"

#include "model/ScoreContext.h"
#include "model/Staff.h"
#include "model/TrkBar.h"
#include "notation/ChordLib.h"
#include "notation/PitchSpeller.h"
#include "notation/StaffUnits.h"

#include <algorithm>

namespace {

// Needs a positive divisor; C++ remainders keep the sign, so -1 over 7 gives -1, then 6.
int FloorMod(int value, int divisor)
{
    return ((value % divisor) + divisor) % divisor;
}

// The letter in 0-6 (a letter moved past B or below C wraps by seven).
uint8_t WrapLetter(int letter)
{
    return static_cast<uint8_t>(FloorMod(letter, 7));
}

uint8_t WithField(uint8_t byte, int shift, int value)
{
    const unsigned field = 7u << shift;
    // Masking the shifted value keeps an oversized code out of the neighbouring field; the bass
    // flags in bits 0-1 survive.
    return static_cast<uint8_t>((byte & ~field) | ((unsigned(value) << shift) & field));
}

} // namespace

void CChord::SetRoot(int letter, int accidental)
{
    Rec().root = WrapLetter(letter);
    Rec().spelling = WithField(Rec().spelling, kChordRootAccidentalShift, accidental);
}

void CChord::SetBass(int letter, int accidental)
{
    Rec().bass = WrapLetter(letter);
    Rec().spelling = WithField(Rec().spelling, kChordBassAccidentalShift, accidental);
}

TChordSymbol CChord::GetSymbol() const
{
    TChordSymbol symbol;
    symbol.root = GetRoot();
    symbol.rootAccidental = GetRootAccidental();
    symbol.bass = GetBass();
    symbol.bassAccidental = GetBassAccidental();
    symbol.hasBass = HasBass();
    symbol.bassUnderLine = IsBassUnderLine();
    symbol.mask = Rec().mask;
    return symbol;
}

int CChord::GetKeyInForce(int16_t position)
{
    int clef = 0;
    int key = 0;
    if (const CTrkBar* trkBar = gScoreContext.trkBar)
        trkBar->GetClefAndKeyAt(position, clef, key);
    else if (const CStaff* staff = gScoreContext.staff)
        key = staff->GetKey();
    // Holds the key to 0-14 for the speller; with neither track-bar nor staff it stays 0.
    return std::clamp(key, 0, 14);
}

int CChord::PitchClass(int letter, int accidental)
{
    const int semitone = CPitchSpeller::GetLetterSemitone(static_cast<int16_t>(WrapLetter(letter)));
    // The sum can leave the octave: C flat gives -1, which wraps to 11.
    return FloorMod(semitone + CPitchSpeller::GetAlteration(static_cast<int16_t>(accidental)), 12);
}

void CChord::SpellInKey(int pitchClass, int key, int& letter, int& accidental)
{
    letter = CPitchSpeller::GetLetterStep(static_cast<int16_t>(FloorMod(pitchClass, 12)),
                                          static_cast<int16_t>(key));
    // Wrapping handles the octave edge: letter C for pitch class 11 gives 0 - 11, so 1, a flat.
    const int distance =
        FloorMod(CPitchSpeller::GetLetterSemitone(static_cast<int16_t>(letter)) - pitchClass, 12);
    accidental = distance == 1    ? CPitchSpeller::kFlat
                 : distance == 11 ? CPitchSpeller::kSharp
                                  : CPitchSpeller::kNone;
}

int16_t CChord::OffsetOnChordLine(const CStaff& staff, int y)
{
    const int line = staff.Rec().chordLine;
    int offset = staff.YToOffset(y) - line;
    // Converting back exposes rounding in the first conversion; the correction is a single step,
    // not a search.
    const int at = staff.OffsetToY(line + offset);
    if (at < y)
        ++offset;
    else if (at > y)
        --offset;
    return ClampShort(offset);
}
