#pragma once
// CPenWidthPopup: the thickness picker of the Graphics popup: "None", the quarter, half and three
// quarter points, then lines of 1 to 8 points.
#include "shell/panes/PenPopup.h"

class CPenWidthPopup : public CPenPopup
{
public:
    void DrawCell(int16_t cell, const RECT& rect) override;
};
