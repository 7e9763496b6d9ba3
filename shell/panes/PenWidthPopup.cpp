/*
 * Draws a thickness cell as a caption for cells 0 to 3 and as a line of real width from cell 4 on.
 */
#include "shell/panes/PenWidthPopup.h"

#include "notation/Artist.h"
#include "notation/DrawingState.h"
#include "notation/FontChoices.h"

void CPenWidthPopup::DrawCell(int16_t cell, const RECT& rect)
{
    CArtist* artist = gCurrentArtist;
    if (!artist)
        return;
    const int middle = (rect.top + rect.bottom) / 2;
    const int centre = (rect.left + rect.right) / 2;
    if (cell <= 3) {
        static const char* const kTexts[] = {"None", ".25", ".50", ".75"};
        artist->PushFont();
        artist->SetFontSpec(gUIFont);
        artist->SetBackgroundMode(TRANSPARENT);
        // "None" stands alone; the fractions get a short dash at either side.
        if (cell > 0) {
            artist->DrawLine(rect.left + 2, middle, rect.left + 5, middle);
            artist->DrawLine(rect.right - 6, middle, rect.right - 3, middle);
        }
        artist->DrawTextCentered(centre, rect.bottom - 4, kTexts[cell]);
        artist->PopFont();
        return;
    }
    // One pixel a point; the thicker lines are raised to stay centred.
    const int width = cell - 3;
    const int raise = cell >= 6 ? (cell - 4) / 2 : 0;
    artist->DrawLineWidth(rect.left + 2, middle - raise, rect.right - 3, middle - raise, width);
}
