#include "editing/NoteEntryDefaults.h"

int16_t gPlayedLengthPercent = 90;
