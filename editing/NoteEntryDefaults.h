#pragma once
// Values that notes entered with the mouse take, set at start-up, and how the note palette's
// choice goes into an entry record.
#include <cstdint>

class CBar;
class CLine;
class CScore;
struct TScorePos;

extern int16_t gPlayedLengthPercent; // per cent of the written length that an entered note plays

// Fills the entry record from the note palette: the value (notes 0-8, rests 11-19), dots, grace,
// tuplet, placed by staff step, no accidental, and the played duration: the value's ticks with
// its dots and tuplet, times gPlayedLengthPercent / 100, rounded to the nearest tick or cut.
void LoadPaletteEntry(TScorePos& entry, bool roundDuration);
// With "Automatically space new notes" on, a note or rest entered into the bar spaces the bar
// again over every track and justifies its system anew (the caller saved the system and the
// bar for undo); raises the memory error when the bar's new spacing cannot be kept.
void RespaceEnteredBar(CScore& score, CBar& bar, CLine* line);
