#pragma once
// CGraphicMenu: the Graphics palette as a popup. Resting the pointer on one of the pen cells
// (6-9) opens that pen's picker beside the cell; releasing the button in the picker chooses the
// pen cell with the picker's cell as its choice (penChoice), anywhere else chooses nothing in it.
#include "shell/panes/ToolPopup.h"

class CGraphicMenu : public CToolPopup
{
public:
    int16_t GetPenChoice() const { return m_penChoice; }
    int OnHover(int16_t cell) override;

private:
    int16_t m_penChoice = -1;
};
