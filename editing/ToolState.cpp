/*
 * Holds the shared tool and note-entry state; the start values stand both in the definitions and
 * in ResetToolState, so a changed default has to be changed in both.
 */
#include "editing/ToolState.h"

int16_t gToolId = kToolIdSelect;
int16_t gToolButton = 0;
int16_t gEntryMode = 0;
int16_t gNoteValue = 3;
int16_t gDotCount = 0;
TTupletRatio gTupletRatio = {0, 0};
uint8_t gGraceNote = 0;
uint8_t gCautionary = 0;
int16_t gVibratoVariant = 0;
TTupletRatio gTupletSetting = {3, 2};
TChordEntry gChordEntry = {};

void ResetToolState()
{
    gToolId = kToolIdSelect;
    gToolButton = 0;
    gEntryMode = 0;
    gNoteValue = 3;
    gDotCount = 0;
    gTupletRatio = {0, 0};
    gGraceNote = 0;
    gCautionary = 0;
    gVibratoVariant = 0;
    gTupletSetting = {3, 2};
    gChordEntry = {};
}
