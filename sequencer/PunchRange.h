#pragma once
// The tracks and the stretch of the score a take records over: from the punch-in bar and tick up
// to (not including) the punch-out bar and tick. Without punch the range runs from (0, 0) to
// (32767, 32767) over all tracks.
#include <cstdint>

struct TPunchRange
{
    int16_t firstTrack = 0;
    int16_t inBar = 0;
    int16_t inTick = 0;
    int16_t lastTrack = 63;
    int16_t outBar = 32767;
    int16_t outTick = 32767;

    static int32_t Key(int bar, int tick) { return int32_t(bar) * 65536 + tick; }
    bool Contains(int bar, int tick) const
    {
        return !IsBeforeIn(bar, tick) && !IsAfterOut(bar, tick);
    }
    bool IsBeforeIn(int bar, int tick) const { return Key(bar, tick) < Key(inBar, inTick); }
    bool IsAfterOut(int bar, int tick) const { return Key(bar, tick) >= Key(outBar, outTick); }
};
static_assert(sizeof(TPunchRange) == 12);
