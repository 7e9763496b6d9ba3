#include "model/EntrySwitches.h"

int16_t gAutoBeam = 1;
int16_t gAutoPosition = 1;
uint8_t gKeepStemDirections = 0;
