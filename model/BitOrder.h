#pragma once
// Bit-order converters for flag bytes that pack several bit fields. In memory the first field
// lies in the lowest bits and each further field above it; in files the order of the fields is
// reversed, the first field in the highest bits. A field's own bits keep their order, so its value
// is unchanged. Each layout (field widths, first field first, summing to 8) has a pair: ToFileBits
// returns the memory byte in file order, FromFileBits turns a file byte into memory order in
// place. Every converter maps all eight bits.
#include <cstdint>

// The byte b (memory order) in file order for the field widths W (first field first).
template <int... W> constexpr uint8_t ToFileOrder(uint8_t b)
{
    static_assert((W + ...) == 8, "a flag byte layout covers all eight bits");
    constexpr int widths[] = {W...};
    unsigned result = 0;
    int start = 0; // memory bit of the field's lowest bit
    for (int w : widths) {
        unsigned field = (b >> start) & ((1u << w) - 1);
        result |= field << (8 - start - w);
        start += w;
    }
    return static_cast<uint8_t>(result);
}

// The byte b (file order) in memory order for the field widths W (first field first).
template <int... W> constexpr uint8_t FromFileOrder(uint8_t b)
{
    static_assert((W + ...) == 8, "a flag byte layout covers all eight bits");
    constexpr int widths[] = {W...};
    unsigned result = 0;
    int start = 0;
    for (int w : widths) {
        unsigned field = (b >> (8 - start - w)) & ((1u << w) - 1);
        result |= field << start;
        start += w;
    }
    return static_cast<uint8_t>(result);
}

