#pragma once
// A piano pedal line (kind 35): a full pedal (a bracket from the start to the end) or a half pedal
// with release notches at its segment points. It keeps the bend's record; its segments are the
// notches.
#include "notation/Bend.h"

#include <cstdint>

// Pedal types.
constexpr uint8_t kPedalFull = 0; // "Pedal"
constexpr uint8_t kPedalHalf = 1; // "Half Pedal"

class CPedal : public CBend
{
public:
    static constexpr uint8_t kKind = 35;

    // Removes notch n (1 to the segment count; the later ones move down), and sets the deleted
    // bit exactly when no notch is left; an n outside that range deletes the pedal.
    void RemovePoint(int n);
};
