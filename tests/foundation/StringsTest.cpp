/*
 * Covers string table lookups, conversion between numbers and text, single-byte characters, dates
 * and preset fields. Many of these functions fill a buffer supplied by the caller, and several
 * also return it as text, so a call can be compared directly. The unit label depends on the flag
 * behind the global gMetricUnits.
 */
#include "foundation/Strings.h"
#include "foundation/Units.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(Strings, LoadsTextsByNumber)
{
    char buffer[256];
    EXPECT_STREQ(LoadResString(10028, buffer), "Note");
    EXPECT_EQ(GetResString(3501), "Library Files (*.lib)|*.lib||");
    EXPECT_EQ(GetResString(146), "Zinfonia Demo");
}

TEST(Strings, UnknownIdGivesEmptyText)
{
    char buffer[16];
    // The old content shows that an unknown id empties the buffer and does not just leave it
    // alone.
    std::strcpy(buffer, "old");
    EXPECT_STREQ(LoadResString(32000, buffer), "");
    EXPECT_EQ(GetResString(-5), "");
    // Cut to 16 bits, 70000 would turn into 4464 and could name another string.
    EXPECT_EQ(GetResString(70000), "");
    std::strcpy(buffer, "old");
    EXPECT_STREQ(LoadResStringTail(32000, buffer), "");
}

TEST(Strings, ShortLabelsAreTheLyricSeparators)
{
    const char* expected[] = {"_", "-", "^"};
    for (int n = 0; n < 3; ++n) {
        char buffer[3];
        GetShortLabel(buffer, n);
        EXPECT_STREQ(buffer, expected[n]);
    }
}

TEST(Strings, UnitLabelFollowsTheMetricPreference)
{
    // The global will point to a local variable, so it has to be restored before the test returns.
    const uint8_t* const saved = gMetricUnits;
    uint8_t metric = 1;
    gMetricUnits = &metric;
    EXPECT_STREQ(GetUnitLabel(), "cm.");
    metric = 0;
    EXPECT_STREQ(GetUnitLabel(), "in.");
    gMetricUnits = saved;
}

TEST(Strings, ParseFixed)
{
    struct Case {
        const char* text;
        int16_t decimals;
        int16_t expected;
    };
    // The result is the number times 10 to the power of decimals. Missing digits count as zeros,
    // so "12.5" with 2 gives 1250, and surplus ones are dropped, so "1.234" gives 123. Reading
    // stops at the first unexpected character: "12a" still yields 120, but "-3" yields 0. Values
    // too large for the result stop at 32767.
    const Case kCases[] = {
        {"007.25", 2, 725}, {"1.234", 2, 123}, {"12a", 1, 120}, {"12.5", 2, 1250},
        {"3", 1, 30},       {"", 2, 0},        {".5", 1, 5},     {"0", 2, 0},
        {"-3", 1, 0},       {"12", 0, 12},     {"12.7", 0, 12},  {"99999999999", 2, 32767},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(ParseFixed(c.text, c.decimals), c.expected) << c.text << " " << c.decimals;
}

TEST(Strings, FormatFixed)
{
    struct Case {
        int16_t value;
        int16_t decimals;
        const char* expected;
    };
    // At least one digit stands before the point, so 5 with 2 decimals needs padding to "0.05".
    // The sign of -5 has to be written separately, because its whole part is 0, and -32768 has no
    // positive counterpart in 16 bits.
    const Case kCases[] = {
        {5, 2, "0.05"}, {1250, 2, "12.50"}, {125, 1, "12.5"}, {0, 1, "0.0"},
        {-5, 2, "-0.05"}, {32767, 2, "327.67"}, {-32768, 1, "-3276.8"},
    };
    char buffer[16];
    for (const Case& c : kCases)
        EXPECT_STREQ(FormatFixed(c.value, c.decimals, buffer), c.expected) << c.value;
}

TEST(Strings, IntegersAsText)
{
    char buffer[32];
    EXPECT_STREQ(IntToText(-32768, buffer), "-32768");
    std::strcpy(buffer, "Bar ");
    EXPECT_STREQ(AppendInt(buffer, 12), "Bar 12");
}

TEST(Strings, SingleByteCharacters)
{
    char dst[4] = "xyz";
    // The byte 0xE9 would begin a longer sequence in UTF-8; here it is one whole character, so one
    // byte is copied.
    EXPECT_EQ(CopyMbChar("\xe9t\xe9", dst), 1);
    EXPECT_STREQ(dst, "\xe9");
    EXPECT_TRUE(IsMbSpace(" a"));
    EXPECT_TRUE(IsMbSpace("\ta"));
    EXPECT_FALSE(IsMbSpace("a "));
    EXPECT_FALSE(IsMbSpace(""));
}

TEST(Strings, DateAndTimeUseEnglishNames)
{
    char buffer[64];
    std::string today = FormatToday(buffer);
    EXPECT_NE(today.find(", "), std::string::npos);
    std::string now = FormatNow(buffer);
    // Five characters of time and two for AM or PM, with no space between them, so a one-digit
    // hour must be padded.
    ASSERT_EQ(now.size(), 7u);
    EXPECT_TRUE(now.substr(5) == "AM" || now.substr(5) == "PM");
}

TEST(Strings, PresetFields)
{
    const char* line = "1:0:Alto:A.:77:53:0:0:0:0:1:0:52";
    struct Case {
        int field;
        std::size_t size;
        const char* expected;
    };
    // The line has fields 0 to 12, and higher numbers give an empty text. The size includes the
    // terminator, so 3 bytes leave "Al" of "Alto".
    const Case kCases[] = {
        {0, 16, "1"}, {2, 16, "Alto"}, {3, 16, "A."}, {12, 16, "52"},
        {13, 16, ""}, {40, 16, ""},   {2, 3, "Al"},
    };
    for (const Case& c : kCases) {
        char buffer[16] = "junk";
        CopyField(line, c.field, buffer, c.size);
        EXPECT_STREQ(buffer, c.expected) << c.field;
    }
    char buffer[8] = "junk";
    EXPECT_FALSE(GetPresetField(31000, 0, buffer)); // no such preset line
    EXPECT_STREQ(buffer, "");
}
