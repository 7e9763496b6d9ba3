/*
 * Paints the small palette and pen-picker pictures in code, one picture per call. A painting
 * function for each strip takes the painter and the picture's index in that strip and picks the
 * shape by switch or if chain. RegisterPaletteBitmaps hands these functions to RegisterStrip
 * together with the strip's id, picture count and size. The Palette helpers draw recurring pieces
 * such as text, dots and waves. Pen, brush, font and transform stay on the painter until changed
 * again, so the order of calls within a picture matters.
 */
#include "shell/PaletteBitmaps.h"

#include "shell/BarBitmaps.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include <string>
#include <vector>

namespace {

// Centres the text in the box in a bold font sized in pixels. Antialiasing is turned off to get
// hard-edged letters at these tiny sizes. The font stays set on the painter afterwards.
void PaletteText(QPainter& p, const QRect& box, const QString& text, int pixelSize,
                 bool italic = false)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(true);
    font.setItalic(italic);
    font.setStyleStrategy(QFont::NoAntialias);
    p.setFont(font);
    p.drawText(box, Qt::AlignCenter, text);
}

// A label fitted to the 16-pixel picture: the more letters, the smaller.
void PaletteLabel(QPainter& p, const char* label, bool italic = false)
{
    // The length counts bytes, which equals letters for the ASCII labels used here: "sfz" has 3
    // and gets 7 pixels, "cresc" has 5 and gets 6.
    const int length = int(std::string(label).size());
    PaletteText(p, QRect(0, 0, 16, 16), QString::fromUtf8(label),
                length <= 1   ? 12
                : length == 2 ? 9
                : length == 3 ? 7
                              : 6,
                italic);
}

void PaletteDot(QPainter& p, int x, int y)
{
    p.fillRect(x, y, 2, 2, Qt::black);
}

// A tie or slur arc over the picture; dotted with `dotted`.
void PaletteArc(QPainter& p, bool slur, bool dotted)
{
    if (dotted) {
        QPen pen(Qt::black);
        pen.setStyle(Qt::DotLine);
        p.setPen(pen);
    }
    // Qt takes arc angles in sixteenths of a degree, counter-clockwise from three o'clock: the
    // slur spans 20 to 160 degrees, the tie the whole upper half.
    if (slur)
        p.drawArc(QRect(1, 4, 14, 12), 20 * 16, 140 * 16);
    else
        p.drawArc(QRect(2, 7, 12, 6), 0, 180 * 16);
    // Puts back a solid black pen, or the dotted style would carry over into the next lines drawn.
    p.setPen(Qt::black);
}

void PaletteWavy(QPainter& p, int x1, int x2, int y)
{
    QPainterPath path;
    path.moveTo(x1, y);
    // Each pass adds a whole wave of 4 pixels, a crest and then a trough; a remainder too short
    // for a wave is dropped. From 1 to 15 the waves start at 1, 5 and 9, and the line ends at 13.
    for (int x = x1; x + 4 <= x2; x += 4) {
        path.quadTo(x + 1, y - 2, x + 2, y);
        path.quadTo(x + 3, y + 2, x + 4, y);
    }
    // drawPath also fills with the current brush, so a caller that has set one must clear it to
    // get a bare line.
    p.drawPath(path);
}

