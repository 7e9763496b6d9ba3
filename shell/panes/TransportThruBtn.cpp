/*
 * Puts a caption on a command button where a picture would be. SetText keeps the whole text, and
 * both DrawImage and GetShownText shorten a copy of it with the same font and margin, so the text
 * reported is the text drawn. Without a current artist nothing is drawn and GetShownText returns
 * the text uncut.
 */
#include "shell/panes/TransportThruBtn.h"

#include "notation/Artist.h"
#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "notation/FontChoices.h"

namespace {
constexpr int kTextMargin = 8; // pixels the text leaves free
constexpr int kThruTransparent = 13;
} // namespace

bool CTransportThruBtn::CreateText(CWnd* parent, const QRect& rect, uint32_t commandId)
{
    return CCmdBtn::Create(parent, rect, commandId, 0, 0, 0);
}

void CTransportThruBtn::SetText(const std::string& text, bool greyed)
{
    m_text = text;
    m_greyed = greyed;
    Repaint();
}

std::string CTransportThruBtn::GetShownText()
{
    std::string shown = m_text;
    if (!gCurrentArtist)
        return shown;
    std::unique_ptr<CDC> dc = GetDC();
    CDrawingScope scope(dc.get());
    gCurrentArtist->SetFontSpec(gUIFont);
    FitTextWidth(shown, GetWidth() - kTextMargin, true);
    return shown;
}

void CTransportThruBtn::DrawImage()
{
    if (!gCurrentArtist)
        return;
    CArtist& artist = *gCurrentArtist;
    const RECT client = GetLocalRect();
    const int shift = m_pressed ? 1 : 0;
    artist.PushFont();
    artist.SetFontSpec(gUIFont);
    artist.SetBackgroundMode(kThruTransparent);
    std::string shown = m_text;
    FitTextWidth(shown, client.right - client.left - kTextMargin, true);
    artist.SetTextColorIndex(m_greyed ? kColorGrayText : kColorBlack);
    // Half the margin lies left of the text: a 60-pixel button draws from 4 and leaves 52 for
    // text.
    artist.DrawText(client.left + kTextMargin / 2 + shift, client.bottom - 5 + shift,
                    shown.c_str());
    artist.SetTextColorIndex(kColorBlack);
    artist.PopFont();
}
