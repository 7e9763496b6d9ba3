#pragma once
// The header strip of the diagnostics window: the three widths of the current document's cursor bar
// (drawn, asked for on its system, least) and the titles of the list's columns. Without a current
// document or cursor bar it shows the titles alone.
#include "shell/panes/Pane.h"

class CDebugHeader : public CPane
{
public:
    static constexpr int kHeight = 28; // pixels

    void Draw(const RECT& updateRect) override;
};
