// Note values and their durations in ticks (480 to the quarter note).
#include "notation/Durations.h"

#include <gtest/gtest.h>

TEST(Durations, TableAndDirectLookup)
{
    const int16_t kTicks[] = {3840, 1920, 960, 480, 240, 120, 60, 30, 15};
    for (int16_t index = 0; index < CDurations::kValueCount; ++index)
        EXPECT_EQ(CDurations::GetTicks(index), kTicks[index]);
    EXPECT_EQ(CDurations::GetTicks(9), 0);
    EXPECT_EQ(CDurations::GetTicks(-1), 0);
}

TEST(Durations, GetDuration)
{
    struct Case
    {
        int16_t index;
        int16_t dots;
        int16_t divisor;
        int16_t multiplier;
        int16_t ticks;
    };
    // clang-format off
    const Case kCases[] = {
        {3, 0, 0, 0, 480},
        {3, 2, 0, 0, 840}, // double-dotted quarter: 480 + 240 + 120
        {7, 3, 0, 0, 55}, // 30 + 15 + 7 + 3: the increments halve with truncation
        {3, 0, 3, 2, 320}, // a quarter in a triplet
        {0, 2, 5, 4, 5376}, // double-dotted breve in a 5:4 group: 6720 x 4 / 5
        {4, 1, 3, 2, 240}, // dotted eighth in a triplet
        {2, 0, 7, 4, 548}, // 960 x 4 / 7 truncates
        {8, 1, 0, 0, 22}, // the hundred-twenty-eighth is reached by its index
        {9, 1, 0, 0, 0}, // outside the table
        {-3, 0, 3, 2, 0},
        {3, -2, 0, 0, 480}, // a negative dot count adds nothing
        {0, 30000, 0, 0, 7676}, // dots stop adding once the increment is gone
        {0, 3, 1, 100, 32767}, // kept inside 16 bits
        {0, 0, 1, -100, -32768},
    };
    // clang-format on
    for (const Case& c : kCases)
        EXPECT_EQ(CDurations::GetDuration(c.index, c.dots, c.divisor, c.multiplier), c.ticks)
            << c.index << " dots " << c.dots << " " << c.divisor << ":" << c.multiplier;
}

TEST(Durations, ValueIndexOfTicks)
{
    struct Case
    {
        int16_t ticks;
        int16_t index;
        bool dotted;
    };
    // clang-format off
    const Case kCases[] = {
        {479, 4, false},
        {5000, 0, false},
        {10, 7, false},
        {480, 3, false},
        {720, 3, true},
        {840, 3, false},
        {45, 7, true},
        {5760, 0, true},
        {15, 7, false},
        {0, 7, false},
        {-100, 7, false},
        {32767, 0, false},
        {360, 4, true},
        {1919, 2, false},
    };
    // clang-format on
    for (const Case& c : kCases) {
        EXPECT_EQ(CDurations::GetValueIndex(c.ticks), c.index) << c.ticks;
        int16_t index = -1;
        bool dotted = !c.dotted;
        CDurations::ValueOfTicks(c.ticks, index, dotted);
        EXPECT_EQ(index, c.index) << c.ticks;
        EXPECT_EQ(dotted, c.dotted) << c.ticks;
    }
}

TEST(Durations, DigitKeys)
{
    struct Case
    {
        char key;
        int16_t index;
    };
    // clang-format off
    const Case kCases[] = {
        {'0', 0},
        {'1', 1},
        {'2', 2},
        {'4', 3},
        {'8', 4},
        {'6', 5},
        {'5', 6},
        {'3', -1},
        {'7', -1},
        {'9', -1},
        {'a', -1},
        {'\0', -1},
    };
    // clang-format on
    for (const Case& c : kCases)
        EXPECT_EQ(CDurations::ValueFromDigitKey(c.key), c.index) << c.key;
}

TEST(Durations, PaletteCells)
{
    struct Case
    {
        int16_t cell;
        int16_t ticks;
    };
    // clang-format off
    const Case kCases[] = {
        {0, 1920},
        {2, 480},
        {6, 30},
        {7, 2880},
        {9, 720},
        {13, 45},
        {14, 1280},
        {16, 320},
        {20, 20},
        {21, 0},
        {-1, 0},
    };
    // clang-format on
    for (const Case& c : kCases)
        EXPECT_EQ(CDurations::PaletteSizeToTicks(c.cell), c.ticks) << c.cell;
}

TEST(Durations, NearestPaletteCell)
{
    struct Case
    {
        int16_t ticks;
        int16_t cell;
    };
    // clang-format off
    const Case kCases[] = {
        {480, 2},
        {320, 16},
        {720, 9},
        {1920, 0},
        {30000, 7},
        {0, 20},
        {-50, 20},
        {560, 2}, // equally near the quarter (480) and the triplet half
        // (640): lower cell
        {340, 10}, // equally near the dotted eighth (360) and the triplet quarter (320)
        {500, 2},
    };
    // clang-format on
    for (const Case& c : kCases)
        EXPECT_EQ(CDurations::NearestPaletteSize(c.ticks), c.cell) << c.ticks;
}
