/*
 * Turns an envelope's bounds and four values into one value at a bar position. SetStart, SetEnd
 * and SetMiddle fill the fields; ValueAt then clamps the position to the bounds and interpolates,
 * so it also answers for positions that InRange refuses.
 */
#include "sequencer/Envelope.h"

#include <algorithm>

void TEnvelope::Reset()
{
    *this = TEnvelope{};
}

void TEnvelope::SetStart(int32_t bar, int32_t position, int32_t value)
{
    startBar = bar;
    startPos = position;
    endBar = kOpenEnd;
    endPos = kOpenEnd;
    value0 = value;
}

void TEnvelope::SetEnd(int32_t bar, int32_t position, int32_t value)
{
    if (!IsActive()) {
        startBar = bar;
        startPos = 0;
        value0 = value;
    }
    endBar = bar;
    endPos = position;
    value3 = value;
}

void TEnvelope::SetMiddle(int32_t a, int32_t b)
{
    value1 = a;
    value2 = b;
}

bool TEnvelope::InRange(int32_t bar, int32_t position) const
{
    if (!IsActive())
        return false;
    const int64_t at = int64_t(bar) * 65536 + position;
    return at >= int64_t(startBar) * 65536 + startPos && at <= int64_t(endBar) * 65536 + endPos;
}

int32_t TEnvelope::ValueAt(int32_t bar, int32_t position) const
{
    const int64_t s = int64_t(startBar) * 1024 + startPos;
    const int64_t e = std::max<int64_t>(s, int64_t(endBar) * 1024 + endPos);
    const int64_t p = std::clamp<int64_t>(int64_t(bar) * 1024 + position, s, e);
    // Both ends count: from bar 2, position 0 to bar 2, position 1023 a quarter is 1024 / 4 = 256,
    // so position 128 gives the midpoint of value0 and value1. A span under four units has no
    // quarters and gives value3.
    const int64_t q = (e - s + 1) / 4;
    const int64_t d = p - s;
    if (q <= 0)
        return value3;
    auto between = [q](int64_t a, int64_t b, int64_t step) {
        return int32_t(a + step * (b - a) / q);
    };
    if (d < q)
        return between(value0, value1, d);
    if (d < 2 * q)
        return between(value1, value2, d - q);
    if (d < 3 * q)
        return between(value2, value3, d - 2 * q);
    return value3;
}
