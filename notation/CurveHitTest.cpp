/*
 * Tests the curve's four points first, in index order, and then its flattened segments, so a point
 * wins over the body; part is left untouched on a miss.
 */
#include "notation/CurveHitTest.h"

#include "foundation/Geometry.h"
#include "notation/DrawingContext.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kSegments = 10;

} // namespace

bool HitTestCurve(const POINT points[4], int x, int y, int16_t& part)
{
    for (int i = 0; i < 4; ++i) {
        if (IsNearPoint(x, y, points[i].x, points[i].y)) {
            part = static_cast<int16_t>(i);
            return true;
        }
    }
    POINT flat[kSegments + 2];
    const int count = FlattenBezier(points, flat, kSegments);
    for (int i = 0; i + 1 < count; ++i) {
        const POINT a = flat[i];
        const POINT b = flat[i + 1];
        if (x < std::min(a.x, b.x) || x > std::max(a.x, b.x))
            continue;
        // A vertical segment has no single y at x, so its y range, widened by one, is tested
        // instead of interpolating.
        const int atX = a.x == b.x ? y : InterpolateLinear(a.x, a.y, b.x, b.y, x);
        if (a.x == b.x ? (y >= std::min(a.y, b.y) - 1 && y <= std::max(a.y, b.y) + 1)
                       : std::abs(atX - y) <= 1) {
            part = kCurvePartBody;
            return true;
        }
    }
    return false;
}
