/*
 * Defines the hold-timing switch, which starts at 0, off.
 */
#include "model/HoldTiming.h"

int16_t gHoldTiming = 0;
