#pragma once
// CExpMenu: the Expressions palette as a popup. Its cells between the two scroll cells show the
// expression library's names from the palette's scroll offset on; holding the pointer on a scroll
// cell moves the offset one entry at a time. A scroll cell is enabled only while it can scroll.
#include "shell/panes/ToolPopup.h"

class CExpMenu : public CToolPopup
{
public:
    // Ticks (1/60 s) between two steps while the pointer rests on a scroll cell.
    static constexpr int kStepTicks = 10;

    void DrawCell(int16_t cell, const RECT& rect) override;
    bool IsCellEnabled(int16_t cell) override;
    int OnHover(int16_t cell) override;
};
