#pragma once
// The "Layout Page" settings: program-wide and kept from one use to the next; the dialog stores
// them and the task reads them.
#include <cstdint>

struct TPageLayoutSettings
{
    int16_t systemsPerPage = 0; // 0 until first used
    int16_t barsPerSystem = 0;
    uint8_t setSystems = 0;   // box 3
    uint8_t setBars = 0;      // box 5
    uint8_t allRemaining = 0; // box 7
};
extern TPageLayoutSettings gPageLayoutSettings;
