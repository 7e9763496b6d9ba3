/*
 * Draws the page-step buttons of the status bar and runs their press. OnClick holds the mouse
 * capture and loops by itself until the button is released or an end page is reached, pumping
 * events while it waits so that the new pages can be painted.
 */
#include "shell/panes/PageBtn.h"

#include "foundation/Ticks.h"
#include "model/Score.h"
#include "model/ZinDoc.h"
#include "notation/Artist.h"
#include "notation/DrawingContext.h"
#include "platform/gdi/DC.h"
#include "platform/ui/MouseState.h"

#include <utility>

void CPageBtn::DrawImage()
{
    CArtist* artist = gCurrentArtist;
    CDC* dc = gCurrentDC;
    QWidget* widget = GetWidget();
    if (!artist || !dc || !widget)
        return;
    artist->FillRectIndex(RECT{0, 0, widget->width(), widget->height()}, kColorButtonFace);
    if (IsEnabled()) {
        const int pressed = IsPressed() ? 1 : 0;
        DrawMasked(m_image, kImageX + pressed, kImageY + pressed);
        return;
    }
    // Disabled: light grey counts as white, and what is not white is the picture's ink, drawn
    // embossed: in the light edge colour a pixel down and right, then in the shadow colour.
    auto ink = [this](int col, int row) {
        const unsigned c = m_image.pixel(col, row) & 0xFFFFFF;
        return c != 0xFFFFFF && c != kMaskColor;
    };
    const COLORREF light = artist->GetColorValue(kColorButtonHighlight);
    const COLORREF shadow = artist->GetColorValue(kColorButtonShadow);
    // The light copy goes first, so the shadow copy, one pixel up and to the left, covers it where
    // the two overlap.
    for (const auto& [color, offset] : {std::pair{light, 1}, std::pair{shadow, 0}})
        for (int row = 0; row < m_image.height(); ++row)
            for (int col = 0; col < m_image.width(); ++col)
                if (ink(col, row))
                    dc->SetPixel(kImageX + col + offset, kImageY + row + offset, color);
}

void CPageBtn::OnClick(int, int)
{
    if (!m_document)
        return;
    SetCapture();
    SetDown();
    for (;;) {
        const int32_t started = GetTicks();
        // Page count and cursor are read afresh for each step, because events handled during the
        // wait can change them.
        const int last = int(m_document->GetScore().GetPageCount()) - 1;
        const int page = m_document->GetCursor().pageIndex + m_step;
        if (page >= 0 && page <= last)
            m_document->SetCurrentPage(page);
        // Reaching the first or last page ends the loop without waiting for the release.
        const int now = m_document->GetCursor().pageIndex;
        if (now <= 0 || now >= last)
            break;
        // The wait counts from before the page change, so a slow redraw uses up part of the 10
        // ticks.
        while (GetTicks() - started < kStepTicks)
            CMouseState::PumpFor(5);
        if (!CMouseState::IsMouseButtonDown())
            break;
    }
    SetUp();
    UpdateWindow();
    ReleaseCapture();
}
