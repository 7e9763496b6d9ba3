#pragma once
// Stems of the selected notes: "Hide Stem" (35503; a beam on the note goes), "Show Stem"
// (35505), "Set Stem Height" (35506, asked in the Set Stem Height dialog) and "Reset Stem
// Height" (35507). A note keeps its stem length as the difference from the normal 3.5 spaces;
// beams over changed stems are fitted again.
#include "editing/Cruise.h"

#include <cstdint>

// The stem length the Set Stem Height dialog last gave, in quarter spaces (14 is 3.5 spaces).
extern int16_t gStemHeight;

class CStemTask : public CCruise
{
public:
    static constexpr int kHideStem = 35503;
    static constexpr int kShowStem = 35505;
    static constexpr int kSetStemHeight = 35506;
    static constexpr int kResetStemHeight = 35507;
    static constexpr int16_t kNormalHeight = 14;

    static CStemTask* Create(CZinDoc& document, int command);

    bool Prepare() override;
    void DoItem() override;
    void EndVoice() override;
};