void Groups(QPainter& p, int image)
{
    switch (image) {
    case 0:
    case 1:
        // The even image of each pair is dotted: 0 is the dotted tie and 1 the solid one, as 2 and
        // 3 are for the slur.
        PaletteArc(p, false, image == 0);
        break;
    case 2:
    case 3:
        PaletteArc(p, true, image == 2);
        break;
    case 4:
        p.drawLine(2, 12, 13, 4);
        break;
    case 5:
        // Moving the origin to the picture's centre makes the wave turn in place. Qt's y axis
        // points down, so a negative angle tilts it up to the right. The save and restore keep the
        // transform off later drawing.
        p.save();
        p.translate(8, 8);
        p.rotate(-35);
        PaletteWavy(p, -7, 7, 0);
        p.restore();
        break;
    case 6:
    case 7:
        // The bracket stays open between x 5 and 11 to make room for the number.
        p.drawLine(1, 10, 1, 7), p.drawLine(1, 7, 5, 7), p.drawLine(11, 7, 14, 7),
            p.drawLine(14, 7, 14, 10);
        PaletteText(p, QRect(4, 1, 8, 11), "3", 9, true);
        if (image == 7)
            PaletteDot(p, 6, 13), PaletteDot(p, 9, 13), PaletteDot(p, 12, 13);
        break;
    case 8:
    case 9:
        // The two images mirror each other: 8 has its dots at y 5 and an end stroke down to 8, 9
        // has them at y 9 and a stroke up to 6.
        PaletteText(p, QRect(0, image == 8 ? 0 : 4, 12, 10), "8", 9, true);
        for (int x = 11; x < 16; x += 2)
            p.drawPoint(x, image == 8 ? 5 : 9);
        p.drawLine(15, image == 8 ? 5 : 9, 15, image == 8 ? 8 : 6);
        break;
    case 10:
        PaletteText(p, QRect(0, 0, 16, 16), "Ped", 6, true);
        break;
    case 11:
        p.drawLine(1, 4, 1, 12), p.drawLine(1, 12, 7, 12), p.drawLine(7, 12, 9, 8),
            p.drawLine(9, 8, 11, 12), p.drawLine(11, 12, 15, 12);
        break;
    case 12:
        // The left arc covers 100 to 260 degrees and the right one -80 to 80, which gives a pair
        // of parentheses.
        p.drawArc(QRect(2, 2, 6, 12), 100 * 16, 160 * 16);
        p.drawArc(QRect(8, 2, 6, 12), -80 * 16, 160 * 16);
        break;
    case 13: // harp pedals: a line with pedals up and down
        p.drawLine(1, 8, 14, 8);
        // Seven strokes stand 2 pixels apart, from x 2 to 14; odd n go up to y 5, even n down to y
        // 11.
        for (int n = 0; n < 7; ++n)
            p.drawLine(2 + 2 * n, 8, 2 + 2 * n, n % 2 ? 5 : 11);
        break;
    case 14:
        PaletteText(p, QRect(0, -1, 16, 17), "{", 15);
        break;
    default:
        p.drawLine(5, 1, 5, 14), p.drawLine(5, 1, 10, 1), p.drawLine(5, 14, 10, 14);
        p.fillRect(4, 1, 2, 14, Qt::black);
        break;
    }
}

void Ornaments(QPainter& p, int image)
{
    // Indexed by image in the default case. The empty entries hold the places of images drawn by
    // their own cases, so that "o" stays at 7 and "n" at 15.
    static const char* const kLabels[] = {"tr", "tr", "",  "",  "",  "",  "",  "o",
                                          "1",  "2",  "3", "4", "5", "b", "#", "n"};
    switch (image) {
    case 1: // minor trill: tr with a small flat
        PaletteLabel(p, "tr", true);
        PaletteText(p, QRect(10, 0, 6, 8), "b", 7);
        break;
    case 2: // trill section: a wavy line
        PaletteWavy(p, 1, 15, 8);
        break;
    case 3:
    case 4:
    case 5: { // mordents: a zigzag, long with two, crossed for the plain mordent
        // Three peaks reach y 5 at x 4, 8 and 12 and end at (14, 9). Two peaks end at (10, 9), and
        // the stroke of image 5 crosses them at x 9.
        const int peaks = image == 4 ? 3 : 2;
        QPainterPath path;
        path.moveTo(2, 9);
        for (int n = 0; n < peaks; ++n)
            path.lineTo(4 + 4 * n, 5), path.lineTo(6 + 4 * n, 9);
        p.drawPath(path);
        if (image == 5)
            p.drawLine(5 + 2 * peaks, 3, 5 + 2 * peaks, 12);
        break;
    }
    case 6: // turn
        // The two loops open towards each other: the left one leaves a gap on its right side, the
        // right one on its left.
        p.drawArc(QRect(1, 5, 7, 6), 30 * 16, 280 * 16);
        p.drawArc(QRect(8, 5, 7, 6), 210 * 16, 280 * 16);
        break;
    default:
        PaletteLabel(p, kLabels[image], image == 0);
        break;
    }
}

