/*
 * Checks the functions that move the bit fields of a byte between their order in memory and their
 * order in a file. A layout's name gives the field widths from the lowest bit up; in the file the
 * first field stands at the top, and each field keeps its value. One test compares single bytes
 * worked out by hand, the other sends all 256 bytes through each pair in the table and back.
 */
#include "model/BitOrder.h"

#include <gtest/gtest.h>

namespace {

struct Converter
{
    const char* layout;
    uint8_t (*toFile)(uint8_t);
    // Works in place, unlike toFile, which returns the new byte.
    void (*fromFile)(uint8_t&);
};

// Builds a row from the layout's name alone, so the label and both functions cannot get out of
// step: 1_7 gives "1_7", ToFileBits_1_7 and FromFileBits_1_7.
#define ZIN_CONVERTER(name)                                                                        \
    {                                                                                              \
#name, ToFileBits_##name, FromFileBits_##name                                              \
    }
const Converter kConverters[] = {
    ZIN_CONVERTER(1_1_1_1_1_1_1_1),
    ZIN_CONVERTER(Reverse8),
    ZIN_CONVERTER(1_1_1_1_1_1_2),
    ZIN_CONVERTER(1_1_1_1_1_3),
    ZIN_CONVERTER(1_1_1_1_4),
    ZIN_CONVERTER(1_1_1_5),
    ZIN_CONVERTER(1_7),
    ZIN_CONVERTER(1_1_1_3_1_1),
    ZIN_CONVERTER(1_1_1_1_2_1_1),
    ZIN_CONVERTER(2_1_1_1_3),
    ZIN_CONVERTER(1_3_4),
    ZIN_CONVERTER(1_1_1_1_2_2),
    ZIN_CONVERTER(3_3_1_1),
    ZIN_CONVERTER(1_1_3_3),
    ZIN_CONVERTER(1_1_6),
    ZIN_CONVERTER(5_3),
    ZIN_CONVERTER(3_5),
    ZIN_CONVERTER(1_2_1_4),
    ZIN_CONVERTER(2_3_3),
    ZIN_CONVERTER(1_1_1_2_3),
    ZIN_CONVERTER(1_2_3_2),
};
#undef ZIN_CONVERTER

} // namespace

// Only the way to the file is tested here; a pair with the same mistake in both directions would
// still pass the round trip below.
TEST(BitOrder, FieldsMoveAndKeepTheirValues)
{
    struct Case
    {
        uint8_t (*toFile)(uint8_t);
        uint8_t memory;
        uint8_t file;
    };
    const Case kCases[] = {
        {ToFileBits_1_1_1_1_1_1_2, 0x40, 0x01}, // low bit of the 2-bit field
        {ToFileBits_1_1_1_1_1_1_2, 0x01, 0x80}, // first field to the top
        {ToFileBits_3_5, 0x05, 0xA0},           // value 5 of the 3-bit field
        {ToFileBits_3_5, 0x08, 0x01},           // low bit of the 5-bit field
        {ToFileBits_1_1_1_1_1_1_1_1, 0x01, 0x80},
        {ToFileBits_Reverse8, 0x03, 0xC0},
        {ToFileBits_1_1_1_1_1_3, 0xE0, 0x07}, // the voice field of the bar item flags
        {ToFileBits_1_1_6, 0x06, 0x41},       // second field and low bit of the third
        {ToFileBits_1_1_6, 0xFC, 0x3F},
        {ToFileBits_5_3, 0x1F, 0xF8},
        {ToFileBits_1_2_3_2, 0x06, 0x60}, // value 3 of the 2-bit field
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(c.toFile(c.memory), c.file) << int(c.memory);
    }
}

TEST(BitOrder, EveryPairIsInverseOverAllBytes)
{
    for (const Converter& c : kConverters) {
        bool bijective = true;
        // Marks each file byte that is reached. A gap after 256 inputs means that two of them gave
        // the same byte, so a bit was lost.
        bool seen[256] = {};
        for (int b = 0; b < 256; ++b) {
            uint8_t file = c.toFile(static_cast<uint8_t>(b));
            seen[file] = true;
            uint8_t back = file;
            c.fromFile(back);
            EXPECT_EQ(back, b) << c.layout;
        }
        for (bool s : seen)
            bijective = bijective && s;
        EXPECT_TRUE(bijective) << c.layout << " maps all eight bits";
    }
}
