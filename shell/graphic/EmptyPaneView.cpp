#include "shell/graphic/EmptyPaneView.h"

#include "platform/gdi/DC.h"
#include "platform/gdi/SysColor.h"
#include "shell/graphic/GraphicDraw.h"
#include "shell/graphic/PianoRollViewFrame.h"

void CEmptyPaneView::SetWindowText(const std::string& text)
{
    m_text = text;
    Invalidate();
}

void CEmptyPaneView::OnDraw(CDC* dc)
{
    const QRect client = GetClientRect();
    const RECT rect{0, 0, client.width(), client.height()};
    dc->FillSolidRect(rect, GetSysColor(COLOR_BTNFACE));
    CFont* oldFont = dc->SelectObject(CPianoRollViewFrame::GetNormalFont());
    dc->SetTextColor(GetSysColor(COLOR_BTNTEXT));
    dc->SetBkMode(TRANSPARENT);
    const SIZE extent = dc->GetTextExtent(m_text);
    dc->TextOut((rect.right - extent.cx) / 2, (rect.bottom - extent.cy) / 2, m_text);
    Draw3dRect(dc, rect, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
    if (oldFont)
        dc->SelectObject(oldFont);
}

void CEmptyPaneView::OnLButtonDown(UINT, QPoint)
{
    // The corner takes no input: the frame keeps the focus.
    if (CPianoRollViewFrame* frame = GetViewFrame())
        frame->SetFocus();
}
