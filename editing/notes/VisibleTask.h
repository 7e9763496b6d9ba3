#pragma once
// "Make Invisible" (32873) and "Make Visible" (32874) on the selected notes (head by head: a note
// is hidden once all its heads are), rests, beams, ties, expressions and tempo marks.
#include "editing/Cruise.h"
#include "resources/CommandIds.h"

class CVisibleTask : public CCruise
{
public:
    static CVisibleTask* Create(CZinDoc& document, int command);

    void DoItem() override;
};
