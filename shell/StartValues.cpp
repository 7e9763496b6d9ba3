/*
 * Fills program-wide globals with their first values, so it has to run before code that reads
 * them; a later call overwrites changes made to them since.
 */
#include "shell/StartValues.h"

#include "editing/NoteEntryDefaults.h"
#include "editing/PenDefaults.h"
#include "foundation/Profile.h"
#include "foundation/ShortTexts.h"
#include "model/NewScoreSettings.h"
#include "model/SortBlock.h"
#include "notation/DrawingState.h"
#include "notation/EngraverSettings.h"
#include "notation/FontMapEntry.h"
#include "notation/NoteMark.h"

#include <cstdio>
#include <vector>

void SetStartValues()
{
    gNewScoreSettings.scoreType = kNewScorePiano;
    gNewScoreSettings.tempoNoteCell = 2;
    gNewScoreSettings.tempo = 96;
    std::snprintf(gRegistryRoot, sizeof gRegistryRoot, "%s",
                  "Software\\Quorvanex\\Zinfonia Demo\\3.0");
    // The static vector owns the block until the program ends and gSortBlock just points into it,
    // so nobody else may free it. A later call yields the same memory, not cleared.
    static std::vector<unsigned char> sortBlock(kSortBlockSize);
    gSortBlock = sortBlock.data();
    InitShortTexts();

    gLineGlyphWidth = 10;
    gBarlineWidth = 12;
    gStemWidth = 12;
    gLedgerWidth = 10;
    gPenWidth = 10;
    gPlayedLengthPercent = 90;
    gJazzVariant = 6;
    gFontMap = nullptr;
    gEngraver = gDefaultEngraver;
}