void Articulations(QPainter& p, int image)
{
    // The solid shapes need a black fill. Outline shapes clear the brush before drawing, and it is
    // cleared once more after the switch.
    p.setBrush(Qt::black);
    switch (image) {
    case 0: // marcato, and with a dot
    case 1:
        p.drawLine(3, 3, 13, 6), p.drawLine(13, 6, 3, 9);
        if (image == 1)
            PaletteDot(p, 7, 12);
        break;
    case 2:
    case 5:
        // The apex is at y 4 for image 2 and y 2 for image 5, whose second pair of lines inside
        // the first makes the wedge heavier.
        p.drawLine(4, 11, 8, image == 2 ? 4 : 2), p.drawLine(8, image == 2 ? 4 : 2, 12, 11);
        if (image == 5)
            p.drawLine(5, 11, 8, 5), p.drawLine(8, 5, 11, 11);
        break;
    case 3:
    case 4:
    case 6:
    case 7: { // sforzando wedges, upright or inverted, with a dot
        // Images 3 and 4 point up, with the dot of 4 below at y 13; 6 and 7 point down, with the
        // dot of 7 at the top edge.
        const bool up = image < 6;
        p.drawLine(4, up ? 11 : 3, 8, up ? 3 : 11), p.drawLine(8, up ? 3 : 11, 12, up ? 11 : 3);
        if (image == 4 || image == 7)
            PaletteDot(p, 7, up ? 13 : 0);
        break;
    }
    case 8:
        p.drawPolygon(QPolygon({QPoint(6, 3), QPoint(10, 3), QPoint(8, 12)}));
        break;
    case 9:
        p.drawEllipse(QRect(6, 6, 3, 3));
        break;
    case 10:
        p.fillRect(3, 7, 10, 2, Qt::black);
        break;
    case 11:
    case 13:
        p.setBrush(Qt::NoBrush);
        p.drawLine(4, image == 11 ? 3 : 12, 8, image == 11 ? 12 : 3);
        p.drawLine(8, image == 11 ? 12 : 3, 12, image == 11 ? 3 : 12);
        break;
    case 12:
    case 14: {
        const int top = image == 12 ? 4 : 11;
        const int bottom = image == 12 ? 11 : 4;
        p.drawLine(3, bottom, 3, top), p.drawLine(12, bottom, 12, top);
        // The bar is 2 pixels high and has to stay within the side strokes: image 12 fills rows 4
        // and 5, image 14 starts one row earlier and fills 10 and 11.
        p.fillRect(3, std::min(top, top + (image == 12 ? 0 : -1)), 10, 2, Qt::black);
        break;
    }
    case 15: // arpeggio
        p.save();
        p.translate(8, 8);
        p.rotate(90);
        // The black brush set at the top would otherwise fill the curves of the wave.
        p.setBrush(Qt::NoBrush);
        PaletteWavy(p, -7, 7, 0);
        p.restore();
        break;
    case 16:
    case 17:
    case 18:
    case 19: // tremolo strokes through a stem
        p.drawLine(8, 1, 8, 14);
        // Image 16 gets one stroke and each later image one more. Strokes lie 3 pixels apart, and
        // each extra one moves the stack up by 2: the three of image 18 start at y 3, 6 and 9.
        for (int n = 0; n <= image - 16; ++n)
            p.drawLine(4, 7 + 3 * n - 2 * (image - 16), 12, 4 + 3 * n - 2 * (image - 16));
        break;
    case 20:
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRect(5, 5, 6, 6));
        break;
    case 21:
        p.setBrush(Qt::NoBrush);
        p.drawPolygon(QPolygon({QPoint(8, 3), QPoint(13, 8), QPoint(8, 13), QPoint(3, 8)}));
        break;
    case 22:
        p.fillRect(7, 3, 2, 10, Qt::black), p.fillRect(3, 7, 10, 2, Qt::black);
        break;
    case 23:
    case 24: { // fermata, upright or inverted
        const bool up = image == 23;
        p.setBrush(Qt::NoBrush);
        // Upright takes the upper half of an ellipse starting at y 4, inverted the lower half of
        // one starting at y -2, so both arcs lie between y 4 and 10.
        p.drawArc(QRect(2, up ? 4 : -2, 12, 12), up ? 0 : 180 * 16, 180 * 16);
        PaletteDot(p, 7, up ? 8 : 5);
        break;
    }
    case 25:
        PaletteText(p, QRect(0, 0, 16, 16), "Ped", 6, true);
        break;
    case 26:
        PaletteText(p, QRect(0, 0, 16, 16), "*", 12);
        break;
    case 27: // pause: a comma
        PaletteText(p, QRect(0, -2, 16, 16), ",", 14);
        break;
    case 28: // grand pause: two slashes
        p.drawLine(4, 13, 8, 3), p.drawLine(8, 13, 12, 3);
        break;
    case 29:
        p.setBrush(Qt::NoBrush);
        p.drawLine(4, 3, 8, 12), p.drawLine(8, 12, 12, 3);
        break;
    case 30:
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRect(4, 4, 8, 8));
        break;
    default: // toe to heel and heel to toe
        p.setBrush(Qt::NoBrush);
        p.drawLine(2, 3, 5, 10), p.drawLine(5, 10, 8, 3);
        p.drawEllipse(QRect(9, 5, 5, 5));
        if (image == 32)
            p.drawLine(1, 13, 15, 13);
        break;
    }
    p.setBrush(Qt::NoBrush);
}

