#pragma once
// CMidiBtn: the status bar's MIDI activity light: a picture of strip 122 (0 idle, 1 output,
// 2 input, 3 both) without an edge.
#include "shell/panes/PaneBtn.h"

class CMidiBtn : public CPaneBtn
{
public:
    void DrawEdge() override {}
};
