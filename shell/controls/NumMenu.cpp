/*
 * Builds cell texts; with the none cell, cell 1 shows the first number.
 */
#include "shell/controls/NumMenu.h"

void CNumMenu::GetCellText(int16_t cell, std::string& text)
{
    if (m_withNone && cell == 0)
        text = "-";
    else
        text = std::to_string(m_first + cell - (m_withNone ? 1 : 0));
}
