#pragma once
// The unit the MIDI engine sends and receives.
#include <cstdint>

struct TMidiEvent
{
    int32_t time;   // ticks; on output -1 = now
    uint8_t status; // 0x80-0xEF channel messages; 0 on the toolkit engine's output = tempo
    uint8_t data1;
    uint8_t data2;
    uint8_t spare; // the tempo's third byte
};
static_assert(sizeof(TMidiEvent) == 8);
