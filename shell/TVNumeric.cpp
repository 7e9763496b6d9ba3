/*
 * Ties a number field to one cell of the track list. Opening stores the cell and its starting
 * value, drawing borrows the list's device context when the list is not painting itself, and
 * closing sends the value back to the list.
 */
#include "shell/TVNumeric.h"

#include "notation/Artist.h"
#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "platform/gdi/DC.h"
#include "shell/TrackView.h"

#include <QWidget>

namespace {
constexpr int kTransparent = 13; // CArtist::SetBackgroundMode
} // namespace

void CTVNumeric::Open(CTrackView* view, int16_t track, int16_t voice)
{
    m_view = view;
    m_track = track;
    m_voice = voice;
    // Taken from m_value as it stands, so the value must be set before the field is opened.
    m_startValue = m_value;
    m_open = true;
}

void CTVNumeric::Draw()
{
    // Inside the list's own painting the context is prepared already.
    if (!m_view || !m_view->GetWidget() || m_view->IsPainting()) {
        CNumeric::Draw();
        return;
    }
    std::unique_ptr<CDC> dc = m_view->GetDC();
    m_view->OnPrepareDC(dc.get(), nullptr);
    const POINT origin = m_view->GetScrollPosition();
    dc->SetWindowOrg(origin.x, origin.y);
    BeginDrawing(dc.get());
    if (gCurrentArtist)
        gCurrentArtist->SetBackgroundMode(kTransparent);
    CNumeric::Draw();
    EndDrawing();
    m_view->GetWidget()->update();
}

void CTVNumeric::Close()
{
    // The flag is copied and cleared before the base class closes, so a Close arriving during or
    // after that call commits nothing.
    const bool commit = m_open;
    m_open = false;
    CNumeric::Close();
    if (commit && m_view)
        m_view->CommitEdit(m_track, m_voice, GetValue());
}
