#pragma once
// The hit test of a cubic Bezier curve shared by the curves of the score: near one of its four
// points (IsNearPoint) the part is that point's index (0 start, 1 and 2 the control points, 3 the
// end); otherwise the curve is flattened into 10 segments and a point whose x lies within a
// segment's x range and whose y is within one unit of the segment at that x hits the curve
// (part 4).
#include "platform/gdi/GdiTypes.h"

#include <cstdint>

constexpr int16_t kCurvePartBody = 4;

bool HitTestCurve(const POINT points[4], int x, int y, int16_t& part);
