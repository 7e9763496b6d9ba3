#pragma once
// CGrafTools: the Graphics palette. Buttons 0-5 are the shape tools; buttons 6-9 hold the pen of
// new graphics (line style, thickness, fill, arrow heads) and never become current: a press on
// one opens its picker below it, and a choice applies to the selection of the active document
// and becomes the default for new graphics (gPenStyle, gPenWidth, gPenFill, gPenArrows).
//
// Thickness cells: 0-3 are 0, 5, 10 and 15 twentieths of a point, cell n from 4 on (n - 3) points.
#include "shell/panes/ToolBox.h"

class CGrMenu;

class CGrafTools : public CToolBox
{
public:
    static constexpr int kStyleButton = 6;
    static constexpr int kWidthButton = 7;
    static constexpr int kFillButton = 8;
    static constexpr int kArrowsButton = 9;

    void OnButtonPress(int x, int y, UINT flags) override;
    std::unique_ptr<CToolPopup> MakePopup(int16_t& cell) override;

    // The picker of pen button 6-9 with its top left at the screen point.
    void ShowPenMenu(int x, int y, int button);
    // The picker ShowPenMenu tracks; null for another button.
    static std::unique_ptr<CGrMenu> MakePenMenu(int button);
    // Sends the pen command of the button's cell to the active document (none without one) and
    // keeps the choice as the pen of new graphics. A button or cell outside the pickers is
    // ignored.
    static void ApplyPenChoice(int button, int16_t cell);
    // The picker's cell of the pen of new graphics; its number of cells (0 for another button).
    static int16_t GetPenCell(int button);
    static int16_t GetPenCellCount(int button);
    // Thickness in 1/20 point of a thickness cell.
    static int16_t WidthOfCell(int16_t cell);
    // The first command of a pen button's picker (0 for another button).
    static UINT GetPenCommand(int button);

protected:
    void OnPopupChoice(CToolPopup& popup, int16_t cell) override;
};
