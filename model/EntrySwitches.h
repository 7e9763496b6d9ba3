#pragma once
// The note-entry switches of the application's commands: "Auto&Beam" (36100, "Automatically beam
// all notes") and "Auto&Position" (36101, "Automatically space new notes"). While one is not 0,
// notes entered at the cursor are beamed by the meter, or the entered voice is placed again.
// Both are on when the program starts; the application's commands toggle them.
#include <cstdint>

constexpr int kCmdAutoBeam = 36100;
constexpr int kCmdAutoPosition = 36101;

extern int16_t gAutoBeam;
extern int16_t gAutoPosition;
