/*
 * Places and paints harp pedal marks, and finds the pedal at a given x. Paint takes its position
 * from GetOrigin and its unit from GetSpacing, both of which read gScoreContext, so the context
 * must be set beforehand. PedalX and PedalAt describe the same diagram layout and have to be
 * changed together.
 */
#include "notation/HarpPed.h"

#include "model/Bar.h"
#include "model/ScoreContext.h"
#include "model/Staff.h"
#include "notation/Artist.h"
#include "notation/DrawingState.h"
#include "notation/FontChoices.h"
#include "notation/StaffUnits.h"

#include <string>

// A size of 0 counts as full size. The division truncates: spacing 6 at 75 percent gives 4.
int CHarpPed::GetSpacing() const
{
    const int s = gScoreContext.staff ? gScoreContext.staff->GetLineSpacing() : 6;
    const uint8_t percent = Rec().item.item.sizePercent;
    return percent != 0 ? s * percent / 100 : s;
}

POINT CHarpPed::GetOrigin() const
{
    const CBar* bar = gScoreContext.bar;
    const CStaff* staff = gScoreContext.staff;
    const THarpPedRec& rec = Rec();
    const int x = bar ? bar->PosToXOffset(rec.item.position, rec.x) : StaffUnits(*this, rec.x);
    const int y = staff ? staff->OffsetToY(rec.y) : StaffUnits(*this, rec.y);
    return POINT{x, y};
}

// With x 0 and spacing 6, pedal 2 starts at 15 and pedal 3 at 27, leaving room for the divider at
// 23.
int CHarpPed::PedalX(int x, int spacing, int i)
{
    return x + spacing / 2 + i * spacing + (i >= 3 ? spacing : 0);
}

// Pedal 3 takes in the gap at the divider: with x 0 and spacing 6 it covers 18 to 29. A pointer
// left of the diagram gives pedal 0, not -1.
int CHarpPed::PedalAt(int x, int spacing, int pointerX)
{
    static const int kBoundaries[kPedals] = {1, 2, 3, 5, 6, 7, 8};
    for (int i = 0; i < kPedals; ++i)
        if (x + kBoundaries[i] * spacing > pointerX)
            return i;
    return -1;
}

void CHarpPed::Paint()
{
    CArtist* artist = gCurrentArtist;
    if (!artist)
        return;
    const THarpPedRec& rec = Rec();
    const POINT origin = GetOrigin();
    const int s = GetSpacing();
    const int h = s / 2;
    int x = origin.x;
    int y = origin.y;

    if (rec.display == kHarpDiagram) {
        artist->SetLineWidth(ScaleSize(10));
        artist->DrawLine(x, y, x + 8 * s + h / 2, y);
        const int divider = x + 4 * s - h / 2;
        artist->DrawLine(divider, y - 3 * h, divider, y + 3 * h);
        artist->SetLineWidth(20);
        const int w = ScaleSize(2);
        for (int i = 0; i < kPedals; ++i) {
            const int left = PedalX(x, s, i);
            const int state = rec.states[i];
            // Y grows downward, so flat is the highest bar and sharp the lowest.
            const int top = state < 0 ? y - 3 * h : state == 0 ? y - h : y + h;
            RECT bar{left, top, left + w + 1, top + s + 1};
            if (gPrinting)
                bar.top -= 1;
            artist->FillRectIndex(bar, kColorBlack);
        }
        return;
    }

    artist->PushFont();
    const int letterSize = ScaleSize(14);
    const int signSize = ScaleSize(16);
    artist->SetFont(gTextFont.font, letterSize, kFontStyleBold);
    // One fixed step, half as wide again as a "D", keeps the columns even whatever the letter
    // widths.
    const int step = artist->GetTextExtent("D").cx * 3 / 2;
    if (rec.display == kHarpLettersTwoRows)
        y -= h;
    const int rowStart = x;
    for (int i = 0; i < kPedals; ++i) {
        // Skipping before x advances closes the gap, so marked pedals stand side by side.
        if (rec.display == kHarpMarkedLetters && (rec.marked & (1 << i)) == 0)
            continue;
        if (rec.display == kHarpLettersTwoRows && i == 3) {
            x = rowStart;
            y += 2 * s;
        }
        const char letter[2] = {kLetters[i], 0};
        // Set again for each pedal, because the accidental below switches to the music font.
        artist->SetFont(gTextFont.font, letterSize, kFontStyleBold);
        artist->DrawText(x, y, letter);
        const int after = x + artist->GetTextExtent(letter).cx;
        const int state = rec.states[i];
        artist->SetMusicFont(signSize);
        const int raise = s - ScaleSize(1) + (state < 0 ? h : 0);
        artist->DrawGlyph(after, y - raise,
                          state < 0    ? kFlatGlyph
                          : state == 0 ? kNaturalGlyph
                                       : kSharpGlyph);
        x += step;
    }
    artist->PopFont();
}
