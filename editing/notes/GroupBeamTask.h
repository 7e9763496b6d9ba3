#pragma once
// The keys "1" to "8" with beams selected (4120-4127): each selected beam, unless it is a fixed
// group, is divided into sub-groups of that many notes and built again.
#include "editing/Cruise.h"
#include "resources/CommandIds.h"

class CGroupBeamTask : public CCruise
{
public:
    static constexpr int kLastCommand = 4127;  // groups of 8

    static CGroupBeamTask* Create(CZinDoc& document, int command);

    void DoItem() override;
};
