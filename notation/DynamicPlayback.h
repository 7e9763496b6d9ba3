#pragma once
// What the performer takes from dynamics and hairpins when its walk of a track-bar meets them:
// channel-volume messages at ticks from the score's start, or the points of the track's velocity
// curve. The marks compute these from their fields (CDynamic::GetVolumeEvents,
// CCresc::GetVolumeEvents, the velocity-curve getters); how a velocity curve runs between its
// points and changes note velocities is the performer's.
#include "model/BarItem.h"

#include <cstdint>

// One channel message to queue.
struct TVolumeEvent
{
    int32_t tick;       // ticks from the start of the score
    uint8_t status;     // 176 + channel (control change)
    uint8_t controller; // 7: channel volume
    uint8_t value;      // 0-127
};

// A point of a track's velocity curve.
struct TVelocityPoint
{
    int16_t bar;      // bar index
    int16_t position; // 1/1024 of the bar
    uint8_t velocity; // 1-127
};

// A velocity curve: from its start to its end (open to the end of the score when a dynamic
// starts it), with two inner values between them (hairpins).
struct TVelocityCurve
{
    TVelocityPoint start;
    TVelocityPoint end;
    uint8_t inner[2];
    bool openEnded;
};

constexpr uint8_t kControlChange = 176;
constexpr uint8_t kChannelVolume = 7;
// Volume messages go out this many ticks before the mark, so they are in place for its notes.
constexpr int kVolumeLead = 10;

// The performer's test before it plays a dynamic or a hairpin: the preference "&Play Dynamics"
// is on, the item is live, its mute bit (playback-disabled work flag) is clear, and it lies in
// the performer's current playing range.
bool ShouldPlayDynamicMark(const CBarItem& item, bool playDynamics, bool inPlayingRange);
