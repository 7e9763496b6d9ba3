#pragma once
// IChordLib: what chord symbols ask of the chord library. The library keeps its chords (CSuffix
// records) under their interval masks, each with its suffix text and drawing, and a chord font it
// draws whole symbols in; it also turns a set of notes into a mask, opens its editor on notes and
// names the root codes of the chord palette. The library installs itself with SetChordLib.
//
// The built-in default knows no chord: a symbol is drawn and measured as its root, "?" and its
// bass, in the program's text face; masks are the pitch classes of the notes; the editor does not
// open.
#include "notation/FontSpec.h"

#include <cstdint>

class CSuffix;

// Everything a chord symbol shows: root, chord (its interval mask) and bass.
struct TChordSymbol
{
    int root = 0;           // letter 0 C .. 6 B
    int rootAccidental = 0; // the pitch speller's accidental code
    int bass = 0;           // letter
    int bassAccidental = 0;
    bool hasBass = false;
    bool bassUnderLine = false; // the bass is written under a line, not after a slash
    uint16_t mask = 0;          // bit j: the chord holds the note j semitones above the root
};

class IChordLib
{
public:
    // The room of the interval buffer GetIntervals fills.
    static constexpr int kMaxIntervals = 32;

    virtual ~IChordLib() = default;

    // CChordLib::FindChord: the library's chord for the mask; null when it has none.
    virtual const CSuffix* FindChord(uint16_t mask) const;
    // CSuffix::GetIntervals: the chord's intervals in semitones above the root, copied into a
    // buffer of kMaxIntervals bytes; returns their count.
    virtual int GetIntervals(const CSuffix& chord, uint8_t* buffer) const;
    // CSuffix::GetWidth: the drawn width of the chord's suffix in the artist's current font.
    virtual int GetSuffixWidth(const CSuffix& chord) const;
    // The library's chord font (sized in points at 100 percent).
    virtual TFontSpec GetChordFont() const;
    // CChordLib::DrawSymbol: the whole symbol through the current artist, its baseline at y, in
    // the chord font at the artist's zoom.
    virtual void DrawSymbol(int x, int y, const TChordSymbol& symbol) const;
    // CChordLib::MakePitchMask: the pitch classes of the notes relative to the root pitch; bit 12
    // is set as well when the first and the last of several notes share a pitch class.
    virtual uint16_t MakePitchMask(int rootPitch, const uint8_t* notes, int count) const;
    // OpenChordLibraryWithNotes: feeds the MIDI pitches to the library's editor and opens it
    // (after asking string 10000 when ask is set).
    virtual void OpenWithNotes(int count, const uint8_t* pitches, bool ask);
    // CChordWnd::GetPaneChoice: a root code of the chord palette (0 C, 1 C sharp, 2 D flat, 3 D,
    // ... 15 B flat, 16 B) as letter step 0-6 and accidental 0 none, 1 sharp, 2 flat. A code
    // outside 0-16 is read as C.
    virtual void GetPaneChoice(int code, int& letter, int& accidental) const;
};

// The chord library (the built-in default when none was installed).
IChordLib& GetChordLib();
// Installs the library; null puts the default back.
void SetChordLib(IChordLib* library);
