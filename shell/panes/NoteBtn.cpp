/*
 * Paints the chosen picture and lays the tuplet number, grace slash and dots over it, reading
 * these three straight from the note-entry globals; the picture index is the button's own.
 */
#include "shell/panes/NoteBtn.h"

#include "editing/ToolState.h"
#include "notation/Artist.h"
#include "notation/DrawingState.h"

#include <QWidget>

#include <algorithm>

namespace {

constexpr int kNumberStrip = 1500; // image n shows the number n
constexpr int kLargestNumber = 25;
constexpr int kTransparent = 13; // DrawToolImage: light grey left out

} // namespace

void CNoteBtn::DrawImage()
{
    CArtist* artist = gCurrentArtist;
    if (!artist)
        return;
    const RECT client =
        GetWidget() ? RECT{0, 0, GetWidget()->width(), GetWidget()->height()} : RECT{0, 0, 25, 23};
    artist->FillRectIndex(client, kColorButtonFace);
    const bool tuplet = gTupletRatio.numerator != 0;
    const int x = gDotCount != 0 || tuplet ? 2 : 3;
    artist->DrawToolImage(x, 3, m_bitmapId, m_imageIndex, kTransparent);
    // A numerator of 30 shows as 25, the largest number asked of the strip.
    if (tuplet)
        artist->DrawToolImage(10, -1, kNumberStrip,
                              std::min<int>(gTupletRatio.numerator, kLargestNumber), kTransparent);
    if (gEntryMode == kEntryModeNote || gEntryMode == kEntryModeRest) {
        if (gGraceNote)
            artist->DrawLine(7, 12, 19, 6);
        // Three dots stand at x 13, 16 and 19.
        for (int dot = 0; dot < gDotCount; ++dot)
            artist->DrawSmallMark(13 + 3 * dot, 22);
    }
}
