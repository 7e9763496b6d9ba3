#pragma once
// "Add Full Pedal" and "Add Half Pedal": one pedal line per staff under the selected notes and
// rests of the walked voice, from the first to the last, on the staff step below the staff
// (kPedalLine); a full pedal's end is lowered into its release hook.
#include "editing/AddBendTask.h"

class CAddPedalTask : public CAddBendTask
{
public:
    static constexpr int kFullPedal = 4310;
    static constexpr int kHalfPedal = 4311;
    static constexpr int16_t kPedalLine = -8;       // staff steps
    static constexpr int16_t kFullPedalDrop = -120; // layout units of the end

    static CAddPedalTask* Create(CZinDoc& document, int command);

    void CreateItem() override;
    void DoItem() override;
    void Finish() override;
};
