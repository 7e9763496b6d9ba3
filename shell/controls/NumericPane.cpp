/*
 * Shows one number field as a sunken pane. Clicks and keys are passed to the field, and the field
 * draws itself by calling back into DrawField, so DrawField runs both inside Draw's paint and on
 * its own. The field holds the value, the range and the editing state; the pane reads them when
 * drawing and writes them directly in SetValue and SetRange.
 */
#include "shell/controls/NumericPane.h"

#include "notation/Artist.h"
#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "notation/FontChoices.h"
#include "shell/controls/PaneNumeric.h"

// Font -1 means no face has been set yet; DrawField then takes the face of gUIFont at drawing
// time.
TFontSpec CNumericPane::s_paneFont{-1, 9, 0, 0};

CNumericPane::CNumericPane() : m_field(std::make_unique<CPaneNumeric>(this)) {}

CNumericPane::~CNumericPane() = default;

bool CNumericPane::Create(CWnd* parent, const QRect& rect, int16_t value, int16_t min, int16_t max,
                          const char* minText)
{
    if (!CPane::Create(parent, nullptr, rect, kAlignStay, kAlignStay))
        return false;
    m_edgeStyle = kSunkenEdge;
    m_field->Create(value, min, max, rect, minText);
    // This must follow the field's Create, which resets every member. With h = 20 the offset is 20
    // - 5 - 1 = 14, which DrawField uses as a y counted from the top.
    const int h = rect.height();
    // A 9-pixel text centred vertically.
    m_field->m_baselineOffset = int16_t(h - (h - 9) / 2 - 1);
    return true;
}

void CNumericPane::Draw(const RECT& area)
{
    CArtist* artist = gCurrentArtist;
    if (!artist)
        return;
    m_painting = true;
    if (m_field->m_active)
        artist->FillRectIndex(area, kColorHighlight);
    else if (gCurrentDC)
        gCurrentDC->FillSolidRect(area, RGB(192, 192, 192));
    artist->DrawBevel(GetLocalRect(), true);
    DrawField();
    m_painting = false;
}

void CNumericPane::DrawField()
{
    CArtist* artist = gCurrentArtist;
    if (!artist || !GetWidget())
        return;
    // Inside its own paint the pane's context is current; otherwise (the field changed while
    // dragged or typed into, or by the idle update while another pane holds its context open
    // for a drag) the field draws in a context of its own, never in whichever one is current.
    std::unique_ptr<CDC> own;
    if (!m_painting) {
        own = GetClientDC();
        BeginDrawing(own.get());
    }
    const bool active = m_field->m_active;
    RECT inside = GetLocalRect();
    inside.left += 2;
    inside.top += 2;
    inside.right -= 2;
    inside.bottom -= 2;
    artist->PushFont();
    TFontSpec font = s_paneFont;
    if (font.font < 0)
        font.font = gUIFont.font;
    artist->SetFontSpec(font);
    artist->FillRectIndex(inside, active ? kColorHighlight : kColorButtonFace);
    artist->SetTextColorIndex(active ? kColorHighlightText : kColorButtonText);
    artist->SetBackgroundMode(TRANSPARENT);
    char text[32];
    FormatValue(text);
    const RECT local = GetLocalRect();
    const int width = artist->GetTextExtent(text).cx;
    artist->DrawText((local.right - local.left) / 2 - width / 2, m_field->m_baselineOffset, text);
    artist->SetTextColorIndex(kColorBlack);
    artist->PopFont();
    // The context was handed to BeginDrawing, so drawing ends before own releases it on return.
    if (own)
        EndDrawing();
    ShowDrawing();
}

void CNumericPane::OnClick(int, int, UINT)
{
    m_field->TrackDrag();
}

void CNumericPane::OnKey(int code, UINT flags)
{
    m_field->OnKey(int16_t(code), int16_t(flags));
}

int16_t CNumericPane::GetValue()
{
    return m_field->GetValue();
}

char* CNumericPane::FormatValue(char* buffer)
{
    return m_field->FormatValue(buffer);
}

void CNumericPane::SetValue(int16_t value)
{
    // Writing the member bypasses CPaneNumeric::SetValue, so OnValueChanged is not called and a
    // hook may call this without re-entering itself.
    m_field->m_value = value;
    DrawField();
}

void CNumericPane::SetRange(int16_t value, int16_t min, int16_t max)
{
    m_field->m_value = value;
    m_field->m_min = min;
    m_field->m_max = max;
    DrawField();
}
