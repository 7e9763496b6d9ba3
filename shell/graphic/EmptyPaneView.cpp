/*
 * Paints a stored text centred in a small pane and turns a click on the pane into focus for the
 * frame. SetWindowText stores the text and invalidates; the next OnDraw fills the whole client
 * area, splits the text into lines, centres them and puts the border on last, over any text that
 * reaches the edge.
 */
#include "shell/graphic/EmptyPaneView.h"

#include "platform/gdi/DC.h"
#include "platform/gdi/SysColor.h"
#include "shell/graphic/GraphicDraw.h"
#include "shell/graphic/PianoRollViewFrame.h"

#include <string>
#include <vector>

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
    // One centred line per line of the text ("bar:beat:tick" over the value), the block centred
    // in the pane.
    std::vector<std::string> lines;
    // A newline at index 5 makes characters 0 to 4 the first line and starts the next at 6. An
    // empty text still gives one empty line.
    for (std::size_t start = 0;;) {
        const std::size_t end = m_text.find('\n', start);
        lines.push_back(m_text.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    const int lineHeight = dc->GetTextExtent(std::string("0")).cy;
    // Two lines of 12 pixels in a pane 40 high start at (40 - 24) / 2 = 8 and at 20.
    int y = (rect.bottom - lineHeight * int(lines.size())) / 2;
    for (const std::string& line : lines) {
        const SIZE extent = dc->GetTextExtent(line);
        dc->TextOut((rect.right - extent.cx) / 2, y, line);
        y += lineHeight;
    }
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
