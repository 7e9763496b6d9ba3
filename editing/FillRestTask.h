#pragma once
// Fill in Rests (34011): the voices of the cursor's track in the cursor's bar completed with
// rests. Only the voices shown (every voice, or only the current one) that hold notes are filled;
// a bar without notes counts as one note in voice 0, so an empty bar gets rests in voice 0 only,
// across the whole bar when it holds no rest either.
#include "editing/Cruise.h"

class CFillRestTask : public CCruise
{
public:
    static constexpr int kCommand = 34011;

    static CFillRestTask* Create(CZinDoc& document);

    void Do() override;
};
