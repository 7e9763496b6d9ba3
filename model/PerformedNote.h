#pragma once
// A note as it was played: what recording and MIDI import hand to CTrkBar::AddRawNote to become
// a performed note (kind 112) of a track-bar.
#include <cstdint>

struct TPerformedNote
{
    int32_t playedDuration = 0; // ticks the note sounded
    int16_t time = 0;           // ticks from the start of the bar
    uint8_t pitch = 60;         // MIDI key
    uint8_t velocity = 64;
    uint8_t releaseVelocity = 64;
    int16_t voice = 0;
};
