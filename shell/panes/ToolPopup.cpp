/*
 * Sets up the palette's popup and lets a cell be chosen only while its palette button is enabled.
 */
#include "shell/panes/ToolPopup.h"

#include "shell/panes/ToolBox.h"

void CToolPopup::SetUpForPalette(CToolBox* palette)
{
    m_palette = palette;
    m_tearOffPoint = kNoTearOff;
    SetRowMajor(true);
    SetRaisedCells(true);
    SetTearOff(true);
}

bool CToolPopup::IsCellEnabled(int16_t cell)
{
    return m_palette && m_palette->IsButtonEnabled(cell);
}
