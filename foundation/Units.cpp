#include "foundation/Units.h"

#include "platform/MulDiv.h"

uint8_t gMetricUnits = 0;

int TwipsToDisplayUnits(int twips)
{
    int inches = MulDiv(twips, 100, 1440);
    return gMetricUnits ? MulDiv(inches, 254, 100) : inches;
}

int DisplayUnitsToTwips(int displayUnits)
{
    return gMetricUnits ? MulDiv(displayUnits, 1440, 254) : MulDiv(displayUnits, 1440, 100);
}
