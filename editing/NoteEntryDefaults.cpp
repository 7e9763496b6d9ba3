/*
 * Fills an entry record from the current palette state, with its played length, and respaces a bar
 * after entry.
 */
#include "editing/NoteEntryDefaults.h"

#include "editing/ToolState.h"
#include "foundation/Errors.h"
#include "model/Bar.h"
#include "model/Line.h"
#include "model/Score.h"
#include "model/ScorePos.h"
#include "notation/Durations.h"
#include "notation/Rest.h"

#include <cmath>

int16_t gPlayedLengthPercent = 90;

void LoadPaletteEntry(TScorePos& entry, bool roundDuration)
{
    entry.noteValue = gNoteValue;
    entry.dots = gDotCount;
    entry.grace = gGraceNote;
    entry.tupletDivisor = gTupletRatio.numerator;
    // A zero numerator forces both tuplet fields to zero, whatever denominator is left.
    entry.tupletMultiplier = gTupletRatio.numerator != 0 ? gTupletRatio.denominator : 0;
    entry.entryByPitch = 0;
    entry.accidental = 0;
    // Rest values are shifted down to the index GetDuration takes; entry.noteValue keeps the
    // unshifted value.
    const int16_t index =
        int16_t(gNoteValue >= kRestPaletteBase ? gNoteValue - kRestPaletteBase : gNoteValue);
    const int ticks =
        CDurations::GetDuration(index, entry.dots, entry.tupletDivisor, entry.tupletMultiplier);
    const double played = double(ticks) * gPlayedLengthPercent / 100.0;
    // At 90 percent, 255 ticks give 229.5: 230 rounded, 229 truncated.
    entry.playedDuration = int16_t(roundDuration ? std::lround(played) : std::trunc(played));
}

void RespaceEnteredBar(CScore& score, CBar& bar, CLine* line)
{
    if (!bar.Respace(0, score.GetTrackCount() - 1))
        RaiseMemoryError();
    // A null line skips the width reset.
    if (line)
        line->ResetBarWidths(true);
}
