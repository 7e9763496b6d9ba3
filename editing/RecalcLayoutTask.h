#pragma once
// "Recalc Layout": the whole score's systems and pages are laid out again from its bars, as one
// undoable change.
#include "editing/Cruise.h"

class CRecalcLayoutTask : public CCruise
{
public:
    static constexpr int kRecalcLayout = 33011;

    static CRecalcLayoutTask* Create(CZinDoc& document, int command);

    void Do() override;
};
