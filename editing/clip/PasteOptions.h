#pragma once
// What Paste Special includes: one byte per kind of music (1 include), in the order of the
// dialog's check boxes. All 0 when the program starts; kept until it ends, never saved.
#include <cstdint>

enum EPasteOption : int
{
    kPasteNotes = 0,
    kPasteChords = 1,
    kPasteLyrics = 2,
    kPasteMeters = 3, // meters and beat charts
    kPasteTempo = 4,
    kPasteText = 5, // measure text
};

constexpr int kPasteOptionBytes = 16;

extern uint8_t gPasteOptions[kPasteOptionBytes];
