#include "shell/BarBitmaps.h"

#include "shell/PaletteBitmaps.h"

#include "editing/tools/ClefTool.h"
#include "notation/HeadGlyphs.h"
#include "notation/PitchSpeller.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/BitmapResource.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

namespace {

constexpr QRgb kGrey = 0xFFC0C0C0; // transparent in every strip

bool ToBitmap(const QImage& image, CBitmap& bitmap)
{
    if (!bitmap.CreateBitmap(image.width(), image.height()))
        return false;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            bitmap.SetPixel(x, y, RGB(qRed(line[x]), qGreen(line[x]), qBlue(line[x])));
    }
    return true;
}

constexpr int kPictureSize = 16;   // pixels of a palette picture
constexpr int kHeadPictureEm = 24; // pixels of the music font's em (a staff's height) for heads
constexpr int kPictureMargin = 1;  // pixels kept clear round a fitted picture

// A music-font character centred in the 16-pixel picture: at the em size given, or (em 0) as
// large as fits; outlined with dots instead of filled when asked.
void MusicGlyph(QPainter& p, int code, int emPixels, bool dotted)
{
    QFont font(QStringLiteral("Brevalt New"));
    font.setPixelSize(emPixels > 0 ? emPixels : 100);
    QPainterPath path;
    path.addText(0, 0, font, QString(QChar(char16_t(code))));
    const QRectF bounds = path.boundingRect();
    if (bounds.isEmpty())
        return;
    const double room = kPictureSize - 2 * kPictureMargin;
    const double scale =
        emPixels > 0 ? 1.0 : std::min(room / bounds.width(), room / bounds.height());
    QTransform fit;
    fit.translate(kPictureSize / 2.0, kPictureSize / 2.0);
    fit.scale(scale, scale);
    fit.translate(-bounds.center().x(), -bounds.center().y());
    path = fit.map(path);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (dotted) {
        QPen pen(Qt::black);
        pen.setStyle(Qt::DotLine);
        p.strokePath(path, pen);
    } else {
        p.fillPath(path, Qt::black);
    }
    p.restore();
}

void Text(QPainter& p, const QRect& box, const QString& text, int pixelSize, bool bold = false,
          bool italic = false)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setItalic(italic);
    font.setStyleStrategy(QFont::NoAntialias);
    p.setFont(font);
    p.drawText(box, Qt::AlignCenter, text);
}

// A note of value index 0 (double whole) to 8 (128th), head centred at (7, 12).
void Note(QPainter& p, int value, int x = 0)
{
    const bool hollow = value <= 2;
    p.setBrush(hollow ? Qt::NoBrush : QBrush(Qt::black));
    p.drawEllipse(QRect(x + 3, 10, 5, 4));
    if (value == 0) {
        p.drawLine(x + 1, 9, x + 1, 15);
        p.drawLine(x + 10, 9, x + 10, 15);
    }
    if (value >= 2) {
        p.drawLine(x + 8, 2, x + 8, 12);
        for (int flag = 0; flag < value - 3; ++flag)
            p.drawLine(x + 8, 2 + 2 * flag, x + 11, 5 + 2 * flag);
    }
    p.setBrush(Qt::NoBrush);
}

// A rest of value index 0 to 8.
void Rest(QPainter& p, int value)
{
    p.setBrush(Qt::black);
    switch (value) {
    case 0:
        p.drawRect(6, 6, 3, 5);
        break;
    case 1:
        p.drawLine(3, 6, 12, 6);
        p.drawRect(5, 7, 5, 2);
        break;
    case 2:
        p.drawLine(3, 10, 12, 10);
        p.drawRect(5, 8, 5, 2);
        break;
    case 3: {
        QPainterPath zig;
        zig.moveTo(6, 2);
        zig.lineTo(9, 6);
        zig.lineTo(6, 9);
        zig.lineTo(9, 12);
        zig.lineTo(6, 14);
        p.setBrush(Qt::NoBrush);
        p.drawPath(zig);
        break;
    }
    default:
        p.drawLine(9, 3, 5, 14);
        for (int flag = 0; flag < value - 3; ++flag)
            p.drawEllipse(QRect(4 + flag, 3 + 3 * flag, 2, 2));
        break;
    }
    p.setBrush(Qt::NoBrush);
}

