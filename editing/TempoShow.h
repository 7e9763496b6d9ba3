#pragma once
// The show-text and show-metronome choices of the last tempo mark confirmed in the "Set Tempo"
// dialog, preset for the next new one (0 when the program starts; never saved).
#include <cstdint>

extern uint8_t gTempoShowText;
extern uint8_t gTempoShowMetronome;
