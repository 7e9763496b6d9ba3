#pragma once
// Nudges the selected items one step (the arrow keys with a selection, 1530-1533: left, right,
// up, down) and keeps stepping every sixth of a second while the arrow stays held. Vertical steps
// take whole tie chains along. The undo copy is taken once, before the first step.
#include "editing/Cruise.h"
#include "resources/CommandIds.h"

#include <cstdint>

class CNudgeTask : public CCruise
{
public:
    static constexpr int16_t kStepTicks = 10; // 1/60 s

    static CNudgeTask* Create(CZinDoc& document, int command);

    void ForEachTrack() override;
    void DoItem() override;
    void EndVoice() override;

private:
    // After a vertical nudge: takes off the ties of the block's track-bars whose two heads no
    // longer share a pitch.
    void DropTiesJoiningTwoPitches();

    uint8_t m_active = 0;
};
