#include "shell/graphic/GraphicBitmaps.h"

#include "platform/gdi/BitmapResource.h"
#include "shell/BarBitmaps.h"

#include <QPainter>
#include <QPolygon>

namespace {

constexpr int kGraphicToolBarBitmap = 195;

void GraphicToolImage(QPainter& p, int image)
{
    p.setRenderHint(QPainter::Antialiasing, false);
    switch (image) {
    case 0: // select: the arrow pointer
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygon({QPoint(4, 1), QPoint(4, 12), QPoint(7, 9), QPoint(9, 13),
                                QPoint(11, 12), QPoint(9, 8), QPoint(12, 8)}));
        break;
    case 1: // draw: a pencil
        p.setBrush(QColor(255, 220, 0));
        p.drawPolygon(
            QPolygon({QPoint(3, 12), QPoint(4, 9), QPoint(11, 2), QPoint(13, 4), QPoint(6, 11)}));
        p.drawLine(3, 12, 5, 11);
        break;
    case 2: // draw line: a slanted line with its ends
        p.drawLine(2, 12, 13, 3);
        p.fillRect(1, 11, 3, 3, Qt::black);
        p.fillRect(12, 2, 3, 3, Qt::black);
        break;
    case 3: // erase: an eraser block
        p.setBrush(QColor(255, 160, 160));
        p.drawPolygon(QPolygon({QPoint(2, 10), QPoint(8, 4), QPoint(13, 8), QPoint(7, 13)}));
        p.drawLine(5, 7, 10, 11);
        break;
    case 4: // scrub: a speaker
        p.setBrush(Qt::black);
        p.drawPolygon(QPolygon(
            {QPoint(2, 6), QPoint(5, 6), QPoint(9, 2), QPoint(9, 13), QPoint(5, 9), QPoint(2, 9)}));
        p.drawArc(QRect(8, 4, 5, 7), -60 * 16, 120 * 16);
        break;
    case 5: // snap to grid: dots of a grid with a mark on one
        for (int x = 2; x < 16; x += 4)
            for (int y = 2; y < 15; y += 4)
                p.drawPoint(x, y);
        p.fillRect(5, 5, 3, 3, QColor(0, 0, 160));
        break;
    default:
        break;
    }
}

} // namespace

void RegisterGraphicBitmaps()
{
    if (!HasBitmapResource(kGraphicToolBarBitmap))
        RegisterStrip(kGraphicToolBarBitmap, 6, 16, 15, GraphicToolImage);
}
