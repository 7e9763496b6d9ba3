/*
 * Draws the numbers of a value scale and keeps it in step with a partner view. The partner
 * supplies the maximum, the event type and the conversion between values and pixels; this pane
 * holds its own top value and size. BindToFrame has to find the partner before drawing or
 * scrolling has an effect. Scrolling asks the partner for the new top value, then repaints and
 * moves the shared scroll bar.
 */
#include "shell/graphic/ControllerLabelView.h"

#include "editing/LaneValues.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/SysColor.h"
#include "platform/ui/UiDefs.h"
#include "shell/SplitterWndEx.h"
#include "shell/graphic/ControllerView.h"
#include "shell/graphic/PianoRollViewFrame.h"

#include <QScrollBar>

#include <algorithm>
#include <string>

namespace {

constexpr int kNoScrollCode = 0xFF;
constexpr int kLastScrollCode = 7;
// How a label sits on its y.
constexpr int kLabelCentred = 0;
constexpr int kLabelTop = 1;
constexpr int kLabelBottom = 2;

} // namespace

void CControllerLabelView::BindToFrame()
{
    CPianoRollViewFrame* frame = GetViewFrame();
    m_partner = frame ? frame->GetControllerView() : nullptr;
    if (m_partner)
        m_topValue = m_partner->GetMaxValue();
}

void CControllerLabelView::SetTopValue(int value)
{
    m_topValue = value;
    UpdateVScrollBar();
    Invalidate();
}

bool CControllerLabelView::OnEraseBkgnd(CDC* dc)
{
    const QRect client = GetClientRect();
    dc->FillSolidRect(RECT{0, 0, client.width(), client.height()}, GetSysColor(COLOR_BTNFACE));
    return true;
}

void CControllerLabelView::OnSize(int cx, int cy)
{
    CSplitterView::OnSize(cx, cy);
    m_width = cx;
    m_height = cy;
    UpdateVScrollBar();
}

void CControllerLabelView::DrawLabel(CDC& dc, int number, int y, int alignment)
{
    // The trailing space is measured with the number and leaves a gap at the pane's right edge.
    const std::string text = std::to_string(number) + " ";
    const SIZE size = dc.GetTextExtent(text.c_str(), int(text.size()));
    if (alignment == kLabelCentred)
        y -= size.cy / 2;
    else if (alignment == kLabelBottom)
        y -= size.cy;
    dc.TextOut(m_width - size.cx, y, text);
}

void CControllerLabelView::OnDraw(CDC* dc)
{
    if (!m_partner || !dc)
        return;
    dc->SetBkColor(GetSysColor(COLOR_BTNFACE));
    dc->SetTextColor(GetSysColor(COLOR_BTNTEXT));
    dc->SetTextAlign(TA_LEFT | TA_TOP);
    CFont* font = CPianoRollViewFrame::GetNormalFont();
    CFont* old = font ? dc->SelectObject(font) : nullptr;
    const bool wheel = m_partner->GetEventType() == CLaneValues::kWheel;
    // Wheel values are stored from 0 but labelled around a centre: 8192 reads 0 and 4096 reads
    // -4096.
    const int shift = wheel ? 8192 : 0;
    const int maxValue = m_partner->GetMaxValue();
    const int step = m_partner->IsTempoLane() ? (maxValue + 1) / 10 : (maxValue + 1) / 4;
    auto y = [this](int v) { return m_partner->ValueToPixels(m_topValue - v); };
    // With a maximum of 127 the step is 32 and this loop labels 32, 64 and 96. The two ends are
    // drawn separately, below and above their lines, so that their text is not cut in half at the
    // pane's edges.
    for (int v = step; v < maxValue; v += step)
        DrawLabel(*dc, v - shift, y(v), kLabelCentred);
    DrawLabel(*dc, wheel ? 8191 : maxValue, y(maxValue), kLabelTop);
    DrawLabel(*dc, -shift, y(0), kLabelBottom);
    if (old)
        dc->SelectObject(old);
}

bool CControllerLabelView::OnScroll(UINT scrollCode, int pos, bool doScroll)
{
    const int code = int((scrollCode >> 8) & 0xFF);
    // The vertical code is the second byte; horizontal scrolling leaves this pane alone.
    if (!m_partner || code == kNoScrollCode || code > kLastScrollCode)
        return false;
    const int top = m_partner->ScrolledTopValue(code, pos, m_topValue, m_height);
    if (top == m_topValue)
        return false;
    // With doScroll false the call just reports whether the position would change.
    if (doScroll) {
        m_topValue = top;
        Invalidate();
        UpdateWindow();
        UpdateVScrollBar();
    }
    return true;
}

void CControllerLabelView::UpdateVScrollBar()
{
    CPianoRollViewFrame* frame = GetViewFrame();
    CSplitterWndEx* splitter = frame ? frame->GetSplitter() : nullptr;
    QScrollBar* bar =
        splitter ? splitter->GetScrollBar(UINT(CControllerView::kLaneScrollBarId)) : nullptr;
    if (!bar || !m_partner)
        return;
    const int page = std::max(1, m_partner->PixelsToValue(m_height));
    const int maxValue = m_partner->GetMaxValue();
    bar->setPageStep(page);
    bar->setRange(0, std::max(0, maxValue - page + 1));
    // The bar counts downward from the maximum: with a maximum of 127, top value 100 is position
    // 27.
    bar->setValue(maxValue - m_topValue);
}