void Guitar(QPainter& p, int image)
{
    static const char* const kFingers[] = {"p", "i", "m", "a", "c", "T", "H", "P"};
    if (image < 8) {
        // The first five letters are italic; T, H and P are upright.
        PaletteLabel(p, kFingers[image], image < 5);
    } else if (image < 16) { // strings: circled numbers
        p.drawEllipse(QRect(2, 2, 11, 11));
        // Images 8 to 15 show the numbers 1 to 8.
        PaletteText(p, QRect(2, 2, 12, 12), QString::number(image - 7), 8);
    } else if (image < 22) { // bends: an arrow bending up, with release and pre-bend
        QPainterPath path;
        // Images 16 to 21 are three pairs, the even one rising in a straight line and the odd one
        // in a curve. The release starts at 18 and the dots at 20, so 19 is a curve with a release
        // and no dots.
        const bool pre = image % 2 == 0;
        path.moveTo(2, 13);
        if (pre)
            path.lineTo(6, 3);
        else
            path.quadTo(6, 13, 6, 3);
        p.drawPath(path);
        p.drawLine(4, 5, 6, 3), p.drawLine(6, 3, 8, 5);
        if (image >= 18)
            p.drawLine(6, 3, 11, 3), p.drawLine(11, 3, 13, 12);
        if (image >= 20)
            PaletteDot(p, 12, 13), PaletteDot(p, 9, 13);
    } else if (image == 22) { // tremolo bar
        p.drawLine(1, 6, 15, 6);
        p.drawLine(1, 6, 8, 12), p.drawLine(8, 12, 15, 6);
    } else if (image == 23) {
        PaletteWavy(p, 1, 15, 8);
    } else if (image == 24) {
        PaletteLabel(p, "B");
        p.drawLine(1, 14, 14, 14);
    } else { // continue until: a dashed line with an end stroke
        for (int x = 1; x < 13; x += 4)
            p.drawLine(x, 8, x + 2, 8);
        p.drawLine(14, 5, 14, 11);
    }
}

void Jazz(QPainter& p, int image)
{
    switch (image) {
    case 0: // lift: a short rise into the note
        p.drawArc(QRect(2, 4, 12, 16), 90 * 16, 90 * 16);
        break;
    case 1: // slide up
        p.drawLine(2, 13, 13, 3);
        break;
    case 2: // rip: a wavy rise
    case 5: // spill: a wavy fall
        p.save();
        p.translate(8, 8);
        // Image 2 rises to the right by 40 degrees; image 5 falls by the same angle.
        p.rotate(image == 2 ? -40 : 40);
        PaletteWavy(p, -7, 7, 0);
        p.restore();
        break;
    case 3: // fall off
        // The ellipse is larger than the picture; its upper right quarter runs from (4, 2) down to
        // (14, 14).
        p.drawArc(QRect(-6, 2, 20, 24), 0, 90 * 16);
        break;
    case 4: // slide down
        p.drawLine(2, 3, 13, 13);
        break;
    case 6: // flip
        // An upper half followed by a lower half, meeting at (8, 8), reads as one S-shaped wave.
        p.drawArc(QRect(2, 4, 6, 8), 0, 180 * 16), p.drawArc(QRect(8, 4, 6, 8), 180 * 16, 180 * 16);
        break;
    case 7: // smear
        p.drawArc(QRect(2, 6, 12, 6), 180 * 16, 180 * 16);
        break;
    case 8: // bend
        p.drawArc(QRect(2, 4, 12, 8), 180 * 16, 180 * 16);
        p.drawLine(12, 8, 14, 6);
        break;
    case 9: // doit
        p.drawArc(QRect(2, 2, 20, 24), 90 * 16, 90 * 16);
        break;
    case 10: // plop
        p.drawArc(QRect(-6, -8, 20, 24), 270 * 16, 90 * 16);
        break;
    default: // shake
        PaletteWavy(p, 1, 15, 8);
        PaletteWavy(p, 1, 15, 11);
        break;
    }
}

