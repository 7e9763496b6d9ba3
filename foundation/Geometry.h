#pragma once
// Small geometric helpers: interpolation, angles and distances, rectangles and points, and the
// flattening of cubic Bezier curves into line segments.
#include "platform/gdi/GdiTypes.h"

#include <cstdint>

// Each value becomes MulDiv(value, 100, percent): a zoomed rectangle back to 100 percent. A
// percent of 0 or less leaves the rectangle as it is.
void ScaleRect(RECT& rect, int percent);
// y on the line through (x1, y1) and (x2, y2) at x, divisions truncating toward zero; when
// x1 = x2 the result is y1 at x = x1, else y2. The 16-bit form narrows its result.
int16_t InterpolateY(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x);
int32_t InterpolateLinear(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x);
// Degrees from (x1, y1) to (x2, y2), counter-clockwise on the screen, 0 pointing right,
// truncated.
int GetAngle(int x1, int y1, int x2, int y2);
// The distance between the points, truncated.
int GetDistance(int x1, int y1, int x2, int y2);
// A barline width for a staff size: q = size / 24; q > 1 adds q × 10, otherwise sizes below 18
// take 5 away.
int16_t AdjustForSize(int16_t value, int16_t size);

bool PointsEqual(const POINT& a, const POINT& b);
// Fills rect and orders it so that left <= right and top <= bottom.
void MakeRect(int left, int top, int right, int bottom, RECT& rect);
// True when the two rectangles share at least one point (their intersection is not empty).
bool RectsIntersect(const RECT& a, const RECT& b);
// Moves the point into the rectangle: x into [left, right], y into [top, bottom].
void ClampToRect(const RECT& rect, POINT& point);
void SetPoint(int x, int y, POINT& point);
// 1 when v is not 0.
int16_t ToBool(int16_t v);

// Flattens the cubic Bezier curve of the four control points into n segments (n > 0; less is
// taken as 1): out[0] is the start, then one point per t = k / n while t < 1, then the end point.
// Coordinates are rounded and kept within 16 bits. Returns the points stored; out has room for
// n + 2 points.
int FlattenBezier(const POINT points[4], POINT* out, int n);
