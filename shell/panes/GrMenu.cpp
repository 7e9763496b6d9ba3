/*
 * A text base of 0 leaves the cells without text.
 */
#include "shell/panes/GrMenu.h"

#include "foundation/Strings.h"

void CGrMenu::GetCellText(int16_t cell, std::string& text)
{
    if (m_textBase == 0)
        text.clear();
    else
        text = GetResString(int(m_textBase + cell));
}
