#pragma once
// CNumMenu: the number picker's popup: its cells show first, first + 1, ... in decimal, after a
// cell "-" (no number) when withNone is set.
#include "shell/controls/Popup.h"

class CNumMenu : public CPopup
{
public:
    void SetNumbers(int16_t first, bool withNone)
    {
        m_first = first;
        m_withNone = withNone;
    }
    void GetCellText(int16_t cell, std::string& text) override;

private:
    bool m_withNone = false;
    int16_t m_first = 0;
};
