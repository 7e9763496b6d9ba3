/*
 * Draws small 16 x 16 pictures with QPainter calls and registers each under a numeric id, so no
 * image files are needed. RegisterInstrumentIcons pairs the ids with the painting functions, and
 * Register wraps each function as a strip of one picture. The pictures for name lists, single
 * names and settings share a few shapes and differ by the letter and colour of a TKindLook.
 */
#include "shell/InstrumentIcons.h"

#include "shell/BarBitmaps.h"

#include <QFont>
#include <QPainter>

#include <functional>

namespace {

// The five kinds of name list: their letter and colour.
struct TKindLook
{
    char letter;
    QColor color;
};
const TKindLook kPatchLook{'P', QColor(0, 0, 160)};
// The letter N serves two kinds, which only the colour tells apart: green here, teal for NRPN.
const TKindLook kNoteLook{'N', QColor(0, 128, 0)};
const TKindLook kControllerLook{'C', QColor(160, 0, 0)};
const TKindLook kRpnLook{'R', QColor(128, 0, 128)};
const TKindLook kNrpnLook{'N', QColor(0, 128, 128)};

// Leaves its own font and pen set in the painter, so the callers draw the letter last.
void Letter(QPainter& p, const QRect& box, char letter, const QColor& color)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(9);
    font.setBold(true);
    font.setStyleStrategy(QFont::NoAntialias);
    p.setFont(font);
    p.setPen(color);
    p.drawText(box, Qt::AlignCenter, QString(QChar(letter)));
}

void Folder(QPainter& p, bool open)
{
    p.setPen(QColor(128, 96, 0));
    p.setBrush(QColor(255, 224, 96));
    p.drawRect(1, 3, 5, 2);
    if (open) {
        p.drawRect(1, 4, 12, 9);
        p.setBrush(QColor(255, 240, 160));
        const QPoint front[] = {{3, 7}, {15, 7}, {13, 13}, {1, 13}};
        p.drawPolygon(front, 4);
    } else {
        p.drawRect(1, 4, 13, 9);
    }
}

// A page with ruled lines: a name list.
void Page(QPainter& p, const TKindLook& look)
{
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawRect(2, 1, 11, 14);
    p.setPen(QColor(128, 128, 128));
    for (int y = 4; y <= 12; y += 2)
        p.drawLine(7, y, 11, y);
    Letter(p, QRect(2, 3, 6, 10), look.letter, look.color);
}

// A tag: one name of a list.
void Tag(QPainter& p, const TKindLook& look)
{
    p.setPen(look.color);
    p.setBrush(Qt::white);
    const QPoint outline[] = {{1, 4}, {11, 4}, {15, 8}, {11, 12}, {1, 12}};
    p.drawPolygon(outline, 5);
    Letter(p, QRect(1, 4, 9, 9), look.letter, look.color);
}

// A small keyboard: an instrument.
void Keyboard(QPainter& p)
{
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    // A one-pixel pen draws the outline one pixel beyond the given width and height, so width 15
    // from x 0 fills columns 0 to 15, the full picture.
    p.drawRect(0, 3, 15, 10);
    for (int x = 3; x < 15; x += 3)
        p.drawLine(x, 3, x, 13);
    p.setBrush(Qt::black);
    // Black keys sit over the dividing lines at 3, 6 and 12; the line at 9 has none, like the gap
    // between groups of black keys on a real keyboard.
    for (int x : {2, 5, 11})
        p.drawRect(x, 3, 2, 5);
}

// A slider knob with the kind's letter: a controller, RPN or NRPN setting of an instrument.
void Setting(QPainter& p, const TKindLook& look)
{
    p.setPen(QColor(96, 96, 96));
    p.drawLine(3, 2, 3, 14);
    p.setPen(Qt::black);
    p.setBrush(QColor(224, 224, 224));
    p.drawRect(1, 6, 4, 3);
    Letter(p, QRect(6, 2, 10, 12), look.letter, look.color);
}

void Bank(QPainter& p)
{
    p.setPen(Qt::black);
    // Painted from back to front, from (5, 3) over (3, 5) to (1, 7), so each card covers part of
    // the one behind it and the brighter one lies on top.
    for (int n = 2; n >= 0; --n) {
        p.setBrush(n == 0 ? QColor(96, 160, 255) : QColor(200, 220, 255));
        p.drawRect(1 + n * 2, 7 - n * 2, 10, 7);
    }
}

void Note(QPainter& p)
{
    p.setPen(Qt::black);
    p.setBrush(Qt::black);
    p.drawEllipse(3, 10, 5, 4);
    p.drawLine(8, 2, 8, 12);
    p.drawLine(8, 2, 12, 6);
}

void Method(QPainter& p)
{
    p.setPen(Qt::black);
    p.setBrush(QColor(255, 255, 200));
    p.drawRect(1, 2, 13, 12);
    Letter(p, QRect(1, 2, 14, 13), 'B', QColor(0, 0, 0));
}

// One 16 x 16 picture.
void Register(int id, std::function<void(QPainter&)> paint)
{
    // The function is captured by value, so the strip has its own copy after this call returns.
    // The picture index is ignored, as there is only one.
    RegisterStrip(id, 1, 16, 16, [paint](QPainter& p, int) { paint(p); });
}

} // namespace

void RegisterInstrumentIcons()
{
    Register(933, [](QPainter& p) { Folder(p, false); });
    Register(934, [](QPainter& p) { Folder(p, true); });
    Register(939, Keyboard);
    Register(932, [](QPainter& p) { Setting(p, kControllerLook); });
    Register(951, [](QPainter& p) { Setting(p, kRpnLook); });
    Register(945, [](QPainter& p) { Setting(p, kNrpnLook); });
    Register(938, Method);
    Register(948, Bank);
    Register(942, Note);
    // Name lists and their names, by kind.
    const struct
    {
        int list;
        int name;
        const TKindLook* look;
    } kinds[] = {{946, 947, &kPatchLook},
                 {940, 941, &kNoteLook},
                 {930, 931, &kControllerLook},
                 {949, 950, &kRpnLook},
                 {943, 944, &kNrpnLook}};
    for (const auto& kind : kinds) {
        // The table is local to this function, so each lambda carries its own copy of the look
        // instead of a reference into it.
        const TKindLook look = *kind.look;
        Register(kind.list, [look](QPainter& p) { Page(p, look); });
        Register(kind.name, [look](QPainter& p) { Tag(p, look); });
    }
}