void Accidental(QPainter& p, int kind, bool cautionary)
{
    static const char* const kSigns[] = {"#", "b", "n", "x", "bb"};
    QString sign = QString::fromLatin1(kSigns[kind % 5]);
    if (kind == 2)
        sign = QString(QChar(0x266E)); // natural sign
    if (cautionary)
        sign = "(" + sign + ")";
    Text(p, QRect(0, 0, 16, 16), sign, cautionary ? 9 : 12, true);
}

void Dots(QPainter& p, int count)
{
    Note(p, 3, -2);
    p.setBrush(Qt::black);
    for (int n = 0; n < count; ++n)
        p.drawRect(9 + 2 * n, 12, 1, 1);
    p.setBrush(Qt::NoBrush);
}

// The Notes palette's 33 pictures, in button order.
void NotesImage(QPainter& p, int image)
{
    if (image <= 8)
        Note(p, image, 2);
    else if (image == 9)
        Text(p, QRect(0, 0, 16, 16), "3", 12, true, true);
    else if (image == 10)
        Dots(p, 1);
    else if (image <= 19)
        Rest(p, image - 11);
    else if (image == 20) {
        Note(p, 4, 0);
        p.drawLine(4, 9, 12, 4);
    } else if (image == 21)
        Dots(p, 2);
    else if (image <= 26)
        Accidental(p, image - 22, false);
    else if (image <= 31)
        Accidental(p, image == 30 ? 3 : image == 31 ? 4 : image - 27, true);
    else
        Dots(p, 3);
}

// A palette of texts: each picture is its label (several letters are drawn smaller).
TStripPainter Labels(std::vector<const char*> labels, bool italic = false)
{
    return [labels, italic](QPainter& p, int image) {
        const char* label = image < int(labels.size()) ? labels[std::size_t(image)] : "?";
        const int length = int(std::string(label).size());
        Text(p, QRect(0, 0, 16, 16), QString::fromUtf8(label),
             length <= 1   ? 12
             : length == 2 ? 9
                           : 7,
             true, italic);
    };
}

void Arrow(QPainter& p, int direction) // 0 down, 1 up, 2 left, 3 right
{
    QPolygon shape;
    switch (direction) {
    case 0:
        shape << QPoint(4, 6) << QPoint(12, 6) << QPoint(8, 10);
        break;
    case 1:
        shape << QPoint(4, 10) << QPoint(12, 10) << QPoint(8, 6);
        break;
    case 2:
        shape << QPoint(10, 4) << QPoint(10, 12) << QPoint(6, 8);
        break;
    default:
        shape << QPoint(6, 4) << QPoint(6, 12) << QPoint(10, 8);
        break;
    }
    p.setBrush(Qt::black);
    p.drawPolygon(shape);
    p.setBrush(Qt::NoBrush);
}

void Tools(QPainter& p, int image)
{
    if (image == 0) { // the selection arrow
        QPolygon arrow;
        arrow << QPoint(4, 2) << QPoint(4, 13) << QPoint(7, 10) << QPoint(9, 14) << QPoint(11, 13)
              << QPoint(9, 9) << QPoint(12, 9);
        p.setBrush(Qt::white);
        p.drawPolygon(arrow);
    } else if (image == 1) { // the eraser
        QPolygon block;
        block << QPoint(2, 11) << QPoint(8, 4) << QPoint(14, 8) << QPoint(8, 14);
        p.setBrush(QColor(255, 160, 160));
        p.drawPolygon(block);
        p.drawLine(5, 8, 11, 12);
    } else { // the scale tool: a box with a corner handle
        p.setBrush(Qt::NoBrush);
        p.drawRect(2, 2, 8, 8);
        p.setBrush(Qt::black);
        p.drawRect(9, 9, 4, 4);
        p.drawLine(6, 6, 13, 13);
    }
    p.setBrush(Qt::NoBrush);
}

