#pragma once
// CGuitarTools: the Guitar palette. Its buttons come in groups that publish one code each with
// the button's place in the group as entry mode: fingers 0-7 (230), strings 8-15 (231), bends,
// tremolo and vibrato 16-23 (232), barre and continuation 24-25 (233). Held for a moment, the
// Vibrato button offers the wavy lines to choose from (gVibratoVariant).
#include "shell/panes/ToolBox.h"

class CGuitarTools : public CToolBox
{
public:
    static constexpr int kVibratoButton = 23;
    // Ticks (1/60 s) the button must be held before the wavy lines are offered.
    static constexpr int kHoldTicks = 6;

    void OnButtonPress(int x, int y, UINT flags) override;
};
