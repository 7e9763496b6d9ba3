#pragma once
// Page-dimension units: twips (1/1440 inch) to the display unit, 1/100 inch, or 1/100 cm when the
// metric preference is on.
#include <cstdint>

// The preferences' metric-units byte (0 inches, otherwise centimetres); the preferences keep it.
extern uint8_t gMetricUnits;

int TwipsToDisplayUnits(int twips);
int DisplayUnitsToTwips(int displayUnits);
