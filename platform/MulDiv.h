#pragma once
// number × numerator / denominator through a 64-bit product, rounded to the nearest integer with
// halves away from zero; -1 when the denominator is 0 or the result does not fit in 32 bits.
#include <cstdint>

inline int MulDiv(int number, int numerator, int denominator)
{
    if (denominator == 0)
        return -1;
    int64_t product = int64_t(number) * numerator;
    bool negative = (product < 0) != (denominator < 0);
    uint64_t a = product < 0 ? uint64_t(-product) : uint64_t(product);
    uint64_t d = denominator < 0 ? uint64_t(-int64_t(denominator)) : uint64_t(denominator);
    uint64_t q = (a + d / 2) / d;
    if (q > (negative ? uint64_t(INT32_MAX) + 1 : uint64_t(INT32_MAX)))
        return -1;
    return negative ? int(-int64_t(q)) : int(q);
}
