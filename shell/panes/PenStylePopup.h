#pragma once
// CPenStylePopup: the line-style picker of the Graphics popup: solid, dashed and dotted lines.
#include "shell/panes/PenPopup.h"

class CPenStylePopup : public CPenPopup
{
public:
    void DrawCell(int16_t cell, const RECT& rect) override;
};
