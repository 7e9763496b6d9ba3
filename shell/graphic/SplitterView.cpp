#include "shell/graphic/SplitterView.h"

#include "model/ZinDoc.h"
#include "platform/gdi/PainterDC.h"
#include "platform/gdi/SysColor.h"

#include <QPainter>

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
