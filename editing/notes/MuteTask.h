#pragma once
// "Disable Playback" (32876) and "Enable Playback" (32877) on every selected item.
#include "editing/Cruise.h"
#include "resources/CommandIds.h"

class CMuteTask : public CCruise
{
public:
    static CMuteTask* Create(CZinDoc& document, int command);

    void DoItem() override;
};