// 1, 1, 1, 1, 1, 1, 1, 1: beams
constexpr uint8_t ToFileBits_1_1_1_1_1_1_1_1(uint8_t b)
{
    return ToFileOrder<1, 1, 1, 1, 1, 1, 1, 1>(b);
}
constexpr void FromFileBits_1_1_1_1_1_1_1_1(uint8_t& b)
{
    b = FromFileOrder<1, 1, 1, 1, 1, 1, 1, 1>(b);
}
// 1, 1, 1, 1, 1, 1, 1, 1: key signatures
constexpr uint8_t ToFileBits_Reverse8(uint8_t b)
{
    return ToFileOrder<1, 1, 1, 1, 1, 1, 1, 1>(b);
}
constexpr void FromFileBits_Reverse8(uint8_t& b)
{
    b = FromFileOrder<1, 1, 1, 1, 1, 1, 1, 1>(b);
}
// 1, 1, 1, 1, 1, 1, 2: ottavas, note heads
constexpr uint8_t ToFileBits_1_1_1_1_1_1_2(uint8_t b)
{
    return ToFileOrder<1, 1, 1, 1, 1, 1, 2>(b);
}
constexpr void FromFileBits_1_1_1_1_1_1_2(uint8_t& b)
{
    b = FromFileOrder<1, 1, 1, 1, 1, 1, 2>(b);
}
// 1, 1, 1, 1, 1, 3: the bar item header, beams, rests, tuplets
constexpr uint8_t ToFileBits_1_1_1_1_1_3(uint8_t b)
{
    return ToFileOrder<1, 1, 1, 1, 1, 3>(b);
}
constexpr void FromFileBits_1_1_1_1_1_3(uint8_t& b)
{
    b = FromFileOrder<1, 1, 1, 1, 1, 3>(b);
}
// 1, 1, 1, 1, 4: dynamics, expressions, chords of heads, symbols, tempo marks
constexpr uint8_t ToFileBits_1_1_1_1_4(uint8_t b)
{
    return ToFileOrder<1, 1, 1, 1, 4>(b);
}
constexpr void FromFileBits_1_1_1_1_4(uint8_t& b)
{
    b = FromFileOrder<1, 1, 1, 1, 4>(b);
}
// 1, 1, 1, 5: lyrics
constexpr uint8_t ToFileBits_1_1_1_5(uint8_t b)
{
    return ToFileOrder<1, 1, 1, 5>(b);
}
constexpr void FromFileBits_1_1_1_5(uint8_t& b)
{
    b = FromFileOrder<1, 1, 1, 5>(b);
}
// 1, 7: chords of heads, ties and curves
constexpr uint8_t ToFileBits_1_7(uint8_t b)
{
    return ToFileOrder<1, 7>(b);
}
constexpr void FromFileBits_1_7(uint8_t& b)
{
    b = FromFileOrder<1, 7>(b);
}
// 1, 1, 1, 3, 1, 1: chords of heads
constexpr uint8_t ToFileBits_1_1_1_3_1_1(uint8_t b)
{
    return ToFileOrder<1, 1, 1, 3, 1, 1>(b);
}
constexpr void FromFileBits_1_1_1_3_1_1(uint8_t& b)
{
    b = FromFileOrder<1, 1, 1, 3, 1, 1>(b);
}
// 1, 1, 1, 1, 2, 1, 1: chords of heads
constexpr uint8_t ToFileBits_1_1_1_1_2_1_1(uint8_t b)
{
    return ToFileOrder<1, 1, 1, 1, 2, 1, 1>(b);
}
constexpr void FromFileBits_1_1_1_1_2_1_1(uint8_t& b)
{
    b = FromFileOrder<1, 1, 1, 1, 2, 1, 1>(b);
}
// 2, 1, 1, 1, 3: hairpins, chords of heads
constexpr uint8_t ToFileBits_2_1_1_1_3(uint8_t b)
{
    return ToFileOrder<2, 1, 1, 1, 3>(b);
}
constexpr void FromFileBits_2_1_1_1_3(uint8_t& b)
{
    b = FromFileOrder<2, 1, 1, 1, 3>(b);
}
// 1, 3, 4: note heads
constexpr uint8_t ToFileBits_1_3_4(uint8_t b)
{
    return ToFileOrder<1, 3, 4>(b);
}
constexpr void FromFileBits_1_3_4(uint8_t& b)
{
    b = FromFileOrder<1, 3, 4>(b);
}
// 1, 1, 1, 1, 2, 2: note heads
constexpr uint8_t ToFileBits_1_1_1_1_2_2(uint8_t b)
{
    return ToFileOrder<1, 1, 1, 1, 2, 2>(b);
}
constexpr void FromFileBits_1_1_1_1_2_2(uint8_t& b)
{
    b = FromFileOrder<1, 1, 1, 1, 2, 2>(b);
}
// 3, 3, 1, 1: beams
constexpr uint8_t ToFileBits_3_3_1_1(uint8_t b)
{
    return ToFileOrder<3, 3, 1, 1>(b);
}
constexpr void FromFileBits_3_3_1_1(uint8_t& b)
{
    b = FromFileOrder<3, 3, 1, 1>(b);
}
// 1, 1, 3, 3: barres, chord symbols, expressions, ties and curves
constexpr uint8_t ToFileBits_1_1_3_3(uint8_t b)
{
    return ToFileOrder<1, 1, 3, 3>(b);
}
constexpr void FromFileBits_1_1_3_3(uint8_t& b)
{
    b = FromFileOrder<1, 1, 3, 3>(b);
}
// 1, 1, 6: the bar item header, chords of heads
constexpr uint8_t ToFileBits_1_1_6(uint8_t b)
{
    return ToFileOrder<1, 1, 6>(b);
}
constexpr void FromFileBits_1_1_6(uint8_t& b)
{
    b = FromFileOrder<1, 1, 6>(b);
}
// 5, 3: chords of heads
constexpr uint8_t ToFileBits_5_3(uint8_t b)
{
    return ToFileOrder<5, 3>(b);
}
constexpr void FromFileBits_5_3(uint8_t& b)
{
    b = FromFileOrder<5, 3>(b);
}
// 3, 5: barres
constexpr uint8_t ToFileBits_3_5(uint8_t b)
{
    return ToFileOrder<3, 5>(b);
}
constexpr void FromFileBits_3_5(uint8_t& b)
{
    b = FromFileOrder<3, 5>(b);
}
// 1, 2, 1, 4: graphics
constexpr uint8_t ToFileBits_1_2_1_4(uint8_t b)
{
    return ToFileOrder<1, 2, 1, 4>(b);
}
constexpr void FromFileBits_1_2_1_4(uint8_t& b)
{
    b = FromFileOrder<1, 2, 1, 4>(b);
}
// 2, 3, 3: barres, bends
constexpr uint8_t ToFileBits_2_3_3(uint8_t b)
{
    return ToFileOrder<2, 3, 3>(b);
}
constexpr void FromFileBits_2_3_3(uint8_t& b)
{
    b = FromFileOrder<2, 3, 3>(b);
}
// 1, 1, 1, 2, 3: multi-measure rests, texts
constexpr uint8_t ToFileBits_1_1_1_2_3(uint8_t b)
{
    return ToFileOrder<1, 1, 1, 2, 3>(b);
}
constexpr void FromFileBits_1_1_1_2_3(uint8_t& b)
{
    b = FromFileOrder<1, 1, 1, 2, 3>(b);
}
// 1, 2, 3, 2: texts
constexpr uint8_t ToFileBits_1_2_3_2(uint8_t b)
{
    return ToFileOrder<1, 2, 3, 2>(b);
}
constexpr void FromFileBits_1_2_3_2(uint8_t& b)
{
    b = FromFileOrder<1, 2, 3, 2>(b);
}
