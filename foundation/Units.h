#pragma once
// Page-dimension units: twips (1/1440 inch) to the display unit, 1/100 inch, or 1/100 cm when the
// metric preference is on.
#include <cstdint>

// Where the metric-units flag lives (0 inches, otherwise centimetres): the preferences record's
// byte, which the program-wide preferences point this at when they are made, so that the rulers,
// the dialogs and the unit label read one flag. Null means inches.
extern const uint8_t* gMetricUnits;

// True when page dimensions are shown in centimetres.
bool UsesMetricUnits();
int TwipsToDisplayUnits(int twips);
int DisplayUnitsToTwips(int displayUnits);
