/*
 * Draws a button with a centred text label and, for a button that opens a menu, a drop-down arrow
 * at its right edge; setting a new label repaints the button.
 */
#include "shell/panes/MenuBtn.h"

#include "notation/Artist.h"
#include "notation/DrawingState.h"

bool CMenuBtn::Create(CWnd* parent, const QRect& rect, uint32_t commandId, bool dropArrow)
{
    m_label.clear();
    m_dropArrow = dropArrow ? 1 : 0;
    return CCmdBtn::Create(parent, rect, commandId, 0, 16, 16);
}

void CMenuBtn::SetLabel(const char* text)
{
    m_label = text ? text : "";
    Repaint();
}

void CMenuBtn::DrawImage()
{
    CArtist* artist = gCurrentArtist;
    if (!artist)
        return;
    RECT area = GetLocalRect();
    area.left += 2;
    area.top += 2;
    area.right -= 2;
    area.bottom -= 2;
    artist->FillRectIndex(area, kColorButtonFace);
    const int shift = m_pressed ? 1 : 0;
    artist->PushFont();
    artist->SetUIFont();
    RECT text = GetLocalRect();
    // The arrow takes 16 pixels off the text area, so the label of a button 100 pixels wide
    // centres at 42, not 50.
    if (m_dropArrow) {
        artist->DrawToolImage(text.right - 17 + shift, 3 + shift, kArrowBitmap, kArrowImage, 13);
        text.right -= 16;
    }
    artist->SetBackgroundMode(TRANSPARENT);
    artist->DrawTextCentered((text.left + text.right) / 2 + shift,
                             (text.top + text.bottom) / 2 + 5 + shift, m_label.c_str());
    artist->PopFont();
}
