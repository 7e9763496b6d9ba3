// The built-in instrument presets of the string table (strings 5300-5364).
#include "foundation/Strings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

constexpr int kPresetCount = 65;

TEST(PresetStrings, SixtyFivePresetsOfThirteenFields)
{
    for (int preset = 0; preset < kPresetCount; ++preset) {
        char field[64];
        ASSERT_TRUE(GetPresetField(preset, 0, field)) << preset;
        // Presets are indexed from 0 but numbered from 1 in their first field.
        EXPECT_EQ(std::atoi(field), preset + 1); // the running number
        EXPECT_TRUE(GetPresetField(preset, 12, field));
        EXPECT_NE(field[0], '\0') << preset;
        // Field 12 is the last one, so 13 must empty the buffer instead of keeping the text of the
        // call before.
        GetPresetField(preset, 13, field);
        EXPECT_STREQ(field, "") << preset;
    }
    char field[8] = "junk";
    // Index 65 is one past the last preset: the call fails, yet it still replaces "junk" with an
    // empty text.
    EXPECT_FALSE(GetPresetField(kPresetCount, 0, field));
    EXPECT_STREQ(field, "");
}

TEST(PresetStrings, FieldsOfKnownPresets)
{
    struct Case
    {
        int preset, field;
        const char* expected;
    };
    // Both indexes count from 0, so {18, 2} is the third field of the nineteenth preset. Numbers
    // are compared as text, including their minus sign.
    const Case kCases[] = {
        {0, 2, "Alto"}, {0, 12, "52"}, {8, 1, "1"},   {8, 12, "-1"},   {18, 2, "Clarinet in Bb"},
        {18, 6, "2"},   {18, 7, "-2"}, {47, 8, "13"}, {64, 3, "Xyl."}, {64, 11, "12"},
    };
    for (const Case& c : kCases) {
        char field[64];
        ASSERT_TRUE(GetPresetField(c.preset, c.field, field));
        EXPECT_STREQ(field, c.expected) << c.preset << ":" << c.field;
    }
}

} // namespace
