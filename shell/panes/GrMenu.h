#pragma once
// CGrMenu: a pen picker opened from the floating Graphics palette: one column of cells showing
// the pictures of a bitmap strip (line styles, thicknesses) or, with a text base, string
// textBase + n in cell n (fill, arrow heads).
#include "shell/controls/Popup.h"

class CGrMenu : public CPopup
{
public:
    void SetTextBase(int32_t textBase) { m_textBase = textBase; }
    void GetCellText(int16_t cell, std::string& text) override;

private:
    int32_t m_textBase = 0;
};
