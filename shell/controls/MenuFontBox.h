#pragma once
// CMenuFontBox: the menu box that lists the face names of the installed fonts (the program's
// font list); the chosen item is a font index.
#include "shell/controls/MenuBox.h"

class CMenuFontBox : public CMenuBox
{
public:
    // The list becomes one item per installed font; false when there is none or the items
    // cannot be made.
    bool Run(int x, int y, int16_t& item) override;
    void GetItemText(int16_t item, std::string& text) override;
};
