#pragma once
// "Add Dot" (4004): one more augmentation dot on every selected note and rest, three dots
// wrapping back to none. A dotted note plays its new length; each voice that changed is retimed,
// beamed again (with automatic beaming on) and given its accidentals anew. Dots that would run a
// voice on past the latest time a bar holds are refused, and the score stays as it was.
#include "editing/Cruise.h"
#include "resources/CommandIds.h"

class CAddDotTask : public CCruise
{
public:
    static CAddDotTask* Create(CZinDoc& document);

    void DoItem() override;
    void EndVoice() override;
};
