#include "shell/AppCursors.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "platform/CursorShape.h"

namespace {

constexpr int kCursorSize = 32; // pixels, the size of a system cursor picture

enum ECursorId
{
    kCopyArrow = 198,
    kMoveArrow = 199,
    kEraser = 200,
    kBlocked = 201,
    kPencil = 202,
    kScrubHand = 203,
    kCross = 501,
    kMove = 502,
    kPageEraser = 503,
    kScale = 504,
    kCrossUp = 507,
    kCrossDown = 508,
    kZoomIn = 509,
    kZoomOut = 510,
    kHand = 511,
    kIBeam = 512,
    kColumnSize = 513,
};

QPixmap BlankPicture()
{
    QPixmap picture(kCursorSize, kCursorSize);
    picture.fill(Qt::transparent);
    return picture;
}

// Black drawn over a white halo, so that the cursor shows on white paper and on dark bars alike.
void StrokeTwice(QPainter& painter, const QPainterPath& path, qreal width)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.strokePath(path,
                       QPen(Qt::white, width + 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.strokePath(path, QPen(Qt::black, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

QCursor Pencil()
{
    QPixmap picture = BlankPicture();
    QPainter painter(&picture);
    QPainterPath body; // from the tip at the lower left up to the top right
    body.moveTo(1, 30);
    body.lineTo(4, 21);
    body.lineTo(22, 3);
    body.lineTo(28, 9);
    body.lineTo(10, 27);
    body.closeSubpath();
    body.moveTo(4, 21);
    body.lineTo(10, 27);
    body.moveTo(19, 6);
    body.lineTo(25, 12);
    painter.fillPath(body, Qt::white);
    StrokeTwice(painter, body, 1.2);
    return QCursor(picture, 1, 30);
}

QCursor Eraser()
{
    QPixmap picture = BlankPicture();
    QPainter painter(&picture);
    QPainterPath block; // a slanted block, its rubbing edge at the lower left
    block.moveTo(2, 22);
    block.lineTo(16, 8);
    block.lineTo(26, 18);
    block.lineTo(12, 31);
    block.closeSubpath();
    painter.fillPath(block, Qt::white);
    QPainterPath sleeve;
    sleeve.moveTo(9, 15);
    sleeve.lineTo(19, 25);
    StrokeTwice(painter, block, 1.2);
    StrokeTwice(painter, sleeve, 1.2);
    return QCursor(picture, 7, 27);
}

// A crosshair, with a small arrow above (up > 0) or below (up < 0) its centre, or none.
QCursor CrossHair(int up)
{
    QPixmap picture = BlankPicture();
    QPainter painter(&picture);
    const int centre = kCursorSize / 2;
    QPainterPath cross;
    cross.moveTo(centre, 4);
    cross.lineTo(centre, 28);
    cross.moveTo(4, centre);
    cross.lineTo(28, centre);
    if (up != 0) {
        const int tip = up > 0 ? 2 : 30;
        const int base = up > 0 ? 7 : 25;
        cross.moveTo(centre + 4, base);
        cross.lineTo(centre + 7, tip);
        cross.lineTo(centre + 10, base);
    }
    StrokeTwice(painter, cross, 1.0);
    return QCursor(picture, centre, centre);
}

QCursor Magnifier(bool in)
{
    QPixmap picture = BlankPicture();
    QPainter painter(&picture);
    QPainterPath lens;
    lens.addEllipse(QPointF(12, 12), 9, 9);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(lens, Qt::white);
    QPainterPath shape = lens;
    shape.moveTo(19, 19);
    shape.lineTo(29, 29);
    shape.moveTo(8, 12);
    shape.lineTo(16, 12);
    if (in) {
        shape.moveTo(12, 8);
        shape.lineTo(12, 16);
    }
    StrokeTwice(painter, shape, 1.5);
    return QCursor(picture, 12, 12);
}

QCursor Make(int id)
{
    switch (id) {
    case kCopyArrow:
        return QCursor(Qt::DragCopyCursor);
    case kMoveArrow:
        return QCursor(Qt::DragMoveCursor);
    case kEraser:
    case kPageEraser:
        return Eraser();
    case kBlocked:
        return QCursor(Qt::ForbiddenCursor);
    case kPencil:
        return Pencil();
    case kScrubHand:
        return QCursor(Qt::PointingHandCursor);
    case kCross:
        return CrossHair(0);
    case kMove:
        return QCursor(Qt::SizeAllCursor);
    case kScale:
        return QCursor(Qt::SizeFDiagCursor);
    case kCrossUp:
        return CrossHair(1);
    case kCrossDown:
        return CrossHair(-1);
    case kZoomIn:
        return Magnifier(true);
    case kZoomOut:
        return Magnifier(false);
    case kHand:
        return QCursor(Qt::OpenHandCursor);
    case kIBeam:
        return QCursor(Qt::IBeamCursor);
    case kColumnSize:
        return QCursor(Qt::SplitHCursor);
    default:
        return QCursor(Qt::ArrowCursor);
    }
}

bool Known(int id)
{
    return (id >= kCopyArrow && id <= kScrubHand) || (id >= kCross && id <= kScale) ||
           (id >= kCrossUp && id <= kColumnSize);
}

} // namespace

void CAppCursors::Install()
{
    SetAppCursorProvider([](int id, QCursor& cursor) {
        // Pictures need the display's application object; without it the arrow stays.
        if (!Known(id) || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            return false;
        // Made afresh each time: a picture is a few microseconds of drawing, and nothing of the
        // display outlives the application object.
        cursor = Make(id);
        return true;
    });
}
