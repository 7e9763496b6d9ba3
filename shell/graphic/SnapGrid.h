#pragma once
// TSnapGrid: the graphic window's time grid. While it is on, a time snaps to the nearest multiple
// of the step; exactly half a step rounds down (60 with step 120 gives 0).
#include <cstdint>

struct TSnapGrid
{
    static constexpr int32_t kDefaultStep = 120; // ticks, a sixteenth note

    uint8_t enabled = 0;
    int32_t step = kDefaultStep; // ticks

    int32_t Snap(int32_t time) const
    {
        if (!enabled || step <= 0)
            return time;
        const int32_t u = time + step / 2 - 1;
        return u - u % step;
    }
};
