/*
 * Stores a curve control point's position and height, leaving shorter records untouched.
 */
#include "notation/GrCurve.h"

void CGrCurve::SetControlPoint(int index, int16_t position, int16_t yOffset)
{
    if (index < 0 || index > 1 || Header().length < kLength)
        return;
    Rec().positions[index] = position;
    Rec().controlY[index] = yOffset;
}
