#pragma once
// The block of the score that holds a selection: the first and last page, track, system and bar,
// with the earliest time and smallest position in the first bar and the latest time and largest
// position in the last bar. The selection keeps it up to date as items are added; the selection
// walk copies it. Times are ticks from the start of their bar, positions 1/1024 of the bar.
#include <cstdint>

struct TSelectRange
{
    int16_t firstPage;
    int16_t firstTrack;
    int16_t firstLine;
    int16_t firstBar;
    int16_t firstTime; // ticks in the first bar
    int16_t firstPos;  // 1/1024 of the first bar
    int16_t lastPage;
    int16_t lastTrack;
    int16_t lastLine;
    int16_t lastBar;
    int16_t lastTime; // ticks in the last bar
    int16_t lastPos;  // 1/1024 of the last bar

    // The empty block: 32767 in the first six values, -1 in the last six.
    static constexpr TSelectRange Empty()
    {
        return TSelectRange{32767, 32767, 32767, 32767, 32767, 32767, -1, -1, -1, -1, -1, -1};
    }
};
static_assert(sizeof(TSelectRange) == 24);
