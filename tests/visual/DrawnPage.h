#pragma once
// A page as the page pane draws it, kept as boxes: drawn on a recording surface that measures
// every font as the screen does, each character's ink box (music glyphs by their code, other
// text by its characters), each straight line (stems, ledger lines, barlines, staff lines), each
// filled band (beams) and each curve flattened into points (slurs, ties). The tests of dense
// music check that the things drawn keep clear of each other.
#include "model/ZinDoc.h"
#include "notation/Artist.h"
#include "notation/DrawingState.h"
#include "platform/gdi/RecordingDC.h"
#include "shell/PagePainter.h"

#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLineF>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace drawn {

struct TGlyph
{
    int code;   // a music glyph's code; 0 for a character of another font
    QRectF box; // its ink, page pixels
};

struct TPage
{
    std::vector<TGlyph> music;    // the music font's glyphs
    std::vector<TGlyph> text;     // every character of other fonts
    std::vector<QRectF> lines;    // straight lines as thin boxes (a pixel wide at least)
    std::vector<QPolygonF> bands; // filled polygons (beams)
    std::vector<std::vector<QPointF>> curves; // each drawn curve, flattened
};

inline QFont FontOf(const LOGFONT& lf)
{
    char face[LF_FACESIZE + 1] = {};
    std::memcpy(face, lf.lfFaceName, LF_FACESIZE);
    QFont font{QString::fromLatin1(face)};
    font.setPixelSize(std::max(1, lf.lfHeight == 0 ? 12 : std::abs(int(lf.lfHeight))));
    font.setKerning(false);
    return font;
}

inline bool IsMusicFont(const LOGFONT& lf)
{
    return std::strncmp(lf.lfFaceName, "Brevalt", 7) == 0;
}

inline bool IsHead(int code)
{
    return code == 116 || code == 124 || code == 65 || code == 64;
}

inline bool IsAccidental(int code)
{
    return code >= 33 && code <= 42;
}

inline std::string Describe(const QRectF& box)
{
    std::ostringstream text;
    text << "(" << box.left() << ", " << box.top() << ")-(" << box.right() << ", " << box.bottom()
         << ")";
    return text.str();
}

inline std::string Describe(const TGlyph& glyph)
{
    return "glyph " + std::to_string(glyph.code) + " at " + Describe(glyph.box);
}

// Page `page` of the document drawn as the page pane draws it.
inline TPage Draw(CZinDoc& doc, int page = 0)
{
    const RECT sheet = doc.GetZoomedPaper().GetPaperRect();
    CRecordingDC dc(int(sheet.right), int(sheet.bottom), 72, 72);
    dc.SetCharWidthRule([](const LOGFONT& lf, unsigned char code) {
        return QFontMetrics(FontOf(lf)).horizontalAdvance(QString(QChar(code)));
    });
    CArtist artist;
    CArtist* const saved = gCurrentArtist;
    gCurrentArtist = &artist;
    CPagePainter(doc).PaintArea(dc, int16_t(page), sheet, sheet);
    gCurrentArtist = saved;

    TPage drawn;
    for (const TDrawRecord& record : dc.GetRecords()) {
        switch (record.kind) {
        case TDrawRecord::kText: {
            if (record.points.empty())
                break;
            const QFont font = FontOf(record.font);
            const QFontMetricsF metrics(font);
            double x = record.points[0].x;
            const double y = record.points[0].y;
            for (const char c : record.text) {
                const auto code = static_cast<unsigned char>(c);
                const QRectF ink = metrics.boundingRect(QChar(code)).translated(x, y);
                if (IsMusicFont(record.font))
                    drawn.music.push_back({code, ink});
                else if (c != ' ')
                    drawn.text.push_back({0, ink});
                x += metrics.horizontalAdvance(QChar(code));
            }
            break;
        }
        case TDrawRecord::kLine: {
            if (record.points.size() < 2)
                break;
            const double half = std::max<double>(record.pen.lopnWidth.x, 1) / 2;
            const QRectF box = QRectF(QPointF(record.points[0].x, record.points[0].y),
                                      QPointF(record.points[1].x, record.points[1].y))
                                   .normalized()
                                   .adjusted(-half, -half, half, half);
            drawn.lines.push_back(box);
            break;
        }
        case TDrawRecord::kPolygon: {
            if (record.points.empty())
                break;
            QPolygonF band;
            for (const POINT& p : record.points)
                band << QPointF(p.x, p.y);
            drawn.bands.push_back(band);
            break;
        }
        case TDrawRecord::kBezier: {
            for (std::size_t i = 0; i + 3 < record.points.size(); i += 3) {
                std::vector<QPointF> flat;
                const POINT* p = &record.points[i];
                for (int k = 0; k <= 256; ++k) {
                    const double t = k / 256.0;
                    const double s = 1 - t;
                    const double a = s * s * s, b = 3 * s * s * t, c = 3 * s * t * t, d = t * t * t;
                    flat.emplace_back(a * p[0].x + b * p[1].x + c * p[2].x + d * p[3].x,
                                      a * p[0].y + b * p[1].y + c * p[2].y + d * p[3].y);
                }
                drawn.curves.push_back(std::move(flat));
            }
            break;
        }
        default:
            break;
        }
    }
    return drawn;
}

// Whether the flattened curve runs into the box (enters it or crosses it).
inline bool CurveMeets(const std::vector<QPointF>& curve, const QRectF& box)
{
    const QLineF edges[4] = {{box.topLeft(), box.topRight()},
                             {box.topRight(), box.bottomRight()},
                             {box.bottomRight(), box.bottomLeft()},
                             {box.bottomLeft(), box.topLeft()}};
    for (std::size_t i = 0; i < curve.size(); ++i) {
        if (box.contains(curve[i]))
            return true;
        if (i == 0)
            continue;
        const QLineF piece(curve[i - 1], curve[i]);
        for (const QLineF& edge : edges)
            if (piece.intersects(edge, nullptr) == QLineF::BoundedIntersection)
                return true;
    }
    return false;
}

// Whether the flattened curve runs into the filled polygon.
inline bool CurveMeets(const std::vector<QPointF>& curve, const QPolygonF& band)
{
    for (const QPointF& p : curve)
        if (band.containsPoint(p, Qt::OddEvenFill))
            return true;
    return false;
}

// The straight lines that are stems: upright, with an end at a head's side.
inline std::vector<QRectF> Stems(const TPage& page)
{
    std::vector<QRectF> stems;
    for (const QRectF& line : page.lines) {
        if (line.height() <= line.width())
            continue;
        for (const TGlyph& head : page.music) {
            if (!IsHead(head.code))
                continue;
            const QRectF near = head.box.adjusted(-3, -3, 3, 3);
            if (line.left() <= near.right() && line.right() >= near.left() &&
                ((line.top() >= near.top() && line.top() <= near.bottom()) ||
                 (line.bottom() >= near.top() && line.bottom() <= near.bottom()))) {
                stems.push_back(line);
                break;
            }
        }
    }
    return stems;
}

} // namespace drawn
