#pragma once
// The "Set Key Signature" settings: program-wide and kept from one use to the next; the dialog
// stores the key picked in them and the task reads them.
#include <cstdint>

struct TKeySigSettings
{
    int16_t key = 0;         // 0 C, 1-7 flats, 8-14 sharps
    uint8_t allStaves = 1;   //
    int16_t transpose = 0;   // transpose the music that follows
    uint8_t transposeUp = 1; // 0 down
    int16_t direction = 0;   // what the task uses: 1 up, -1 down, 0 none
    int16_t cancel = 2;      // previous key's naturals: 0 none, 1 all, 2 only changed
    uint8_t beforeBarline = 0;
    uint8_t warning = 1; // the warning at system breaks
};
extern TKeySigSettings gKeySigSettings;