void Dynamics(QPainter& p, int image)
{
    static const char* const kMarks[] = {"pppp", "ppp", "pp",   "p",   "mp", "mf", "f",
                                         "ff",   "fff", "ffff", "sfz", "fz", "sf", "fp"};
    // The bound must equal the length of the table; the switch takes over from image 14.
    if (image < 14) {
        PaletteLabel(p, kMarks[image], true);
        return;
    }
    switch (image) {
    case 14: // single hairpin
        p.drawLine(2, 8, 14, 4), p.drawLine(2, 8, 14, 12);
        break;
    case 15: // double hairpin
        p.drawLine(1, 8, 8, 5), p.drawLine(1, 8, 8, 11);
        p.drawLine(8, 5, 15, 8), p.drawLine(8, 11, 15, 8);
        break;
    case 16:
        PaletteLabel(p, "cresc", true);
        break;
    default:
        PaletteLabel(p, "dim", true);
        break;
    }
}

// Arrow head at (x, y) pointing left (dx -1) or right (dx 1).
void PaletteArrowHead(QPainter& p, int x, int y, int dx)
{
    p.setBrush(Qt::black);
    // The base lies 4 pixels behind the tip: at (14, 8) with dx 1 it stands at x 10, from y 5 to
    // 11.
    p.drawPolygon(QPolygon({QPoint(x, y), QPoint(x - 4 * dx, y - 3), QPoint(x - 4 * dx, y + 3)}));
    p.setBrush(Qt::NoBrush);
}

void Graphics(QPainter& p, int image)
{
    switch (image) {
    case 0:
        p.drawRect(2, 3, 11, 9);
        break;
    case 1:
        p.drawRoundedRect(QRect(2, 3, 11, 9), 3, 3);
        break;
    case 2:
        p.drawEllipse(QRect(1, 3, 13, 9));
        break;
    case 3:
        p.drawLine(2, 13, 13, 2);
        break;
    case 4: {
        QPainterPath curve;
        curve.moveTo(1, 12);
        curve.cubicTo(4, 0, 10, 16, 14, 3);
        p.drawPath(curve);
        break;
    }
    case 5: // symbol text: a note character in a frame
        p.drawRect(1, 1, 13, 13);
        p.setBrush(Qt::black);
        p.drawEllipse(QRect(4, 9, 4, 3));
        p.drawLine(8, 3, 8, 10);
        p.setBrush(Qt::NoBrush);
        break;
    case 6: { // solid, dashed, dotted
        p.drawLine(1, 3, 14, 3);
        for (int x = 1; x < 14; x += 5)
            p.drawLine(x, 8, x + 2, 8);
        for (int x = 1; x < 15; x += 2)
            p.drawPoint(x, 13);
        break;
    }
    case 7: // thicknesses
        p.fillRect(1, 2, 14, 1, Qt::black);
        p.fillRect(1, 6, 14, 2, Qt::black);
        p.fillRect(1, 11, 14, 3, Qt::black);
        break;
    case 8: // an opaque square over a transparent one
        // The order makes the overlap: the white fill hides a corner of the first square before
        // the second outline is drawn. The fill is 10 pixels wide because an outline of size 9
        // covers 10.
        p.drawRect(1, 1, 9, 9);
        p.fillRect(5, 5, 10, 10, Qt::white);
        p.drawRect(5, 5, 9, 9);
        break;
    default: // arrows at both ends
        p.drawLine(2, 8, 13, 8);
        PaletteArrowHead(p, 1, 8, -1);
        PaletteArrowHead(p, 14, 8, 1);
        break;
    }
}

