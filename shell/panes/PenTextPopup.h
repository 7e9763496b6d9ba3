#pragma once
// CPenTextPopup: a picker of the Graphics popup whose cells are texts, string textBase + n in
// cell n (fill: "Transparent", "Opaque"; arrow heads: "Plain Line" ... "Arrow at Both Ends").
#include "shell/panes/PenPopup.h"

class CPenTextPopup : public CPenPopup
{
public:
    void SetTextBase(int32_t textBase) { m_textBase = textBase; }
    void GetCellText(int16_t cell, std::string& text) override;
    void DrawCell(int16_t cell, const RECT& rect) override;

private:
    int32_t m_textBase = 0;
};
