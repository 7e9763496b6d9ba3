#pragma once
// What a barre shows, as the dialog edits it and the Edit Barre command writes it.
#include <cstdint>

struct TBarreSettings
{
    int16_t type = 0;      // 0 plain, 1 with "B", 2 with "C"
    int16_t lineStyle = 0; // 0 solid, 1 dashed, 2 dotted
    int16_t brackets = 0;  // an end hook
    int16_t amount = 0;    // 0 all strings, 1-5 sixths
    int16_t fret = 1;      // 1-31
};
