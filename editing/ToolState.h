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

// Tool ids.
constexpr int16_t kToolIdSelect = 900;
constexpr int16_t kToolIdEraser = 901;
constexpr int16_t kToolIdNotes = 903;
constexpr int16_t kToolIdChords = 920;
// Entry modes of the Notes palette.
constexpr int16_t kEntryModeNote = 903;
constexpr int16_t kEntryModeAccidental = 921;
constexpr int16_t kEntryModeRest = 922;

// Puts the state back as at program start: the selection tool, a quarter note, no dots, no
// tuplet, no grace note.
void ResetToolState();