void Standard(QPainter& p, int image)
{
    p.setBrush(Qt::white);
    switch (image) {
    case 0: // new: a page with a folded corner
        p.drawPolygon(
            QPolygon({QPoint(3, 1), QPoint(10, 1), QPoint(13, 4), QPoint(13, 14), QPoint(3, 14)}));
        break;
    case 1: // open: a folder
        p.setBrush(QColor(255, 255, 128));
        p.drawRect(1, 4, 12, 9);
        p.drawLine(2, 3, 6, 3);
        break;
    case 2: // save: a disk
        p.setBrush(QColor(64, 64, 160));
        p.drawRect(2, 1, 12, 13);
        p.setBrush(Qt::white);
        p.drawRect(4, 2, 8, 5);
        break;
    case 3: // cut: scissors
        p.drawEllipse(QRect(2, 9, 4, 4));
        p.drawEllipse(QRect(9, 9, 4, 4));
        p.drawLine(5, 9, 10, 1);
        p.drawLine(10, 9, 5, 1);
        break;
    case 4: // copy: two pages
        p.drawRect(1, 1, 8, 9);
        p.drawRect(6, 5, 8, 9);
        break;
    case 5: // paste: a clipboard
        p.setBrush(QColor(160, 110, 60));
        p.drawRect(2, 2, 10, 12);
        p.setBrush(Qt::white);
        p.drawRect(6, 6, 8, 8);
        break;
    default: // print: a printer
        p.drawRect(4, 1, 8, 5);
        p.setBrush(QColor(128, 128, 128));
        p.drawRect(1, 6, 14, 6);
        p.setBrush(Qt::white);
        p.drawRect(4, 10, 8, 4);
        break;
    }
    p.setBrush(Qt::NoBrush);
}

void Wavy(QPainter& p, int variant)
{
    QPainterPath path;
    const int amplitude = 1 + variant % 3;
    const int period = 4 + 2 * (variant / 3);
    path.moveTo(1, 8);
    for (int x = 1; x < 31; x += period)
        path.quadTo(x + period / 4.0, 8 - 2 * amplitude, x + period / 2.0, 8),
            path.quadTo(x + 3 * period / 4.0, 8 + 2 * amplitude, x + period, 8);
    p.drawPath(path);
}

void MidiLight(QPainter& p, int state)
{
    static const QColor kColors[] = {QColor(96, 96, 96), QColor(0, 200, 0), QColor(220, 0, 0),
                                     QColor(240, 200, 0)};
    p.setBrush(kColors[state & 3]);
    p.drawEllipse(QRect(3, 3, 10, 10));
    p.setBrush(Qt::NoBrush);
}

// A magnifier glass with a plus (zoom in) or a minus (zoom out) in it.
void Magnifier(QPainter& p, bool plus)
{
    p.setBrush(Qt::white);
    p.drawEllipse(QRect(1, 1, 9, 9));
    p.setBrush(Qt::NoBrush);
    p.drawLine(3, 5, 8, 5);
    if (plus)
        p.drawLine(5, 3, 5, 8);
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(10, 10, 14, 14);
    p.setPen(Qt::black);
}

// The text style bar: bold, italic, underline, the three alignments, opaque, and the two list
// places (never shown).
void StyleBarImage(QPainter& p, int image)
{
    const QRect box(0, 0, 16, 16);
    switch (image) {
    case 0:
        Text(p, box, "B", 13, true);
        break;
    case 1:
        Text(p, box, "I", 13, true, true);
        break;
    case 2:
        Text(p, QRect(0, -1, 16, 16), "U", 12, true);
        p.drawLine(4, 14, 11, 14);
        break;
    case 3:
    case 4:
    case 5: {
        const int widths[] = {12, 8, 12, 6, 10};
        for (int line = 0; line < 5; ++line) {
            const int width = widths[line];
            const int left = image == 3 ? 2 : image == 4 ? 8 - width / 2 : 14 - width;
            p.drawLine(left, 3 + 2 * line, left + width - 1, 3 + 2 * line);
        }
        break;
    }
    case 6:
        p.fillRect(QRect(2, 3, 12, 10), Qt::white);
        p.drawRect(QRect(2, 3, 11, 9));
        Text(p, QRect(2, 3, 12, 10), "A", 9, true);
        break;
    default:
        break;
    }
}

} // namespace

