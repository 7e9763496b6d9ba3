#pragma once
// Values that notes entered with the mouse take, set at start-up.
#include <cstdint>

extern int16_t gPlayedLengthPercent; // per cent of the written length that an entered note plays
