#pragma once
// Beams the selected notes and rests anew: "Based on Meter" (35200) beams each voice of each bar
// by its beat groups; "Manually" (35201) and the tremolos of eighths to sixty-fourths
// (35202-35205) make one run of what is selected in each track and voice, over all its bars. Their
// old beams go, except a fixed group whose inner notes only are beamed again.
#include "editing/Cruise.h"
#include "resources/CommandIds.h"

class CTrkBar;

// Whether two notes or rests of a voice that sound at different times stand at one position (a
// bar that was never spaced, as some imported files leave them, or performed notes made notes):
// a beam, which spans positions, cannot tell them apart.
bool SharesPositions(CTrkBar& trkBar);

class CAddBeamTask : public CCruise
{
public:
    static CAddBeamTask* Create(CZinDoc& document, int command);

    void Init(CZinDoc* document, int32_t nameId, int32_t value) override;
    void ForEachTrack() override;
    void DoItem() override;
    void EndVoice() override;

private:
    // Spaces again each bar of the block in which notes of a voice that sound at different times
    // stand at one position: the new beams are laid between the notes' own positions.
    void SpaceCrowdedBars();
};
