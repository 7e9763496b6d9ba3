/*
 * Draws each pen style as a sample line: solid for cell 0, dashed for cell 1, dotted for any
 * other.
 */
#include "shell/panes/PenStylePopup.h"

#include "notation/Artist.h"
#include "notation/DrawingState.h"

#include <algorithm>

void CPenStylePopup::DrawCell(int16_t cell, const RECT& rect)
{
    CArtist* artist = gCurrentArtist;
    if (!artist)
        return;
    // A two-pixel line across the cell at mid-height.
    const int y = (rect.top + rect.bottom) / 2;
    const int left = rect.left + 2;
    const int right = rect.right - 2;
    if (cell == 0) {
        artist->DrawLineWidth(left, y, right, y, 2);
        return;
    }
    const int period = cell == 1 ? 7 : 4; // dashes 4 pixels long, or dots
    const int length = cell == 1 ? 4 : 2;
    // With left at 2, dashes run from 2 to 6, then 9 to 13; min cuts the last one at right.
    for (int x = left; x < right; x += period)
        artist->DrawLineWidth(x, y, std::min(x + length, right), y, 2);
}
