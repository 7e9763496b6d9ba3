#pragma once
// One note as the piano roll's tools describe it while they draw, move or sound it: where it
// starts on the score's time line, how long it sounds, its key, loudness and voice. The roll's
// note tasks take it as the note to write.
#include <cstdint>

struct TNoteSpec
{
    int32_t time = 0;     // ticks from the start of the score
    int32_t length = 0;   // ticks the note sounds
    uint8_t pitch = 0;    // MIDI key 0-127
    uint8_t velocity = 0; // 0-127
    uint8_t voice = 0;    // 0-7
};
