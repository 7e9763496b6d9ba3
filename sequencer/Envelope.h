#pragma once
// How a dynamic, a hairpin or an ottava shapes the notes of its track after it: a value that holds
// from a start (bar, position in 1/1024 of the bar) to an end, in four quarters with their own
// values in between (a hairpin's four levels). Inactive while the start bar is -1; an envelope
// without an end runs to bar 0x7FFF, position 0x7FFF.
#include <cstdint>

struct TEnvelope
{
    static constexpr int32_t kOpenEnd = 0x7FFF;

    int32_t value0 = 0;
    int32_t value1 = 0;
    int32_t value2 = 0;
    int32_t value3 = 0;
    int32_t startBar = -1;
    int32_t startPos = 0;
    int32_t endBar = kOpenEnd;
    int32_t endPos = kOpenEnd;

    void Reset();
    bool IsActive() const { return startBar != -1; }
    // Starts an open envelope at (bar, position) with the value.
    void SetStart(int32_t bar, int32_t position, int32_t value);
    // Ends it at (bar, position) with the value; an inactive envelope starts at the bar's start.
    void SetEnd(int32_t bar, int32_t position, int32_t value);
    void SetMiddle(int32_t a, int32_t b);
    // The start value, or -1 when inactive.
    int32_t First() const { return IsActive() ? value0 : -1; }
    bool InRange(int32_t bar, int32_t position) const;
    // The value at (bar, position), moving linearly through the four quarters.
    int32_t ValueAt(int32_t bar, int32_t position) const;
};
