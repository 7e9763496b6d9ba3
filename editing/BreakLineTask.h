#pragma once
// Break Barline (4300): the barlines of the current track's staff no longer join the next staff,
// in every system of the score.
#include "editing/Cruise.h"
#include "resources/CommandIds.h"

class CBreakLineTask : public CCruise
{
public:
    static CBreakLineTask* Create(CZinDoc& document);

    void Do() override;
};
