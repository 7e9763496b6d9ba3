/*
 * Pins the integer results of curve flattening, interpolation, angles, distances, rectangles and
 * unit conversion, above all where rounding, clamping or degenerate input decides the value. The
 * geometry functions are called with literal input and share no state in these tests. The unit
 * conversions read the metric flag through the global pointer gMetricUnits.
 */
#include "foundation/Geometry.h"
#include "foundation/Units.h"

#include <gtest/gtest.h>

TEST(Geometry, FlattenBezier)
{
    const POINT points[4] = {{0, 0}, {10, 30}, {20, 30}, {30, 0}};
    POINT out[12] = {};
    // n segments give n + 1 points with both ends included, so one segment is just the chord.
    ASSERT_EQ(FlattenBezier(points, out, 1), 2);
    EXPECT_EQ(out[0], (POINT {0, 0}));
    EXPECT_EQ(out[1], (POINT {30, 0}));

    ASSERT_EQ(FlattenBezier(points, out, 2), 3);
    // Halfway along, the four points weigh 1, 3, 3 and 1 eighths: y = (3 * 30 + 3 * 30) / 8 =
    // 22.5.
    EXPECT_EQ(out[1], (POINT {15, 23})); // 22.5 rounded up
    EXPECT_EQ(out[2], (POINT {30, 0}));

    // Coordinates stay within 16 bits.
    const POINT far[4] = {{0, 0}, {100000, -100000}, {100000, -100000}, {0, 0}};
    // The unclamped midpoint would be 6 * 100000 / 8 = 75000.
    ASSERT_EQ(FlattenBezier(far, out, 2), 3);
    EXPECT_EQ(out[1], (POINT {32767, -32768}));
    // n below 1 is taken as 1.
    EXPECT_EQ(FlattenBezier(points, out, 0), 2);
}

TEST(Geometry, Interpolation)
{
    struct Case {
        int16_t x1, y1, x2, y2, x, expected;
    };
    const Case kCases[] = {
        {5, 10, 5, 20, 5, 10},    // x1 = x2, at x1
        {5, 10, 5, 20, 6, 20},    // x1 = x2, elsewhere
        {0, 0, 10, 100, 5, 50},   // on the line
        {0, 0, 4, 1, 2, 0},       // (1 * 2 + 2 - 1) / 4 truncates to 0
        {0, 0, 4, 1, 3, 1},       // (3 + 1) / 4
        {0, 0, 10, -100, 5, -49}, // (-500 + 4) / 10 toward zero
        {-32768, -32768, 32767, 32767, 0, 0},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(InterpolateY(c.x1, c.y1, c.x2, c.y2, c.x), c.expected) << c.x;
    // The product of these values is about 4 * 10^18, so the calculation needs 64-bit
    // intermediates.
    EXPECT_EQ(InterpolateLinear(0, 0, 2000000000, 2000000000, 1999999999), 1999999999);
}

TEST(Geometry, AnglesDistancesAndSizes)
{
    EXPECT_EQ(GetAngle(0, 0, 10, 0), 0);
    EXPECT_EQ(GetAngle(0, 0, 0, -10), 90); // upwards on the screen
    EXPECT_EQ(GetAngle(0, 0, -10, 0), 180);
    EXPECT_EQ(GetDistance(0, 0, 3, 4), 5);
    EXPECT_EQ(GetDistance(0, 0, 1, 1), 1);
    struct Case {
        int16_t value, size, expected;
    };
    const Case kCases[] = {{12, 72, 42}, {12, 48, 32}, {12, 24, 12}, {12, 18, 12}, {12, 12, 7}};
    for (const Case& c : kCases)
        EXPECT_EQ(AdjustForSize(c.value, c.size), c.expected) << c.size;
}

TEST(Geometry, RectanglesAndPoints)
{
    RECT r;
    // The corners may come in any order; the smaller coordinates become left and top.
    MakeRect(10, 20, 0, 5, r);
    EXPECT_EQ(r, (RECT {0, 5, 10, 20}));
    POINT p {-3, 50};
    ClampToRect(r, p);
    // The bottom edge itself is still allowed, so 50 becomes 20 and not 19.
    EXPECT_EQ(p, (POINT {0, 20}));
    EXPECT_TRUE(RectsIntersect(RECT {0, 0, 10, 10}, RECT {9, 9, 20, 20}));
    // Rectangles that only share an edge do not intersect.
    EXPECT_FALSE(RectsIntersect(RECT {0, 0, 10, 10}, RECT {10, 0, 20, 10}));
    RECT zoomed {100, 200, -50, 3};
    ScaleRect(zoomed, 200);
    // Each coordinate is divided by the zoom in percent: 100 * 100 / 200 = 50, and 3 gives 1.5,
    // rounded to 2.
    EXPECT_EQ(zoomed, (RECT {50, 100, -25, 2}));
    ScaleRect(zoomed, 0);
    // A zoom of 0 leaves the rectangle unchanged.
    EXPECT_EQ(zoomed, (RECT {50, 100, -25, 2}));
    EXPECT_EQ(ToBool(-7), 1);
    EXPECT_EQ(ToBool(0), 0);
}

TEST(Units, TwipsAndDisplayUnits)
{
    // The pointer is about to refer to a local variable, so it must be put back before the test
    // returns. 1440 twips are one inch, that is 100 hundredths of an inch or 254 tenths of a
    // millimetre.
    const uint8_t* const saved = gMetricUnits;
    uint8_t metric = 0;
    gMetricUnits = &metric;
    EXPECT_EQ(TwipsToDisplayUnits(1440), 100);
    EXPECT_EQ(DisplayUnitsToTwips(100), 1440);
    metric = 1;
    EXPECT_EQ(TwipsToDisplayUnits(1440), 254);
    EXPECT_EQ(DisplayUnitsToTwips(254), 1440);
    gMetricUnits = nullptr; // no flag yet: inches
    EXPECT_EQ(TwipsToDisplayUnits(1440), 100);
    gMetricUnits = saved;
}
