// The mark glyph records and the glyph helpers of the music font.
#include "notation/GlyphInfo.h"

#include <gtest/gtest.h>

// GetGlyphChar is no plain addition: 0 gives 228, 5 gives 233 and 7 gives 235, each 228 plus the
// variant, but 6 gives 162. Computing the whole range from 228 would break the third row.
TEST(FontGlyphInfo, WavyVariantCharacters)
{
    struct Case
    {
        int variant;
        int16_t expected;
    };
    // clang-format off
    const Case kCases[] = {
        {0, 228},
        {5, 233},
        {6, 162},
        {7, 235},
    };
    // clang-format on
    for (const Case& c : kCases)
        EXPECT_EQ(GetGlyphChar(c.variant), c.expected) << c.variant;
}

// Types 1, 2, 3, 4 and 7 have an offset of their own, with 2 and 3 sharing 180. The rows for 8, -1
// and 255 pin that a type outside the known range gives 0 instead of reading past a table.
TEST(FontGlyphInfo, BarlineTypeOffsets)
{
    struct Case
    {
        int type;
        int16_t expected;
    };
    // clang-format off
    const Case kCases[] = {
        {0, 0},
        {1, 60},
        {2, 180},
        {3, 180},
        {4, 120},
        {5, 0},
        {6, 0},
        {7, 120},
        {8, 0},
        {-1, 0},
        {255, 0},
    };
    // clang-format on
    for (const Case& c : kCases)
        EXPECT_EQ(GetTypeOffset(c.type), c.expected) << c.type;
}

TEST(FontGlyphInfo, Records)
{
    struct Case
    {
        int code;
        // The rows fill this in member order, so reordering the members of TGlyphInfo changes what
        // each row means.
        TGlyphInfo expected;
    };
    // clang-format off
    const Case kCases[] = {
        {0, {2, 33, 161, 161, 4, 1}},
        {6, {2, 33, 166, 166, 2, 2}},
        {7, {2, 0, 241, 241, 4, 1}},
        {11, {2, 0, 245, 245, 4, 1}},
        {12, {2, 33, 44, 44, 2, 1}},
        {18, {2, 33, 194, 196, 6, 1}},
        {30, {4, 0, 172, 172, 10, 1}},
        {34, {1, 3, 171, 171, 10, 0}},
        {39, {3, 33, 179, 178, 0, 6}},
        {48, {2, 0, 240, 240, 2, 1}},
        {70, {0, 0, 0, 0, 0, 0}},
        {81, {2, 1, 233, 233, 4, 0}},
        {240, {2, 33, 112, 112, 4, 0}},
        {247, {2, 33, 80, 80, 4, 0}},
        {253, {1, 3, 0, 0, 4, 0}},
        {254, {240, 241, 242, 243, 244, 245}},
        {255, {246, 247, 248, 249, 0, 0}},
        // Codes without a record give an empty one.
        {49, {0, 0, 0, 0, 0, 0}},
        {100, {0, 0, 0, 0, 0, 0}},
        {-1, {0, 0, 0, 0, 0, 0}},
        {256, {0, 0, 0, 0, 0, 0}},
    };
    // clang-format on
    for (const Case& c : kCases) {
        // The result is a reference even for -1 and 256, so GetGlyphInfo needs an empty record to
        // refer to when the code has none.
        const TGlyphInfo& info = GetGlyphInfo(c.code);
        EXPECT_EQ(info.kind, c.expected.kind) << c.code;
        EXPECT_EQ(info.flags, c.expected.flags) << c.code;
        EXPECT_EQ(info.glyph, c.expected.glyph) << c.code;
        EXPECT_EQ(info.flippedGlyph, c.expected.flippedGlyph) << c.code;
        EXPECT_EQ(info.height, c.expected.height) << c.code;
        EXPECT_EQ(info.depth, c.expected.depth) << c.code;
    }
}
