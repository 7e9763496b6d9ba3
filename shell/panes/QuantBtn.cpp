/*
 * Draws a "Q" over the base button's image and, on a click, runs the quantize menu just below.
 */
#include "shell/panes/QuantBtn.h"

#include "editing/AppHost.h"
#include "notation/Artist.h"
#include "notation/DrawingState.h"
#include "resources/CommandIds.h"
#include "shell/controls/Popup.h"
#include "editing/Preferences.h"

namespace {

} // namespace

void CQuantBtn::DrawImage()
{
    CPaneBtn::DrawImage();
    CArtist* artist = gCurrentArtist;
    if (!artist)
        return;
    artist->PushFont();
    artist->SetUIFont();
    artist->SetBackgroundMode(TRANSPARENT);
    artist->DrawText(2, 12, "Q");
    artist->PopFont();
}

void CQuantBtn::OnClick(int, int)
{
    const QPoint at = ClientToScreen(QPoint(0, 22));
    // The menu works on a copy, so a cancelled choice leaves the preference alone.
    int16_t value = gPreferences.quantizeGrid;
    if (!RunQuantizeMenu(at.x(), at.y(), value))
        return;
    // Stored before the command goes out, so its handler reads the new grid.
    gPreferences.quantizeGrid = value;
    GetAppHost().OnAppCommand(kCmdQuantizeChanged);
}
