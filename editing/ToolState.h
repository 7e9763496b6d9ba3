#pragma once
// The program's current editing tool, in one place: which tool is current, the code of its
// current palette button, and the note-entry state of the Notes palette. The main tool bar and
// the palettes write it; the page panes, the tools and the bar buttons read it. The
// user-interface thread alone touches it.
#include <cstdint>

// The tuplet of entered notes: numerator 0 means no tuplet.
struct TTupletRatio
{
    int16_t numerator;
    int16_t denominator;
};

extern int16_t gToolId;           // current tool id, 900-920 (900 the selection tool)
extern int16_t gToolButton;       // current button code of the current tool
extern int16_t gEntryMode;        // Notes palette: 903 note, 922 rest, 921 accidental; else 0
extern int16_t gNoteValue;        // last note (0-8), rest (11-19) or accidental (22-31) button
extern int16_t gDotCount;         // dots of entered notes, 0-3
extern TTupletRatio gTupletRatio; // tuplet of entered notes
extern uint8_t gGraceNote;        // entered notes are grace notes
extern uint8_t gCautionary;       // the accidental tool places cautionary accidentals
extern int16_t gVibratoVariant;   // wavy line of the Guitar palette's Vibrato button, 0-6
// The tuplet the Notes palette's Tuplet button sets: the two numbers of the program's tuplet
// setting (3:2 at start).
extern TTupletRatio gTupletSetting;

// The chord palette's choice, kept by the chord window when the chord tool clicks a page; the
// chord tool places it. Nothing is placed until a choice was stored.
struct TChordEntry
{
    uint8_t chosen;         // a choice was stored
    uint8_t root;           // letter 0 C .. 6 B
    uint8_t rootAccidental; // the pitch speller's accidental code
    uint8_t bass;           // letter
    uint8_t bassAccidental;
    uint8_t hasBass;      // a bass note is written
    uint8_t bassOnBottom; // "Bass on Bottom": the bass under a line, not after a slash
    uint8_t guitarFrames; // "Guitar Frames": a chord frame instead of a chord symbol
    uint8_t textOnly;     // "Text Only": a frame shows its name alone
    uint16_t mask;        // the chord: its interval mask, under which the chord library keeps it
    // The chosen frame of the guitar library: its index (one chord has several fingerings), and
    // the bytes it is found under should the library have changed since.
    int16_t frameIndex;
    uint8_t frameRoot;
    uint8_t frameSuffix;
    uint8_t frameBass;
    uint8_t frameTuning;
};
extern TChordEntry gChordEntry;

// Tool ids.
constexpr int16_t kToolIdSelect = 900;
constexpr int16_t kToolIdEraser = 901;
constexpr int16_t kToolIdNotes = 903;
constexpr int16_t kToolIdGraphics = 909;
constexpr int16_t kToolIdJazz = 911;
constexpr int16_t kToolIdGuitar = 918;
constexpr int16_t kToolIdExpressions = 919;
constexpr int16_t kToolIdChords = 920;
// Entry modes of the Notes palette.
constexpr int16_t kEntryModeNote = 903;
constexpr int16_t kEntryModeAccidental = 921;
constexpr int16_t kEntryModeRest = 922;

// Puts the state back as at program start: the selection tool, a quarter note, no dots, no
// tuplet, no grace note, plain accidentals, the first vibrato line, a 3:2 tuplet setting, no chord
// chosen.
void ResetToolState();
