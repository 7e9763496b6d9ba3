/*
 * Paints the box where a score window's rulers meet and, on a click, flips the metric flag in the
 * shared preferences and clears its view's ruler marks.
 */
#include "shell/Corner.h"

#include "notation/Artist.h"
#include "notation/DrawingState.h"
#include "shell/ZinView.h"
#include "editing/Preferences.h"

void CCorner::Draw(const RECT&)
{
    CArtist* artist = gCurrentArtist;
    if (!artist)
        return;
    artist->FillRectIndex(GetLocalRect(), kColorSilver);
    artist->DrawLine(0, 0, 16, 0);
    artist->DrawLine(0, 0, 0, 16);
}

void CCorner::OnClick(int, int, UINT)
{
    gPreferences.metricUnits = gPreferences.metricUnits ? 0 : 1;
    if (m_view)
        m_view->ClearRulerMarks();
}
