#pragma once
// The "Respace Staves" settings: program-wide and kept from one use to the next; the dialog
// stores them and the task reads them.
#include <cstdint>

struct TRespaceSettings
{
    int16_t staffDistance = 0;  // 1/120 staff space (page units); 0 until first used
    int16_t systemDistance = 0; // 1/120 staff space
    int16_t groupDistance = 0;  // 1/120 staff space
    uint8_t avoidCollisions = 0;
    uint8_t fillPage = 0;
    uint8_t allRemaining = 0;
};
extern TRespaceSettings gRespaceSettings;
