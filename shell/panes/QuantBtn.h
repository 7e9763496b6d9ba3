#pragma once
// CQuantBtn: the main tool bar's quantize button. It shows the note value of the recording
// quantize grid with a "Q"; a click opens the quantize picker below it, and a chosen value
// becomes the grid (the button's picture follows; the current tool stays).
#include "shell/panes/ToolBtn.h"

class CQuantBtn : public CToolBtn
{
public:
    void DrawImage() override;
    void OnClick(int x, int y) override;
};
