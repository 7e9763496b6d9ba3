#pragma once
// The dynamics palette's tool for hairpins (buttons 14 "Crescendo" and 15 "Double hairpin" draw
// wedges, 16 "Crescendo" and 17 "Decrescendo" the written "cresc." / "decresc."): the hairpin
// stretches from the press point to the pointer, locked to its first direction, and plays by
// velocity over four levels. One drawn from right to left becomes a decrescendo, its start left of
// its end and its levels falling. Ctrl and Alt copy it below as the dynamic tool does.
#include "editing/tools/DynamicTool.h"

class CCrescTool : public CDynamicTool
{
public:
    void CreateItem() override;
    CBarItem* CommitItem() override;
};
