#pragma once
// "Modify Notes" (35001): changes the played duration, key velocity or release velocity of the
// selected heads of notes and performed notes by one operation (set, scale, add, upper or lower
// limit, or legato: each head lasting up to the next note) with the amount the Modify Notes
// dialog gives. Durations are worked in whole ticks and never fall below 1; velocities stay
// within 1-127. The selection stays.
#include "editing/Cruise.h"
#include "resources/CommandIds.h"

#include <cstdint>

class CModifyTask : public CCruise
{
public:
    static CModifyTask* Create(CZinDoc& document);

    bool Prepare() override;
    void DoItem() override;

    // The operation on a number.
    static int64_t Apply(int operation, int64_t number, int32_t amount);

private:
    int16_t m_operation = 0;
    int16_t m_target = 0;
    int32_t m_amount = 0;
};
