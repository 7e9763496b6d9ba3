#pragma once
// A chord symbol (kind 17) written above a staff: a root letter with its accidental, the chord's
// quality as an interval mask (also the key under which the chord library keeps its suffix and
// drawing) and, optionally, a bass note after a slash or under a line. The library draws the
// symbol; the item places and measures it and spells and transposes its letters.
//
// What holds: the letters are 0-6 after every change the item makes (a letter read from a file
// is held to that range where it is used); accidentals are the pitch speller's codes.
#include "model/BarItem.h"

#include <cstddef>
#include <cstdint>

class CStaff;
struct TChordSymbol;

struct __attribute__((packed, may_alias)) TChordRec
{
    TBarItemRec item; // kind 17
    uint8_t spelling; // kChordHasBass, kChordBassUnderLine; root accidental bits 2-4, bass 5-7
    uint8_t carried;  // carried unchanged
    int16_t y;        // layout units from the staff's chord-symbol line
    uint16_t mask;    // bit j: the chord holds the note j semitones above the root
    uint8_t root;     // letter 0 C .. 6 B
    uint8_t bass;     // letter
    int16_t x;        // layout units from the x of the item's bar position
};
static_assert(sizeof(TChordRec) == 24);
static_assert(offsetof(TChordRec, spelling) == 14);
static_assert(offsetof(TChordRec, y) == 16);
static_assert(offsetof(TChordRec, mask) == 18);
static_assert(offsetof(TChordRec, root) == 20);
static_assert(offsetof(TChordRec, bass) == 21);
static_assert(offsetof(TChordRec, x) == 22);

// Spelling byte.
constexpr uint8_t kChordHasBass = 0x01;
constexpr uint8_t kChordBassUnderLine = 0x02; // else after a slash
constexpr int kChordRootAccidentalShift = 2;  // 3 bits
constexpr int kChordBassAccidentalShift = 5;  // 3 bits

class CChord : public CBarItem
{
public:
    static constexpr uint8_t kKind = 17;
    static constexpr int16_t kLength = sizeof(TChordRec);

    TChordRec& Rec() { return *reinterpret_cast<TChordRec*>(this); }
    const TChordRec& Rec() const { return *reinterpret_cast<const TChordRec*>(this); }

    bool HasBass() const { return (Rec().spelling & kChordHasBass) != 0; }
    bool IsBassUnderLine() const { return (Rec().spelling & kChordBassUnderLine) != 0; }
    int GetRoot() const { return Rec().root % 7; }
    int GetBass() const { return Rec().bass % 7; }
    int GetRootAccidental() const { return (Rec().spelling >> kChordRootAccidentalShift) & 7; }
    int GetBassAccidental() const { return (Rec().spelling >> kChordBassAccidentalShift) & 7; }
    void SetRoot(int letter, int accidental);
    void SetBass(int letter, int accidental);
    // The whole symbol, as the chord library draws it.
    TChordSymbol GetSymbol() const;

    // The key in force at a position of the current track-bar (the current staff's key without
    // one).
    static int GetKeyInForce(int16_t position);
    // The pitch class 0-11 of a letter with its accidental.
    static int PitchClass(int letter, int accidental);
    // A pitch class spelled in the key: its letter there, with a sharp or flat when that
    // letter's own pitch lies a semitone below or above it.
    static void SpellInKey(int pitchClass, int key, int& letter, int& accidental);

    // The y offset from the staff's chord-symbol line at which the baseline falls on y (points):
    // the offset of y, stepped by one towards y when its line lies above or below it.
    static int16_t OffsetOnChordLine(const CStaff& staff, int y);
};
