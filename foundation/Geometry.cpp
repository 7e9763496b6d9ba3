/*
 * Integer geometry helpers: scaling, interpolation, angles, distances, rectangles and the
 * flattening of a Bezier curve into points. They keep no state, and results go back by value or
 * through the caller's references and arrays. Intermediate values are held in wider types where
 * products or differences could overflow.
 */
#include "foundation/Geometry.h"

#include "platform/MulDiv.h"

#include <algorithm>
#include <cmath>

// Divides by the percentage rather than multiplying: at 200 percent an edge at 300 moves to 150.
// Zero or a negative percentage leaves the rectangle unchanged.
void ScaleRect(RECT& rect, int percent)
{
    if (percent <= 0)
        return;
    rect.left = MulDiv(rect.left, 100, percent);
    rect.top = MulDiv(rect.top, 100, percent);
    rect.right = MulDiv(rect.right, 100, percent);
    rect.bottom = MulDiv(rect.bottom, 100, percent);
}

namespace {

// The shared rule, in 128-bit arithmetic so that no product overflows.
__int128 Interpolate(__int128 x1, __int128 y1, __int128 x2, __int128 y2, __int128 x)
{
    // A segment without width would divide by zero; x on it gives y1, and any other x gives y2.
    if (x1 == x2)
        return x == x1 ? y1 : y2;
    __int128 dx = x2 - x1;
    return y1 + ((y2 - y1) * (x - x1) + dx / 2 - 1) / dx;
}

} // namespace

int16_t InterpolateY(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x)
{
    return static_cast<int16_t>(Interpolate(x1, y1, x2, y2, x));
}

int32_t InterpolateLinear(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x)
{
    return static_cast<int32_t>(Interpolate(x1, y1, x2, y2, x));
}

int GetAngle(int x1, int y1, int x2, int y2)
{
    // The y difference is reversed, so with y growing downward a line that rises on screen has a
    // positive angle. The slightly short pi puts exact angles a hair high, so 90 degrees truncates
    // to 90 and not 89.
    double angle = std::atan2(double(y1) - y2, double(x2) - x1) * 180.0 / 3.14159;
    return static_cast<int>(angle);
}

int GetDistance(int x1, int y1, int x2, int y2)
{
    double dx = double(x2) - x1;
    double dy = double(y2) - y1;
    double d = std::sqrt(dx * dx + dy * dy);
    // The cap comes before the cast, since converting a double too large for int is undefined.
    return d >= 2147483647.0 ? 2147483647 : static_cast<int>(d);
}

int16_t AdjustForSize(int16_t value, int16_t size)
{
    // Integer division makes steps: sizes 48 to 71 add 20 and 72 to 95 add 30. Sizes 18 to 47
    // leave the value alone, and those below 18 take off 5.
    int q = size / 24;
    if (q > 1)
        return static_cast<int16_t>(value + q * 10);
    if (size < 18)
        return static_cast<int16_t>(value - 5);
    return value;
}

bool PointsEqual(const POINT& a, const POINT& b)
{
    return a.x == b.x && a.y == b.y;
}

void MakeRect(int left, int top, int right, int bottom, RECT& rect)
{
    rect.left = std::min(left, right);
    rect.right = std::max(left, right);
    rect.top = std::min(top, bottom);
    rect.bottom = std::max(top, bottom);
}

bool RectsIntersect(const RECT& a, const RECT& b)
{
    // The comparisons are strict, so rectangles that only share an edge do not intersect, nor does
    // an empty one.
    return std::max(a.left, b.left) < std::min(a.right, b.right) &&
        std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

void ClampToRect(const RECT& rect, POINT& point)
{
    // Right and bottom count as inside: a point beyond them lands on the edge itself.
    if (point.x < rect.left)
        point.x = rect.left;
    else if (point.x > rect.right)
        point.x = rect.right;
    if (point.y < rect.top)
        point.y = rect.top;
    else if (point.y > rect.bottom)
        point.y = rect.bottom;
}

void SetPoint(int x, int y, POINT& point)
{
    point.x = x;
    point.y = y;
}

int16_t ToBool(int16_t v)
{
    return v != 0 ? 1 : 0;
}

namespace {

LONG To16(double v)
{
    v = std::trunc(v + 0.5);
    if (!(v >= -32768.0))
        return -32768; // also NaN
    if (v > 32767.0)
        return 32767;
    return static_cast<LONG>(v);
}

} // namespace

// The out array needs room for n + 2 points, with n taken as at least 1. Normally n + 1 are
// written, but rounding of the step can leave n * step just under 1, as with n = 49, which adds
// one more. Both end points are copied exactly, without the 16-bit clamp.
int FlattenBezier(const POINT points[4], POINT* out, int n)
{
    if (n < 1)
        n = 1;
    out[0] = points[0];
    int stored = 1;
    double step = 1.0 / n;
    for (int k = 1;; ++k) {
        double t = k * step;
        if (!(t < 1.0))
            break;
        double u = 1.0 - t;
        double a = u * u * u, b = 3 * t * u * u, c = 3 * t * t * u, d = t * t * t;
        out[stored].x = To16(a * points[0].x + b * points[1].x + c * points[2].x + d * points[3].x);
        out[stored].y = To16(a * points[0].y + b * points[1].y + c * points[2].y + d * points[3].y);
        ++stored;
    }
    out[stored++] = points[3];
    return stored;
}
