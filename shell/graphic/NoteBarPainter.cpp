/*
 * Draws a note's rectangle in the shape chosen beforehand by the mode. Bars are drawn through the
 * artist's colour indexes, while the diamond goes straight to gCurrentDC with a brush of its own
 * and is skipped when there is no current device context.
 */
#include "shell/graphic/NoteBarPainter.h"

#include "notation/Artist.h"
#include "platform/gdi/Brush.h"
#include "notation/DrawingState.h"
#include "platform/gdi/DC.h"

#include <algorithm>

namespace {

int NoteBarClamp(int v)
{
    return std::clamp(v, -32768, 32767);
}

} // namespace

void TNoteBarPainter::Draw(CArtist& artist, int left, int top, int right, int bottom,
                           bool selected) const
{
    RECT rect{NoteBarClamp(left), NoteBarClamp(top), NoteBarClamp(right), NoteBarClamp(bottom)};
    const int color = selected ? kColorRed : kColorBlack;
    if (m_mode == kModeDiamond) {
        CDC* dc = gCurrentDC;
        if (!dc)
            return;
        const int midX = (rect.left + rect.right) / 2;
        const int midY = (rect.top + rect.bottom) / 2;
        const POINT corners[4] = {
            {midX, rect.top}, {rect.right, midY}, {midX, rect.bottom}, {rect.left, midY}};
        artist.SetColor(color);
        CBrush brush(artist.GetColorValue(color));
        CBrush* old = dc->SelectObject(&brush);
        dc->Polygon(corners, 4);
        // The old brush goes back before the local one is destroyed, as a selected brush must
        // outlive its selection.
        dc->SelectObject(old);
        artist.SetColor(kColorBlack);
        return;
    }
    // Plain mode ignores the selection and stays black.
    artist.FillRectIndex(rect, m_mode == kModePlain ? kColorBlack : color);
    artist.SetColor(kColorBlack);
    artist.DrawRectOutline(rect);
    // The bevel needs at least 6 pixels of height. From top 0 to bottom 6 the highlight is on row
    // 2 and the shadow on row 3; with bottom 5 both would fall on row 2.
    if (m_mode == kModeBar && rect.top + 5 < rect.bottom) {
        const RECT in{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
        artist.SetColor(kColorButtonHighlight);
        artist.DrawLine(in.left + 1, in.top + 1, in.right - 1, in.top + 1);
        artist.SetColor(kColorButtonShadow);
        artist.DrawLine(in.right - 2, in.top + 2, in.right - 2, in.bottom - 1);
        artist.DrawLine(in.left + 1, in.bottom - 2, in.right - 1, in.bottom - 2);
        artist.SetColor(kColorBlack);
    }
}
