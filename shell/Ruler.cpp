/*
 * Paints a ruler strip with ticks and numbers that repeat for each page, and a movable mark on
 * top. Draw works out the page pitch and scroll offset, then one of two loops places the ticks
 * through DrawTick and DrawNumberAt. The mark is drawn by inversion, so Draw and SetMark must keep
 * m_mark in step with what is on screen.
 */
#include "shell/Ruler.h"

#include "model/ZinDoc.h"
#include "notation/Artist.h"
#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "shell/ScrollView32.h"
#include "editing/Preferences.h"

void CRuler::Draw(const RECT& u)
{
    CArtist* artist = gCurrentArtist;
    if (!artist)
        return;
    artist->FillRectIndex(u, kColorSilver);
    if (!m_document)
        return;
    artist->SetUIFont();
    if (m_horizontal)
        artist->DrawLine(0, 0, u.right, 0);
    else
        artist->DrawLine(0, 0, 0, u.bottom);
    const CPaperSetup& paper = m_document->GetZoomedPaper();
    // The distance from one page's start to the next, gap included.
    const int pitch = (m_horizontal ? paper.GetWidth() : paper.GetHeight()) + kPageGap;
    const POINT scroll = m_view ? m_view->GetScrollPosition() : POINT{0, 0};
    const int s = m_horizontal ? scroll.x : scroll.y;
    if (gPreferences.metricUnits)
        DrawCentimetres(u, pitch, s);
    else
        DrawInches(u, pitch, s);
    // The area was painted without the mark: it is inverted there again.
    if (m_mark != -1)
        InvertMarkLine(m_mark);
}

void CRuler::DrawTick(int p, int from)
{
    if (m_horizontal)
        gCurrentArtist->DrawLine(p, from, p, kThickness);
    else
        gCurrentArtist->DrawLine(from, p, kThickness, p);
}

void CRuler::DrawNumberAt(int p, int number)
{
    if (m_horizontal)
        gCurrentArtist->DrawNumber(p + 1, 11, int16_t(number));
    else
        gCurrentArtist->DrawNumberRight(12, p - 2, int16_t(number));
}

// Sixteenths of an inch: points rounded from i x 4.5, zoomed; the page ends where a tick would
// reach the next page's origin.
void CRuler::DrawInches(const RECT& u, int pitch, int s)
{
    const int end = m_horizontal ? u.right : u.bottom - 1;
    // Starts a little before the update area, since a number is drawn beside its tick and can
    // reach into it.
    const int start = (m_horizontal ? u.left : u.top) - 12;
    // With a pitch of 0 or less the inner loop would break at once and the origin would never
    // advance to the end.
    if (pitch <= 0)
        return;
    for (int origin = kPageGap;; origin += pitch) {
        for (int i = 0;; ++i) {
            // Adding 7 rather than 8 rounds halves down: i = 1 gives 79 / 16 = 4 points for 4.5,
            // and i = 16 gives exactly 72.
            const int g = m_document->Zoom((i * 72 + 7) / 16);
            if (g >= pitch)
                break;
            const int p = origin + g - s + 1;
            // Positions only grow, so the first one past the end finishes all pages.
            if (p >= end)
                return;
            if (p < start)
                continue;
            if (i % 16 == 0) {
                if (i > 0)
                    DrawNumberAt(p, i / 16);
                DrawTick(p, 2);
            } else if (i % 8 == 0) {
                DrawTick(p, 8);
            } else if (i % 4 == 0) {
                DrawTick(p, 10);
            } else if (i % 2 == 0) {
                DrawTick(p, 12);
            } else {
                DrawTick(p, 14);
            }
        }
    }
}

// Millimetres: points rounded from i x 72 / 25.4, zoomed. Below 100 percent only every fifth
// centimetre is numbered and single millimetres are left out.
void CRuler::DrawCentimetres(const RECT& u, int pitch, int s)
{
    const int end = m_horizontal ? u.right : u.bottom - 1;
    const int start = (m_horizontal ? u.left : u.top) - 10;
    const int z = m_document->Zoom(100);
    const bool small = z < 100;
    if (pitch <= 0)
        return;
    for (int origin = kPageGap;; origin += pitch) {
        for (int i = 0;; ++i) {
            // For i = 10 this is 7326 / 254 = 28 points; at 50 percent that becomes 14 pixels.
            const int g = z * ((i * 720 + 126) / 254) / 100;
            if (g >= pitch)
                break;
            const int p = origin + g - s + 1;
            if (p >= end)
                return;
            if (p < start)
                continue;
            // Below 100 percent, i = 50 gets the number 5, while i = 30 falls through to a shorter
            // tick.
            if (i % 10 == 0 && (!small || (i / 10) % 5 == 0)) {
                if (i > 0)
                    DrawNumberAt(p, i / 10);
                DrawTick(p, 2);
            } else if (i % 10 == 0) {
                DrawTick(p, 12);
            } else if (i % 5 == 0) {
                DrawTick(p, small ? 14 : 12);
            } else if (!small) {
                DrawTick(p, 14);
            }
        }
    }
}

void CRuler::InvertMarkLine(int32_t position)
{
    CArtist* artist = gCurrentArtist;
    artist->SetDrawMode(R2_NOT);
    if (m_horizontal)
        artist->DrawLine(position, 0, position, kThickness);
    else
        artist->DrawLine(0, position, kThickness, position);
    // Back to normal drawing, or later lines would invert too.
    artist->SetDrawMode(R2_COPYPEN);
}

void CRuler::SetMark(int32_t n)
{
    if (n == m_mark)
        return;
    // With nothing to draw on, the position is just stored and the next Draw shows it.
    if (!GetWidget() || !gCurrentArtist) {
        m_mark = n;
        return;
    }
    std::unique_ptr<CDC> dc = GetClientDC();
    BeginDrawing(dc.get());
    // The old line must be inverted at its old position before m_mark is overwritten, or it would
    // stay on screen.
    if (m_mark != -1)
        InvertMarkLine(m_mark);
    if (n != -1)
        InvertMarkLine(n);
    EndDrawing();
    m_mark = n;
    ShowDrawing();
}
