/*
 * Converts page dimensions both ways, reading the metric flag afresh on each call.
 */
#include "foundation/Units.h"

#include "platform/MulDiv.h"

const uint8_t* gMetricUnits = nullptr;

bool UsesMetricUnits()
{
    return gMetricUnits && *gMetricUnits != 0;
}

int TwipsToDisplayUnits(int twips)
{
    int inches = MulDiv(twips, 100, 1440);
    // Metric values pass through 1/100 inch: 1440 twips give 100, then 254.
    return UsesMetricUnits() ? MulDiv(inches, 254, 100) : inches;
}

int DisplayUnitsToTwips(int displayUnits)
{
    return UsesMetricUnits() ? MulDiv(displayUnits, 1440, 254) : MulDiv(displayUnits, 1440, 100);
}
