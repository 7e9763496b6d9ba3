/*
 * Makes a cell's text from string m_textBase + cell, so base 100 and cell 2 give string 102, and
 * draws it at the cell's lower left between PushFont and PopFont.
 */
#include "shell/panes/PenTextPopup.h"

#include "foundation/Strings.h"
#include "notation/Artist.h"
#include "notation/DrawingState.h"

void CPenTextPopup::GetCellText(int16_t cell, std::string& text)
{
    text = GetResString(int(m_textBase + cell));
}

void CPenTextPopup::DrawCell(int16_t cell, const RECT& rect)
{
    CArtist* artist = gCurrentArtist;
    if (!artist)
        return;
    std::string text;
    GetCellText(cell, text);
    artist->PushFont();
    artist->SetFontSpec(m_font);
    artist->SetBackgroundMode(TRANSPARENT);
    artist->DrawText(rect.left + 2, rect.bottom - 4, text.c_str());
    artist->PopFont();
}