void Staves(QPainter& p, int image)
{
    static const char* const kClefs[] = {"G", "F", "C", "C", "||", "T"};
    if (image < 8) {
        const bool two = image >= 6;
        const int lines = image == 5 ? 6 : 5;
        // A single staff has its lines at y 4, 6, 8, 10 and 12, plus 14 for the sixth line of
        // image 5. Two staves halve the gap and lie at 2 to 6 and 9 to 13.
        const int gap = two ? 1 : 2;
        for (int staff = 0; staff < (two ? 2 : 1); ++staff)
            for (int n = 0; n < lines; ++n)
                p.drawLine(5, 2 + staff * 7 + gap * n + (two ? 0 : 2), 15,
                           2 + staff * 7 + gap * n + (two ? 0 : 2));
        if (image < 6)
            PaletteText(p, QRect(0, 0, 6, 16), kClefs[image], 8);
        else
            PaletteText(p, QRect(0, 0, 5, 16), "{", 12);
        return;
    }
    // Groups: two small staves joined by a line, a bracket, a brace or bar lines through both.
    p.drawLine(5, 3, 15, 3), p.drawLine(5, 5, 15, 5);
    p.drawLine(5, 10, 15, 10), p.drawLine(5, 12, 15, 12);
    switch (image) {
    case 8:
        p.drawLine(5, 3, 5, 12);
        break;
    case 9:
        p.fillRect(2, 2, 2, 12, Qt::black);
        break;
    case 10:
        PaletteText(p, QRect(0, 0, 5, 16), "{", 12);
        break;
    default:
        p.drawLine(10, 3, 10, 12);
        p.drawLine(15, 3, 15, 12);
        break;
    }
}

// The Expressions palette's 48 x 14 buttons: the scroll arrows and blank name plates.
void ExpressionPlates(QPainter& p, int image)
{
    // Images 1 to 16 draw nothing. The triangles centre on x 24, the middle of the 48 pixels.
    if (image == 0 || image == 17) {
        const bool up = image == 0;
        p.setBrush(Qt::black);
        p.drawPolygon(
            QPolygon({QPoint(19, up ? 9 : 4), QPoint(29, up ? 9 : 4), QPoint(24, up ? 4 : 9)}));
        p.setBrush(Qt::NoBrush);
    }
}

// 106: the line styles of the pen picker, 32 pixels wide.
void PenStyles(QPainter& p, int image)
{
    QPen pen(Qt::black, 2);
    // Dash lengths count in pen widths, so 1.0 is 2 pixels here. Qt's default square caps would
    // lengthen each dash by a pixel at both ends and close those gaps.
    pen.setCapStyle(Qt::FlatCap);
    if (image == 1)
        pen.setDashPattern({2.0, 1.5});
    else if (image == 2)
        pen.setDashPattern({1.0, 1.0});
    p.setPen(pen);
    p.drawLine(2, 8, 30, 8);
}

// 120: the thicknesses of the pen picker, 32 pixels wide: none, quarter, half and three-quarter
// points, then 1 to 8 points.
void PenWidths(QPainter& p, int image)
{
    static const char* const kTexts[] = {"None", ".25", ".50", ".75"};
    if (image < 4) {
        if (image > 0)
            p.drawLine(1, 8, 4, 8), p.drawLine(27, 8, 30, 8);
        PaletteText(p, QRect(0, 0, 32, 16), kTexts[image], 8);
        return;
    }
    // Images 4 to 11 give 1 to 8 pixels, placed around y 8: width 3 fills rows 7 to 9, width 8
    // rows 4 to 11.
    const int width = image - 3;
    p.fillRect(2, 8 - width / 2, 28, width, Qt::black);
}

} // namespace

void RegisterPaletteBitmaps()
{
    // The second argument is the number of pictures and must agree with the painting function:
    // Ornaments and Staves index label tables by image, and a default case draws whatever has no
    // case of its own.
    RegisterStrip(1100, 16, 16, 16, Groups);
    RegisterStrip(1200, 16, 16, 16, Ornaments);
    RegisterStrip(1300, 33, 16, 16, Articulations);
    RegisterStrip(1600, 26, 16, 16, Guitar);
    RegisterStrip(1700, 12, 16, 16, Jazz);
    RegisterStrip(1800, 18, 16, 16, Dynamics);
    RegisterStrip(2000, 10, 16, 16, Graphics);
    RegisterStrip(2200, 12, 16, 16, Staves);
    RegisterStrip(2400, 18, 48, 14, ExpressionPlates);
    RegisterStrip(106, 3, 32, 16, PenStyles);
    RegisterStrip(120, 12, 32, 16, PenWidths);
}
