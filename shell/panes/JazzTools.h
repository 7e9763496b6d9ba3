#pragma once
// CJazzTools: the Jazz palette; its marks publish the codes 70-81. Held for a moment, the buttons
// drawn with a wavy line (2 rip, 5 spill, 11 shake) offer the wavy lines to choose from
// (gJazzVariant).
#include "shell/panes/ToolBox.h"

class CJazzTools : public CToolBox
{
public:
    // Ticks (1/60 s) a wavy-line button must be held before the wavy lines are offered.
    static constexpr int kHoldTicks = 6;

    static bool HasWavyLine(int index) { return index == 2 || index == 5 || index == 11; }
    void OnButtonPress(int x, int y, UINT flags) override;
};
