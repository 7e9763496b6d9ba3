#pragma once
// CNoteBtn: the main tool bar's Notes button. It shows the whole note-entry state: the chosen
// note, rest or accidental (one pixel further left when dots or a tuplet are set), the tuplet's
// number small at the top right, a slash for grace notes and one small mark per dot.
#include "shell/panes/ToolBtn.h"

class CNoteBtn : public CToolBtn
{
public:
    void DrawImage() override;
};
