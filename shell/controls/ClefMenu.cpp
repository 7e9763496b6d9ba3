/*
 * Draws the cells of the clef popup, each a short staff with its clef centred on the cell, and
 * decides which cells can be chosen.
 */
#include "shell/controls/ClefMenu.h"

#include "notation/Artist.h"
#include "notation/DrawingState.h"
#include "notation/PitchSpeller.h"

namespace {

constexpr int kStaffWidthGlyph = 61; // music-font character whose width the staff takes
// In binary 11111000000: five adjacent bits, one for each line.
constexpr int kStaffLineMask = 1984; // the five lines around the middle
constexpr int kStaffSpacing = 6;     // pixels between lines
constexpr int kStaffLineWidth = 20;
constexpr int kPixelsPerStep = 3; // half the line spacing

} // namespace

bool CClefMenu::IsCellEnabled(int16_t cell)
{
    return m_allowAll != 0 || cell < kFirstPercussionClef || cell > kTablatureClef;
}

void CClefMenu::DrawCell(int16_t cell, const RECT& rect)
{
    CArtist* artist = gCurrentArtist;
    if (!artist || cell < 0)
        return;
    // Saved and restored so that the popup's font does not leak into later drawing.
    artist->PushFont();
    artist->SetFontSpec(m_font);
    const int width = artist->GetCharWidth(kStaffWidthGlyph);
    const int left = rect.left + (m_cellWidth - width) / 2;
    const int middle = rect.top + m_cellHeight / 2;
    artist->DrawStaffLines(left, middle, left + width, kStaffLineMask, kStaffSpacing,
                           kStaffLineWidth);
    // Screen y grows downwards, so a positive step raises the clef: step 2 moves it up 6 pixels,
    // one line spacing.
    artist->DrawGlyph(left + 4, middle - kPixelsPerStep * CPitchSpeller::GetClefGlyphStep(cell),
                      CPitchSpeller::GetClefGlyph(cell));
    artist->PopFont();
}
