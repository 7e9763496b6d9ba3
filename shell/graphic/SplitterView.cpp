#include "shell/graphic/SplitterView.h"

#include "model/ZinDoc.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/PainterDC.h"
#include "platform/gdi/SysColor.h"

#include <QPainter>

#include <algorithm>

void CSplitterView::SetDocument(CDocument* document)
{
    SetViewDocument(document);
}

CZinDoc* CSplitterView::GetZinDoc() const
{
    return dynamic_cast<CZinDoc*>(GetDocument());
}

bool CSplitterView::OnEraseBkgnd(CDC* dc)
{
    const QRect client = GetClientRect();
    dc->FillSolidRect(RECT{0, 0, client.width(), client.height()}, GetSysColor(COLOR_BTNFACE));
    return true;
}

void CSplitterView::PaintOn(CDC* dc)
{
    OnEraseBkgnd(dc);
    OnDraw(dc);
    for (const RECT& rect : m_inverted)
        dc->InvertRect(rect);
}

void CSplitterView::ToggleInverted(const RECT& rect)
{
    auto same = [&rect](const RECT& other) {
        return other.left == rect.left && other.top == rect.top && other.right == rect.right &&
               other.bottom == rect.bottom;
    };
    auto it = std::find_if(m_inverted.begin(), m_inverted.end(), same);
    if (it != m_inverted.end())
        m_inverted.erase(it);
    else
        m_inverted.push_back(rect);
    Invalidate();
}

void CSplitterView::OnPaint(QPainter& painter)
{
    QImage& image = GetBackingImage();
    {
        CPainterDC dc(&image);
        PaintOn(&dc);
    }
    painter.drawImage(0, 0, image);
}
