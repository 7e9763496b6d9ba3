#pragma once
// "Disable Playback" (32876) and "Enable Playback" (32877) on every selected item.
#include "editing/Cruise.h"

class CMuteTask : public CCruise
{
public:
    static constexpr int kDisable = 32876;
    static constexpr int kEnable = 32877;

    static CMuteTask* Create(CZinDoc& document, int command);

    void DoItem() override;
};
