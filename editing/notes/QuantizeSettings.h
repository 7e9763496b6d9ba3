#pragma once
// How Quantize moves played times, kept between uses, and the move of one time onto the grid.
#include <cstdint>

struct TQuantizeSettings
{
    int16_t resolution = 3; // 0 half ... 4 thirty-second
    uint8_t triplet = 0;
    uint8_t startTimes = 1;
    uint8_t durations = 1;
    int16_t strength = 90; // percent
    int16_t swing = 50;    // percent; 50 straight
    int16_t window = 100;  // percent of the grid on each side
    int16_t offset = 0;    // ticks

    // The grid in ticks: 960 for a half ... 60 for a thirty-second, two thirds of it for a
    // triplet grid.
    int Grid() const;
    // The time moved towards its nearest grid point (a time half-way goes to the earlier one)
    // by the strength, an off-beat point delayed by the swing, then shifted by the offset; a time
    // farther from its grid point than the window is left as it is.
    int Quantize(int time, int grid) const;
};

extern TQuantizeSettings gQuantizeSettings;
