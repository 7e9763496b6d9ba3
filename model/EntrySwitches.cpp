/*
 * Defines two note-entry switches, both starting at 1, which is on.
 */
#include "model/EntrySwitches.h"

int16_t gAutoBeam = 1;
int16_t gAutoPosition = 1;
