#pragma once
// One MIDI device as every port list and the score's device list describe it.
#include <cstdint>

constexpr int kPortNameSize = 32;
constexpr uint16_t kPortOutput = 0;
constexpr uint16_t kPortInput = 1;
constexpr uint16_t kNoPort = 0xFFFF;

#pragma pack(push, 1)
struct TPortRecord
{
    uint16_t id;              // port id, unique in the device list (= its position there)
    uint16_t direction;       // kPortOutput or kPortInput
    int32_t handle;           // the engine's device handle while open, 0 while closed
    uint16_t channelMask;     // bit 15 channel 1 ... bit 0 channel 16
    char name[kPortNameSize]; // the device's name, zero-terminated
};
#pragma pack(pop)
static_assert(sizeof(TPortRecord) == 42);
