#pragma once
// The note-entry switches of the application's commands: "Auto&Beam" (36100, "Automatically beam
// all notes") and "Auto&Position" (36101, "Automatically space new notes"). While one is not 0,
// notes entered at the cursor are beamed by the meter, or the entered voice is placed again.
// Both are on when the program starts; the application's commands toggle them. Beside them the
// keep-stem-directions byte that editing tasks raise around the track-bar operations they run.
#include "resources/CommandIds.h"
#include <cstdint>

extern int16_t gAutoBeam;
extern int16_t gAutoPosition;

// Set (1) by editing tasks around the track-bar operations they run and cleared after: while it
// is set the beaming engine keeps the notes' stem directions. Clear when the program starts.
extern uint8_t gKeepStemDirections;
