#pragma once
// What the performer keeps of one track while it plays: whether it sounds, its voices' routing
// and mute switches, and the envelopes that dynamics, hairpins and ottavas lay over its notes.
#include "sequencer/Envelope.h"

#include <cstdint>

struct TTrackPlay
{
    uint8_t audible = 0;   // the track plays and is not a tablature track
    uint8_t notTab = 0;    // not a tablature track (tablature shows what another track plays)
    uint8_t index = 0;     // track index
    uint8_t recording = 0; // the track being recorded
    uint8_t voiceOn[8] = {};
    TEnvelope levelEnv;   // velocity from a dynamic
    TEnvelope ottavaEnv;  // semitones from an ottava
    TEnvelope hairpinEnv; // velocity from a hairpin
    int16_t port[8] = {};
    uint8_t channel[8] = {};
    int8_t transpose[8] = {}; // the voice's playback transposition plus the written offset
    int32_t patch[8] = {};
};