// A strip of count images, each width x height, painted one by one without smoothing (the
// pictures are pixel art: only black, greys, white and a few colours). The strip is painted on
// its first lookup and kept: later lookups copy it.
void RegisterStrip(int id, int count, int width, int height, TStripPainter paint)
{
    auto painted = std::make_shared<QImage>();
    RegisterBitmapResource(id, [=](CBitmap& bitmap) {
        if (painted->isNull()) {
            QImage image(width * count, height, QImage::Format_RGB32);
            image.fill(kGrey);
            QPainter painter(&image);
            for (int n = 0; n < count; ++n) {
                painter.save();
                painter.translate(n * width, 0);
                painter.setClipRect(0, 0, width, height);
                painter.setPen(Qt::black);
                paint(painter, n);
                painter.restore();
            }
            painter.end();
            *painted = std::move(image);
        }
        return ToBitmap(*painted, bitmap);
    });
}

void RegisterBarBitmaps()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    RegisterStrip(103, 3, 16, 16, Tools);
    // 107: arrows (0 down, 1 up), the check marks of grids' "in use" and "shown" cells (3, 9),
    // the expression button's picture (12) and the drop arrow (13).
    RegisterStrip(107, 14, 16, 16, [](QPainter& p, int image) {
        if (image <= 1) {
            Arrow(p, image == 0 ? 0 : 1);
        } else if (image == 3 || image == 9) {
            p.setPen(QPen(Qt::black, 2));
            p.drawPolyline(QPolygon({QPoint(4, 8), QPoint(7, 11), QPoint(12, 4)}));
            p.setPen(Qt::black);
        } else if (image == 12) {
            Text(p, QRect(0, 0, 16, 16), "Exp", 7, true, true);
        } else if (image == 13) {
            p.setBrush(Qt::black);
            p.drawPolygon(QPolygon({QPoint(4, 6), QPoint(10, 6), QPoint(7, 9)}));
            p.setBrush(Qt::NoBrush);
        } else {
            Arrow(p, image % 4);
        }
    });
    RegisterStrip(113, 1, 16, 16, [](QPainter& p, int) { Arrow(p, 2); });
    RegisterStrip(114, 1, 16, 16, [](QPainter& p, int) { Arrow(p, 3); });
    RegisterStrip(121, 7, 32, 16, Wavy);
    RegisterStrip(122, 4, 16, 16, MidiLight);
    RegisterStrip(205, 1, 16, 16, [](QPainter& p, int) { Magnifier(p, true); });
    RegisterStrip(206, 1, 16, 16, [](QPainter& p, int) { Magnifier(p, false); });
    RegisterStrip(1000, 33, 16, 16, NotesImage);
    // 1400: the Heads palette, image n the head type n as a quarter note with its stem up draws
    // it; the invisible head as a dotted outline.
    RegisterStrip(1400, 22, 16, 16, [](QPainter& p, int image) {
        constexpr int kQuarter = 3;
        constexpr int kFilledHead = 116;
        const int glyph = HeadTypeGlyph(image, kQuarter, true, false);
        MusicGlyph(p, glyph != 0 ? glyph : kFilledHead, kHeadPictureEm, glyph == 0);
    });
    // 1500: image n shows the number n (fret numbers, and the tuplet figure of the Notes button).
    RegisterStrip(1500, 26, 16, 16, [](QPainter& p, int image) {
        Text(p, QRect(0, 0, 16, 16), QString::number(image), image < 10 ? 10 : 8, true);
    });
    RegisterStrip(1900, 4, 16, 16, Labels({"T", "L", "C", "#"}));
    // 2100: the Clefs palette, image n the clef its button n places.
    RegisterStrip(2100, int(std::size(CClefTool::kButtonClefs)), 16, 16, [](QPainter& p, int n) {
        MusicGlyph(p, CPitchSpeller::GetClefGlyph(int16_t(CClefTool::kButtonClefs[n])), 0, false);
    });
    RegisterStrip(2300, 10, 16, 16, [](QPainter& p, int image) {
        p.drawLine(7, 2, 7, 13);
        if (image >= 1)
            p.drawLine(10, 2, 10, 13);
        if (image == 2 || image == 3) {
            p.setBrush(Qt::black);
            p.drawRect(image == 2 ? 12 : 3, 6, 1, 1);
            p.drawRect(image == 2 ? 12 : 3, 9, 1, 1);
        }
    });
    RegisterPaletteBitmaps();
    RegisterStrip(2604, 7, 16, 15, Standard);
    RegisterStrip(2600, 9, 16, 16, StyleBarImage);
}
