#include "platform/gdi/PainterDC.h"

#include <QFont>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QRegion>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/BitmapPixels.h"
#include "platform/gdi/Rgn.h"

namespace {

constexpr COLORREF kInvalidColor = 0xFFFFFFFF;
// Device units: the thinnest line an exact pen width draws, so that a line stays in sight at a
// small zoom.
constexpr double kThinnestLine = 0.5;

QColor ToQColor(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

QRect ToQRect(const RECT& r)
{
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// How a mix mode is done with the painter: whether anything is drawn, the composition mode,
// and the colour that replaces the pen or brush colour (black and white modes).
struct TMix
{
    bool draw = true;
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    bool fixedColor = false;
    QColor color;
    bool rasterOp = false; // reads the destination: no antialiasing
};

TMix MixOf(int rop2)
{
    TMix m;
    auto op = [&m](QPainter::CompositionMode mode) {
        m.mode = mode;
        m.rasterOp = true;
    };
    switch (rop2) {
    case R2_BLACK:
        m.fixedColor = true;
        m.color = Qt::black;
        break;
    case R2_WHITE:
        m.fixedColor = true;
        m.color = Qt::white;
        break;
    case R2_NOP:
        m.draw = false;
        break;
    case R2_NOT:
        op(QPainter::RasterOp_NotDestination);
        break;
    case R2_XORPEN:
        op(QPainter::RasterOp_SourceXorDestination);
        break;
    case R2_NOTXORPEN:
        op(QPainter::RasterOp_NotSourceXorDestination);
        break;
    case R2_MASKPEN:
        op(QPainter::RasterOp_SourceAndDestination);
        break;
    case R2_MERGEPEN:
        op(QPainter::RasterOp_SourceOrDestination);
        break;
    case R2_NOTCOPYPEN:
        op(QPainter::RasterOp_NotSource);
        break;
    case R2_MERGEPENNOT:
        op(QPainter::RasterOp_SourceOrNotDestination);
        break;
    case R2_MASKPENNOT:
        op(QPainter::RasterOp_SourceAndNotDestination);
        break;
    case R2_NOTMERGEPEN:
        op(QPainter::RasterOp_NotSourceAndNotDestination);
        break;
    case R2_NOTMASKPEN:
        op(QPainter::RasterOp_NotSourceOrNotDestination);
        break;
    case R2_MASKNOTPEN:
        op(QPainter::RasterOp_NotSourceAndDestination);
        break;
    case R2_MERGENOTPEN:
        op(QPainter::RasterOp_NotSourceOrDestination);
        break;
    default:
        break; // R2_COPYPEN
    }
    return m;
}

// The ternary raster operation over 32-bit pixels: bit i of the table is the result for
// pattern bit (i & 4), source bit (i & 2) and destination bit (i & 1).
uint32_t Rop3(uint32_t table, uint32_t p, uint32_t s, uint32_t d)
{
    switch (table) {
    case 0xCC:
        return s;
    case 0x66:
        return s ^ d;
    case 0x55:
        return ~d;
    case 0xC0:
        return p & s;
    case 0xBB:
        return ~s | d;
    case 0x88:
        return s & d;
    case 0xEE:
        return s | d;
    case 0x33:
        return ~s;
    case 0xF0:
        return p;
    case 0x5A:
        return p ^ d;
    case 0x00:
        return 0;
    case 0xFF:
        return 0xFFFFFFFFu;
    default:
        break;
    }
    uint32_t r = 0;
    for (int i = 0; i < 8; ++i)
        if ((table >> i) & 1)
            r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    return r;
}

std::vector<std::string>& SymbolFaces()
{
    static std::vector<std::string> faces{"Brevalt New", "Brevalt"};
    return faces;
}

// Windows-1252 bytes 0x80-0x9F; 0 where the code page has no character.
const char16_t kCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                  0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// One byte of a text as the character it stands for (DecodeByte(IsSymbolFace(font), c) is the
// character Decode gives for it).
QChar DecodeByte(bool symbol, unsigned char c)
{
    if (!symbol && c >= 0x80 && c < 0xA0 && kCp1252High[c - 0x80] != 0)
        return QChar(kCp1252High[c - 0x80]);
    return QChar(c);
}

QString Decode(const LOGFONT& font, std::string_view text)
{
    QString s;
    s.reserve(qsizetype(text.size()));
    bool symbol = CPainterDC::IsSymbolFace(font);
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if (!symbol && c >= 0x80 && c < 0xA0 && kCp1252High[c - 0x80] != 0)
            s.append(QChar(kCp1252High[c - 0x80]));
        else
            s.append(QChar(c));
    }
    return s;
}

QFont MakeFont(const LOGFONT& lf, bool antialias)
{
    char face[LF_FACESIZE + 1] = {};
    std::memcpy(face, lf.lfFaceName, LF_FACESIZE);
    QFont font(QString::fromLatin1(face));
    int height = lf.lfHeight == 0 ? 12 : std::abs(int(lf.lfHeight));
    font.setPixelSize(std::max(1, height));
    font.setWeight(lf.lfWeight >= 600 ? QFont::Bold : QFont::Normal);
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    font.setKerning(false);
    if (!antialias)
        font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// Single-character widths already measured, by everything the measure depends on: the font as
// MakeFont builds it, the code page, antialiasing, and the device's kind and resolution. Layout
// asks for the same glyphs of the same few fonts many thousands of times, and each measure
// through Qt builds a font and shapes a text.
// The map is guarded by the mutex; a width, once measured, is read and written without it (every
// thread measures the same width for the same key).
using TCharWidths = std::array<std::atomic<int>, 256>;
std::mutex gCharWidthMutex;
std::unordered_map<std::string, TCharWidths> gCharWidths;

// What a device's measures rest on, to notice a device that changed under the same address. A
// picture's resolutions all follow from its dots per metre, which it answers directly; other
// devices are asked for each resolution.
std::array<int, 5> WidthMemoDeviceValues(const QPaintDevice* device, const QImage* picture)
{
    if (!device)
        return {-1, 0, 0, 0, 0};
    if (device == picture)
        return {-2, picture->dotsPerMeterX(), picture->dotsPerMeterY(), 0, 0};
    return {device->devType(), device->logicalDpiX(), device->logicalDpiY(), device->physicalDpiX(),
            device->physicalDpiY()};
}

std::string CharWidthKey(const LOGFONT& lf, bool antialias, const QPaintDevice* device)
{
    char face[LF_FACESIZE + 1] = {};
    std::memcpy(face, lf.lfFaceName, LF_FACESIZE);
    std::string key(face);
    const int values[] = {int(lf.lfHeight),
                          lf.lfWeight >= 600,
                          lf.lfItalic != 0,
                          lf.lfUnderline != 0,
                          lf.lfStrikeOut != 0,
                          int(lf.lfCharSet),
                          CPainterDC::IsSymbolFace(lf),
                          antialias,
                          device ? device->devType() : -1,
                          device ? device->logicalDpiX() : 0,
                          device ? device->logicalDpiY() : 0,
                          device ? device->physicalDpiX() : 0,
                          device ? device->physicalDpiY() : 0};
    key.push_back('\0');
    key.append(reinterpret_cast<const char*>(values), sizeof(values));
    return key;
}

// Sets the painter's transform only when it differs: on a shared page painter (a printer's)
// every change is written out again around the next thing drawn.
void UseTransform(QPainter& painter, const QTransform& transform)
{
    if (painter.transform() != transform)
        painter.setTransform(transform);
}

// Sets the brush only when it differs: a painter takes every new brush as a change, even of the
// colour it already fills with, and a printer's page then writes its fill state out again.
void UseBrush(QPainter& painter, const QBrush& brush)
{
    if (painter.brush() != brush)
        painter.setBrush(brush);
}

// Sets a render hint only when it differs: setting one, even to what it is, marks the painter's
// state changed, and a printer's page then writes its drawing state out again.
void UseRenderHint(QPainter& painter, QPainter::RenderHint hint, bool on)
{
    if (painter.testRenderHint(hint) != on)
        painter.setRenderHint(hint, on);
}

} // namespace

// A painter for one drawing call, with the clip region applied.
class CPainterDC::CPainterScope
{
public:
    explicit CPainterScope(CPainterDC& dc) : m_dc(dc), m_painter(Begin(dc))
    {
        if (!m_painter)
            return;
        const TState& s = dc.GetState();
        if (s.clipped) {
            if (s.clip.empty()) {
                dc.ReleasePainter(m_painter);
                m_painter = nullptr;
                return;
            }
            QRegion region;
            for (const RECT& r : s.clip)
                region += ToQRect(r);
            m_painter->setClipRegion(region);
        } else if (m_painter->hasClipping()) {
            // A shared painter may still hold an earlier call's clip.
            m_painter->setClipping(false);
        }
    }
    ~CPainterScope()
    {
        if (m_painter)
            m_dc.ReleasePainter(m_painter);
    }
    QPainter* operator->() const { return m_painter; }
    QPainter& operator*() const { return *m_painter; }
    explicit operator bool() const { return m_painter != nullptr; }

private:
    // Whatever waits to be drawn goes first, so that the page keeps the order of the calls.
    static QPainter* Begin(CPainterDC& dc)
    {
        dc.FlushGlyphs();
        return dc.AcquirePainter();
    }

    CPainterDC& m_dc;
    QPainter* m_painter;
};

struct CPainterDC::TWidthMemo
{
    LOGFONT logFont{};
    bool antialias = true;
    const QPaintDevice* device = nullptr;
    std::array<int, 5> deviceValues{};
    TCharWidths* widths = nullptr; // an entry of gCharWidths, which never drops one
};

struct CPainterDC::TTextFont
{
    LOGFONT logFont{};
    bool antialias = true;
    const QPaintDevice* device = nullptr;
    QFont font;
    QFontMetrics metrics;
    // The painter's font as set from this one: while the painter still holds that very font, it
    // is not set again (setting it makes the painter look its glyphs up again).
    QFont onPainter;
    bool setOnPainter = false;
    // A character drawn on its own (a score draws its music glyph by glyph) is drawn as its glyph
    // of the font's own face, placed where the text would place it: laying out a text of one
    // character per glyph costs more than the drawing. A character the face lacks (or one that
    // an underline or strike-out goes with) is drawn as text, which finds it a face.
    struct TGlyph
    {
        bool looked = false;
        std::optional<QGlyphRun> run; // the glyph at the origin, when the face has it
        QRect bounds;                 // of its outline, from the origin (device units)
        quint32 index = 0;            // the run's glyph
        QChar character;              // the byte decoded in the font's encoding
        int advance = -1;             // the character's width; -1 until it was asked for
    };
    QRawFont face;
    bool faceMade = false;
    bool symbol = false; // the bytes are the font's own codes, never Windows-1252
    bool symbolKnown = false;
    std::array<TGlyph, 256> glyphs;

    TTextFont(const LOGFONT& lf, bool aa, const QPaintDevice* paintDevice)
        : logFont(lf), antialias(aa), device(paintDevice), font(MakeFont(lf, aa)),
          metrics(paintDevice ? QFontMetrics(font, paintDevice) : QFontMetrics(font))
    {
    }
    bool Matches(const LOGFONT& lf, bool aa, const QPaintDevice* paintDevice) const
    {
        return aa == antialias && paintDevice == device &&
               std::memcmp(&lf, &logFont, sizeof(LOGFONT)) == 0;
    }
    // The glyph run of the character (a byte of the text), or null when it is drawn as text.
    const QGlyphRun* GlyphOf(unsigned char byte, QChar character)
    {
        const TGlyph* glyph = LookUp(byte, character);
        return glyph ? &*glyph->run : nullptr;
    }
    // The glyph of the byte drawn on its own, or null when it is drawn as text.
    TGlyph* GlyphOfByte(unsigned char byte)
    {
        TGlyph& glyph = glyphs[byte];
        if (glyph.looked)
            return glyph.run ? &glyph : nullptr;
        if (!symbolKnown) {
            symbol = CPainterDC::IsSymbolFace(logFont);
            symbolKnown = true;
        }
        return LookUp(byte, DecodeByte(symbol, byte));
    }
    // The width of a character GlyphOfByte gave.
    int AdvanceOf(TGlyph& glyph)
    {
        if (glyph.advance < 0)
            glyph.advance = metrics.horizontalAdvance(QString(glyph.character));
        return glyph.advance;
    }
    // The outline's bounds of a character GlyphOf gave a run for.
    const QRect& BoundsOf(unsigned char byte) const { return glyphs[byte].bounds; }

private:
    TGlyph* LookUp(unsigned char byte, QChar character)
    {
        if (logFont.lfUnderline || logFont.lfStrikeOut || logFont.lfEscapement != 0)
            return nullptr;
        TGlyph& glyph = glyphs[byte];
        if (!glyph.looked) {
            glyph.looked = true;
            glyph.character = character;
            if (!faceMade) {
                face = QRawFont::fromFont(font);
                faceMade = true;
            }
            const QList<quint32> indexes =
                face.isValid() ? face.glyphIndexesForString(QString(character)) : QList<quint32>();
            if (indexes.size() == 1 && indexes[0] != 0) {
                glyph.run.emplace();
                glyph.run->setRawFont(face);
                glyph.run->setGlyphIndexes(indexes);
                glyph.run->setPositions({QPointF(0, 0)});
                glyph.bounds = face.boundingRect(indexes[0]).toAlignedRect();
                glyph.index = indexes[0];
            }
        }
        return glyph.run ? &glyph : nullptr;
    }
};

struct CPainterDC::TGlyphBatch
{
    const TTextFont* font = nullptr; // the text font the glyphs were taken from
    QRawFont face;
    QColor color; // of the glyphs and lines waiting
    bool antialias = true;
    std::vector<quint32> indexes;
    std::vector<QPointF> positions; // device units, where each glyph's origin goes
    // The lines waiting, by pen (device units). A run of odd widths is centred on the pixels
    // by its transform, so that its lines keep whole coordinates: a page's text then writes each
    // point of them as a whole number instead of one with six decimals.
    struct TLineRun
    {
        QPen pen;
        bool shift = false; // half a unit right and down
        QList<QLineF> lines; // whole coordinates, handed to the page as they are
    };
    std::vector<TLineRun> lineRuns;
    QList<QRect> rects; // filled in the marks' colour (a printed barline)
    // The shapes waiting, filled in their own colour without an outline (a beam's), go to the
    // page after the lines, rectangles and glyphs. One of those queued after a shape that it
    // comes near would then lie under the shape instead of over it: the batch goes out first.
    QColor fillColor;
    Qt::FillRule fillRule = Qt::OddEvenFill;
    std::vector<QPolygon> fills;
    // Of each shape, widened by half a millimetre (inclusive edges, as a QRect's), and of all.
    struct TBounds
    {
        int left, top, right, bottom;
        bool Meets(const TBounds& other) const
        {
            return left <= other.right && other.left <= right && top <= other.bottom &&
                   other.top <= bottom;
        }
    };
    std::vector<TBounds> fillBounds;
    TBounds allFills{};

    bool Empty() const { return MarksEmpty() && fills.empty(); }
    bool MarksEmpty() const { return indexes.empty() && lineRuns.empty() && rects.empty(); }
    // A glyph is checked against every waiting shape: the test stays inline and cheap.
    bool NearFill(const QRect& rect) const
    {
        if (fillBounds.empty() || rect.isEmpty())
            return false;
        const TBounds bounds{rect.left(), rect.top(), rect.right(), rect.bottom()};
        return bounds.Meets(allFills) &&
               std::any_of(fillBounds.begin(), fillBounds.end(),
                           [&bounds](const TBounds& fill) { return fill.Meets(bounds); });
    }
    void AddFillBounds(const QRect& rect)
    {
        const TBounds bounds{rect.left(), rect.top(), rect.right(), rect.bottom()};
        if (fillBounds.empty())
            allFills = bounds;
        allFills = TBounds{std::min(allFills.left, bounds.left), std::min(allFills.top, bounds.top),
                           std::max(allFills.right, bounds.right),
                           std::max(allFills.bottom, bounds.bottom)};
        fillBounds.push_back(bounds);
    }
    void ClearFills()
    {
        fills.clear();
        fillBounds.clear();
    }
    // The pen the last line was drawn with. Glyphs drawn after a fill, which leaves no pen, take
    // it when its colour is theirs (text is filled with the pen's colour; its width does not
    // matter): the line drawn next then finds its pen set, and a printer's page does not write
    // the pen out once for the glyphs and again for the line.
    std::optional<QPen> linePen;
    bool linePenIsLinesPen = false; // linePen is linesPen.pen as last set

    // The pen the lines are queued with, made from the device context's pen while that stays
    // the same (a score draws stem after stem with one pen).
    struct TLinesPen
    {
        bool known = false;
        LOGPEN from{};
        int rop2 = 0;
        bool antialiasFrom = false;
        bool usable = false; // solid, drawn over what is there
        QPen pen;
        bool shift = false;
        bool antialias = false;
        int reach = 0; // how far the pen's strokes reach past the line (device units)
        int run = -1;  // the index in lineRuns of the run with this pen; -1 when none yet
    } linesPen;
};

CPainterDC::CPainterDC(QImage* image) : m_image(image) {}

CPainterDC::CPainterDC() = default;

CPainterDC::~CPainterDC() = default;

void CPainterDC::SetResolution(int dpiX, int dpiY)
{
    m_dpiX = std::max(1, dpiX);
    m_dpiY = std::max(1, dpiY);
}

void CPainterDC::AddSymbolFace(const char* face)
{
    if (face && *face && !IsSymbolFace([&] {
            LOGFONT lf{};
            std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
            return lf;
        }()))
        SymbolFaces().emplace_back(face);
}

bool CPainterDC::IsSymbolFace(const LOGFONT& font)
{
    if (font.lfCharSet == SYMBOL_CHARSET)
        return true;
    char face[LF_FACESIZE + 1] = {};
    std::memcpy(face, font.lfFaceName, LF_FACESIZE);
    for (const std::string& f : SymbolFaces())
        if (f == face)
            return true;
    return false;
}

int CPainterDC::GetDeviceCaps(int index) const
{
    switch (index) {
    case LOGPIXELSX:
        return m_dpiX;
    case LOGPIXELSY:
        return m_dpiY;
    default:
        return CDC::GetDeviceCaps(index);
    }
}

std::unique_ptr<CDC> CPainterDC::CreateCompatibleDC()
{
    std::unique_ptr<CPainterDC> memory(new CPainterDC());
    memory->m_antialias = m_antialias;
    memory->m_dpiX = m_dpiX;
    memory->m_dpiY = m_dpiY;
    memory->SetMemoryDC(true);
    return memory;
}

QImage* CPainterDC::GetImage() const
{
    if (IsMemoryDC())
        return GetBitmapPixels() ? &GetBitmapPixels()->image : nullptr;
    return m_image;
}

QPaintDevice* CPainterDC::GetDevice() const
{
    return GetImage();
}

SIZE CPainterDC::GetSurfaceSize() const
{
    QPaintDevice* device = GetDevice();
    if (!device)
        return SIZE{0, 0};
    return SIZE{device->width(), device->height()};
}

QPainter* CPainterDC::AcquirePainter()
{
    QImage* image = GetImage();
    if (!image || image->isNull())
        return nullptr;
    return new QPainter(image);
}

void CPainterDC::ReleasePainter(QPainter* painter)
{
    painter->end();
    delete painter;
}

struct CPainterDC::TPenSetup
{
    QPen pen;
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    bool antialias = true;
    bool shift = false; // odd widths centred on the pixels: half a unit right and down
};

bool CPainterDC::MakePen(bool forShape, TPenSetup& setup) const
{
    const LOGPEN& lp = GetState().logPen;
    TMix mix = MixOf(GetState().rop2);
    if (lp.lopnStyle == PS_NULL || !mix.draw)
        return false;
    if (mix.rasterOp && GetImage() == nullptr)
        mix = TMix{}; // printers and PDF cannot read back what they print
    QPen pen(mix.fixedColor ? mix.color : ToQColor(lp.lopnColor));
    int width = std::max<int>(1, lp.lopnWidth.x);
    bool antialias = m_antialias && !mix.rasterOp;
    if (antialias && lp.lopnWidth.y > 0)
        pen.setWidthF(std::max(kThinnestLine, lp.lopnWidth.y / 20.0));
    else
        pen.setWidth(width);
    switch (lp.lopnStyle) {
    case PS_DASH:
        pen.setStyle(Qt::DashLine);
        break;
    case PS_DOT:
        pen.setStyle(Qt::DotLine);
        break;
    case PS_DASHDOT:
        pen.setStyle(Qt::DashDotLine);
        break;
    case PS_DASHDOTDOT:
        pen.setStyle(Qt::DashDotDotLine);
        break;
    default:
        pen.setStyle(Qt::SolidLine);
        break;
    }
    pen.setCapStyle(width > 1 ? Qt::RoundCap : Qt::FlatCap);
    pen.setJoinStyle(width > 1 ? Qt::RoundJoin : Qt::MiterJoin);
    setup.pen = pen;
    setup.mode = mix.mode;
    setup.antialias = antialias;
    setup.shift = antialias && (width % 2) == 1 && !forShape;
    return true;
}

bool CPainterDC::SetupPen(QPainter& painter, bool forShape)
{
    TPenSetup setup;
    if (!MakePen(forShape, setup)) {
        UseTransform(painter, QTransform());
        return false;
    }
    painter.setPen(setup.pen);
    if (!m_glyphBatch)
        m_glyphBatch = std::make_unique<TGlyphBatch>();
    m_glyphBatch->linePen = setup.pen;
    m_glyphBatch->linePenIsLinesPen = false;
    painter.setBrush(Qt::NoBrush);
    painter.setCompositionMode(setup.mode);
    UseRenderHint(painter, QPainter::Antialiasing, setup.antialias);
    UseTransform(painter,
                 setup.shift ? QTransform::fromTranslate(0.5, 0.5) : QTransform());
    return true;
}

bool CPainterDC::SetupBrush(QPainter& painter) const
{
    const LOGBRUSH& lb = GetState().logBrush;
    TMix mix = MixOf(GetState().rop2);
    UseTransform(painter, QTransform());
    if (lb.lbStyle == BS_NULL || !mix.draw)
        return false;
    if (mix.rasterOp && GetImage() == nullptr)
        mix = TMix{};
    painter.setPen(Qt::NoPen);
    UseBrush(painter, QBrush(mix.fixedColor ? mix.color : ToQColor(lb.lbColor)));
    painter.setCompositionMode(mix.mode);
    UseRenderHint(painter, QPainter::Antialiasing, m_antialias && !mix.rasterOp);
    return true;
}

void CPainterDC::DeviceLine(POINT from, POINT to)
{
    if (QueueLine(from, to))
        return;
    CPainterScope painter(*this);
    if (painter && SetupPen(*painter, false))
        painter->drawLine(QPoint(from.x, from.y), QPoint(to.x, to.y));
}

void CPainterDC::DevicePolyline(const std::vector<POINT>& points)
{
    CPainterScope painter(*this);
    if (!painter || !SetupPen(*painter, false))
        return;
    QPolygon polygon;
    for (const POINT& p : points)
        polygon << QPoint(p.x, p.y);
    painter->drawPolyline(polygon);
}

void CPainterDC::DeviceBezier(const std::vector<POINT>& points)
{
    if (points.size() < 4)
        return;
    QPainterPath path(QPointF(points[0].x, points[0].y));
    for (size_t i = 1; i + 2 < points.size(); i += 3)
        path.cubicTo(QPointF(points[i].x, points[i].y), QPointF(points[i + 1].x, points[i + 1].y),
                     QPointF(points[i + 2].x, points[i + 2].y));
    CPainterScope painter(*this);
    if (painter && SetupPen(*painter, false))
        painter->drawPath(path);
}

void CPainterDC::DeviceArc(const RECT& rect, POINT start, POINT end)
{
    double cx = (rect.left + rect.right) / 2.0, cy = (rect.top + rect.bottom) / 2.0;
    double a1 = std::atan2(cy - start.y, start.x - cx) * 180.0 / M_PI;
    double a2 = std::atan2(cy - end.y, end.x - cx) * 180.0 / M_PI;
    double span = a2 - a1;
    while (span <= 0)
        span += 360.0;
    CPainterScope painter(*this);
    if (painter && SetupPen(*painter, true))
        painter->drawArc(
            QRectF(rect.left, rect.top, rect.right - rect.left - 1, rect.bottom - rect.top - 1),
            int(std::lround(a1 * 16)), int(std::lround(span * 16)));
}

void CPainterDC::DeviceRectangle(const RECT& rect)
{
    // Outline and inside are separate pixels, so an inverting mode touches each pixel once.
    CPainterScope painter(*this);
    if (!painter)
        return;
    const LOGPEN& lp = GetState().logPen;
    int w = lp.lopnStyle == PS_NULL ? 0 : std::max<int>(1, lp.lopnWidth.x);
    RECT inner{rect.left + w, rect.top + w, rect.right - w, rect.bottom - w};
    if (!IsRectEmpty(inner) && SetupBrush(*painter))
        painter->fillRect(ToQRect(inner), painter->brush());
    if (w == 0 || !SetupPen(*painter, true))
        return;
    QBrush penBrush(painter->pen().color());
    if (rect.right - rect.left <= 2 * w || rect.bottom - rect.top <= 2 * w) {
        painter->fillRect(ToQRect(rect), penBrush);
        return;
    }
    painter->fillRect(QRect(rect.left, rect.top, rect.right - rect.left, w), penBrush);
    painter->fillRect(QRect(rect.left, rect.bottom - w, rect.right - rect.left, w), penBrush);
    painter->fillRect(QRect(rect.left, rect.top + w, w, rect.bottom - rect.top - 2 * w), penBrush);
    painter->fillRect(QRect(rect.right - w, rect.top + w, w, rect.bottom - rect.top - 2 * w),
                      penBrush);
}

void CPainterDC::DeviceEllipse(const RECT& rect)
{
    CPainterScope painter(*this);
    if (!painter)
        return;
    const LOGPEN& lp = GetState().logPen;
    double w = lp.lopnStyle == PS_NULL ? 0 : std::max<int>(1, lp.lopnWidth.x);
    double width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (width - 2 * w > 0 && height - 2 * w > 0 && SetupBrush(*painter))
        painter->drawEllipse(QRectF(rect.left + w, rect.top + w, width - 2 * w, height - 2 * w));
    if (w > 0 && SetupPen(*painter, true))
        painter->drawEllipse(QRectF(rect.left + w / 2, rect.top + w / 2, width - w, height - w));
}

void CPainterDC::DeviceRoundRect(const RECT& rect, int cornerWidth, int cornerHeight)
{
    CPainterScope painter(*this);
    if (!painter)
        return;
    const LOGPEN& lp = GetState().logPen;
    double w = lp.lopnStyle == PS_NULL ? 0 : std::max<int>(1, lp.lopnWidth.x);
    double width = rect.right - rect.left, height = rect.bottom - rect.top;
    double rx = cornerWidth / 2.0, ry = cornerHeight / 2.0;
    if (width - 2 * w > 0 && height - 2 * w > 0 && SetupBrush(*painter))
        painter->drawRoundedRect(QRectF(rect.left + w, rect.top + w, width - 2 * w, height - 2 * w),
                                 rx, ry);
    if (w > 0 && SetupPen(*painter, true))
        painter->drawRoundedRect(QRectF(rect.left + w / 2, rect.top + w / 2, width - w, height - w),
                                 rx, ry);
}

bool CPainterDC::QueueFill(const QPolygon& polygon)
{
    // As for lines: only a printer's page waits, and only for a shape filled unclipped in one
    // colour over what is there, with no outline.
    const TState& s = GetState();
    const TMix mix = MixOf(s.rop2);
    if (!IsPrinting() || GetImage() || s.clipped || s.logPen.lopnStyle != PS_NULL ||
        s.logBrush.lbStyle == BS_NULL || !mix.draw || mix.rasterOp ||
        mix.mode != QPainter::CompositionMode_SourceOver)
        return false;
    QPainter* painter = AcquirePainter();
    if (!painter)
        return true; // nothing is drawn outside a page
    ReleasePainter(painter);
    const QColor color = mix.fixedColor ? mix.color : ToQColor(s.logBrush.lbColor);
    const Qt::FillRule rule = s.fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill;
    if (!m_glyphBatch)
        m_glyphBatch = std::make_unique<TGlyphBatch>();
    if ((!m_glyphBatch->Empty() && m_glyphBatch->antialias != m_antialias) ||
        (!m_glyphBatch->fills.empty() &&
         (m_glyphBatch->fillColor != color || m_glyphBatch->fillRule != rule)))
        FlushGlyphs();
    TGlyphBatch& batch = *m_glyphBatch;
    if (batch.Empty())
        batch.antialias = m_antialias;
    if (batch.fills.empty()) {
        batch.fillColor = color;
        batch.fillRule = rule;
    }
    // Half a millimetre: nearer than that, two marks may share a pixel's edge.
    const int margin = std::max(2, std::max(m_dpiX, m_dpiY) / 50);
    batch.fills.push_back(polygon);
    batch.AddFillBounds(polygon.boundingRect().adjusted(-margin, -margin, margin, margin));
    return true;
}

void CPainterDC::DevicePolygon(const std::vector<POINT>& points)
{
    QPolygon polygon;
    for (const POINT& p : points)
        polygon << QPoint(p.x, p.y);
    if (QueueFill(polygon))
        return;
    CPainterScope painter(*this);
    if (!painter)
        return;
    Qt::FillRule rule = GetState().fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill;
    if (SetupBrush(*painter))
        painter->drawPolygon(polygon, rule);
    if (SetupPen(*painter, false))
        painter->drawPolygon(polygon, rule);
}

bool CPainterDC::QueueRects(const std::vector<RECT>& rects, COLORREF color)
{
    // As for lines: only a printer's page waits, for rectangles filled unclipped.
    if (!IsPrinting() || GetImage() || GetState().clipped)
        return false;
    QPainter* painter = AcquirePainter();
    if (!painter)
        return true; // nothing is drawn outside a page
    ReleasePainter(painter);
    const QColor qcolor = ToQColor(color);
    if (!m_glyphBatch)
        m_glyphBatch = std::make_unique<TGlyphBatch>();
    bool flush = !m_glyphBatch->MarksEmpty() && m_glyphBatch->color != qcolor;
    for (size_t i = 0; i < rects.size() && !flush; ++i)
        flush = m_glyphBatch->NearFill(ToQRect(rects[i]));
    if (flush)
        FlushGlyphs();
    TGlyphBatch& batch = *m_glyphBatch;
    if (batch.Empty())
        batch.antialias = m_antialias;
    if (batch.MarksEmpty())
        batch.color = qcolor;
    for (const RECT& r : rects)
        batch.rects.append(ToQRect(r));
    return true;
}

void CPainterDC::DeviceFillRects(const std::vector<RECT>& rects, COLORREF color)
{
    if (QueueRects(rects, color))
        return;
    CPainterScope painter(*this);
    if (!painter)
        return;
    UseTransform(*painter, QTransform());
    if (GetImage()) {
        for (const RECT& r : rects)
            painter->fillRect(ToQRect(r), ToQColor(color));
        return;
    }
    // On a printer's page the pen and brush are set once for all the rectangles: a fill of its own
    // sets them and puts the earlier ones back around each rectangle, and the page writes out
    // every change of them.
    painter->setPen(Qt::NoPen);
    UseBrush(*painter, QBrush(ToQColor(color)));
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    for (const RECT& r : rects)
        painter->drawRect(ToQRect(r));
}

void CPainterDC::DeviceInvertRect(const RECT& rect)
{
    if (GetImage()) {
        ApplyRop3(rect, DSTINVERT, nullptr, nullptr);
        return;
    }
    // printers cannot invert what they print; nothing to do
}

void CPainterDC::DevicePatBlt(const RECT& rect, DWORD rop)
{
    if (GetImage()) {
        ApplyRop3(rect, rop, nullptr, nullptr);
        return;
    }
    uint32_t table = (rop >> 16) & 0xFF;
    CPainterScope painter(*this);
    if (!painter)
        return;
    UseTransform(*painter, QTransform());
    const LOGBRUSH& lb = GetState().logBrush;
    if (table == 0xF0 && lb.lbStyle != BS_NULL)
        painter->fillRect(ToQRect(rect), ToQColor(lb.lbColor));
    else if (table == 0x00)
        painter->fillRect(ToQRect(rect), Qt::black);
    else if (table == 0xFF)
        painter->fillRect(ToQRect(rect), Qt::white);
}

void CPainterDC::ApplyRop3(const RECT& rect, DWORD rop, const QImage* sourceImage,
                           const RECT* sourceRect)
{
    QImage* image = GetImage();
    if (!image || image->isNull())
        return;
    QImage sourceCopy;
    if (sourceImage && sourceImage->constBits() == image->constBits()) {
        sourceCopy = image->copy();
        sourceImage = &sourceCopy;
    }
    if (sourceImage && sourceImage->format() != QImage::Format_RGB32 &&
        sourceImage->format() != QImage::Format_ARGB32_Premultiplied &&
        sourceImage->format() != QImage::Format_ARGB32) {
        sourceCopy = sourceImage->convertToFormat(QImage::Format_RGB32);
        sourceImage = &sourceCopy;
    }
    if (image->format() != QImage::Format_RGB32 &&
        image->format() != QImage::Format_ARGB32_Premultiplied)
        *image = image->convertToFormat(QImage::Format_RGB32);

    uint32_t table = (rop >> 16) & 0xFF;
    const LOGBRUSH& lb = GetState().logBrush;
    COLORREF pc = lb.lbStyle == BS_NULL ? 0xFFFFFF : lb.lbColor;
    uint32_t pattern = qRgb(GetRValue(pc), GetGValue(pc), GetBValue(pc));

    std::vector<RECT> areas = CRgn::Intersect(GetDeviceClip(), {rect});
    areas = CRgn::Intersect(areas, {RECT{0, 0, image->width(), image->height()}});
    int tw = rect.right - rect.left, th = rect.bottom - rect.top;
    if (table == 0xCC && sourceImage && sourceRect->right - sourceRect->left == tw &&
        sourceRect->bottom - sourceRect->top == th) {
        // A plain copy at the same size (an off-screen picture handed to its window): row by row.
        const int dx = sourceRect->left - rect.left;
        const int dy = sourceRect->top - rect.top;
        for (const RECT& a : areas) {
            const int left = std::max<int>(a.left, -dx);
            const int right = std::min<int>(a.right, sourceImage->width() - dx);
            for (int y = a.top; y < a.bottom && left < right; ++y) {
                const int sy = y + dy;
                if (sy < 0 || sy >= sourceImage->height())
                    continue;
                auto* line = reinterpret_cast<uint32_t*>(image->scanLine(y));
                const auto* sourceLine =
                    reinterpret_cast<const uint32_t*>(sourceImage->constScanLine(sy));
                for (int x = left; x < right; ++x)
                    line[x] = sourceLine[x + dx] | 0xFF000000u;
            }
        }
        return;
    }
    for (const RECT& a : areas) {
        for (int y = a.top; y < a.bottom; ++y) {
            auto* line = reinterpret_cast<uint32_t*>(image->scanLine(y));
            const uint32_t* sourceLine = nullptr;
            int sy = 0;
            if (sourceImage) {
                int sh = sourceRect->bottom - sourceRect->top;
                sy = sourceRect->top + int(int64_t(y - rect.top) * sh / th);
                if (sy < 0 || sy >= sourceImage->height())
                    continue;
                sourceLine = reinterpret_cast<const uint32_t*>(sourceImage->constScanLine(sy));
            }
            for (int x = a.left; x < a.right; ++x) {
                uint32_t s = 0;
                if (sourceLine) {
                    int sw = sourceRect->right - sourceRect->left;
                    int sx = sourceRect->left + int(int64_t(x - rect.left) * sw / tw);
                    if (sx < 0 || sx >= sourceImage->width())
                        continue;
                    s = sourceLine[sx];
                }
                line[x] = Rop3(table, pattern, s, line[x]) | 0xFF000000u;
            }
        }
    }
}

void CPainterDC::UseTextFont(const LOGFONT& logFont, QPaintDevice* device)
{
    if (m_textFont && m_textFont->Matches(logFont, m_antialias, device))
        return;
    auto kept = std::find_if(m_textFonts.begin(), m_textFonts.end(),
                             [&](const std::unique_ptr<TTextFont>& font) {
                                 return font->Matches(logFont, m_antialias, device);
                             });
    if (kept == m_textFonts.end()) {
        constexpr std::size_t kKeptFonts = 8;
        const std::size_t keep = DeviceMetricsFixed() ? kKeptFonts : 1;
        while (m_textFonts.size() >= keep) {
            // Glyphs waiting in the font that goes out are drawn first: the batch knows its font
            // by address, which a new font may take.
            if (m_glyphBatch && m_glyphBatch->font == m_textFonts.back().get())
                FlushGlyphs();
            m_textFonts.pop_back();
        }
        m_textFonts.push_back(std::make_unique<TTextFont>(logFont, m_antialias, device));
        kept = m_textFonts.end() - 1;
    }
    std::rotate(m_textFonts.begin(), kept, kept + 1);
    m_textFont = m_textFonts.front().get();
}

bool CPainterDC::QueueGlyph(POINT at, UINT align, std::string_view text, UINT options,
                            const RECT* rect, const int* dx)
{
    const TState& s = GetState();
    // Only a printer's page waits: a picture (a preview's among them) has its pixels read and
    // changed directly by calls that never go through the painter.
    if (!IsPrinting() || GetImage() || text.size() != 1 || rect || dx || s.clipped ||
        s.bkMode == OPAQUE || s.logFont.lfEscapement != 0)
        return false;
    UseTextFont(s.logFont, GetDevice());
    const auto byte = static_cast<unsigned char>(text[0]);
    TTextFont::TGlyph* glyph = m_textFont->GlyphOfByte(byte);
    if (!glyph)
        return false;
    QPainter* painter = AcquirePainter();
    if (!painter)
        return true; // nothing is drawn outside a page
    ReleasePainter(painter);
    const QFontMetrics& metrics = m_textFont->metrics;
    int x = at.x;
    int y = at.y;
    if ((align & TA_CENTER) == TA_CENTER)
        x -= m_textFont->AdvanceOf(*glyph) / 2;
    else if ((align & TA_CENTER) == TA_RIGHT)
        x -= m_textFont->AdvanceOf(*glyph);
    if ((align & TA_BASELINE) == TA_BOTTOM)
        y -= metrics.descent();
    else if ((align & TA_BASELINE) != TA_BASELINE)
        y += metrics.ascent();
    const QColor color = ToQColor(s.textColor);
    if (m_glyphBatch &&
        ((!m_glyphBatch->MarksEmpty() &&
          ((!m_glyphBatch->indexes.empty() && m_glyphBatch->font != m_textFont) ||
           m_glyphBatch->color != color)) ||
         (!m_glyphBatch->Empty() && m_glyphBatch->antialias != m_antialias) ||
         m_glyphBatch->NearFill(glyph->bounds.translated(x, y))))
        FlushGlyphs();
    if (!m_glyphBatch)
        m_glyphBatch = std::make_unique<TGlyphBatch>();
    if (m_glyphBatch->Empty())
        m_glyphBatch->antialias = m_antialias;
    if (m_glyphBatch->indexes.empty()) {
        m_glyphBatch->font = m_textFont;
        m_glyphBatch->face = glyph->run->rawFont();
        m_glyphBatch->color = color;
    }
    m_glyphBatch->indexes.push_back(glyph->index);
    m_glyphBatch->positions.push_back(QPointF(x, y));
    return true;
}

bool CPainterDC::QueueLine(POINT from, POINT to)
{
    // As for glyphs: only a printer's page waits, and only for what it draws unclipped in one
    // colour over what is there. Only level and upright lines wait: a viewer snaps a thin path of
    // such lines to whole pixels, but draws one that holds a sloped line at its true width, so a
    // sloped line in a run would make the straight ones beside it look fainter.
    const TState& state = GetState();
    if (!IsPrinting() || GetImage() || state.clipped || (from.x != to.x && from.y != to.y))
        return false;
    if (!m_glyphBatch)
        m_glyphBatch = std::make_unique<TGlyphBatch>();
    TGlyphBatch::TLinesPen& lines = m_glyphBatch->linesPen;
    if (!lines.known || lines.rop2 != state.rop2 || lines.antialiasFrom != m_antialias ||
        std::memcmp(&lines.from, &state.logPen, sizeof(LOGPEN)) != 0) {
        TPenSetup setup;
        lines.usable = MakePen(false, setup) &&
                       setup.mode == QPainter::CompositionMode_SourceOver &&
                       setup.pen.style() == Qt::SolidLine;
        lines.known = true;
        lines.from = state.logPen;
        lines.rop2 = state.rop2;
        lines.antialiasFrom = m_antialias;
        lines.run = -1;
        m_glyphBatch->linePenIsLinesPen = false;
        if (lines.usable) {
            lines.pen = setup.pen;
            lines.shift = setup.shift;
            lines.antialias = setup.antialias;
            lines.reach = int(std::ceil(setup.pen.widthF() / 2)) + (setup.shift ? 1 : 0);
        }
    }
    if (!lines.usable)
        return false;
    QPainter* painter = AcquirePainter();
    if (!painter)
        return true; // nothing is drawn outside a page
    ReleasePainter(painter);
    const int reach = lines.reach;
    if ((!m_glyphBatch->MarksEmpty() && m_glyphBatch->color != lines.pen.color()) ||
        (!m_glyphBatch->Empty() && m_glyphBatch->antialias != lines.antialias) ||
        m_glyphBatch->NearFill(QRect(QPoint(std::min(from.x, to.x), std::min(from.y, to.y)),
                                     QPoint(std::max(from.x, to.x), std::max(from.y, to.y)))
                                   .adjusted(-reach, -reach, reach, reach)))
        FlushGlyphs();
    TGlyphBatch& batch = *m_glyphBatch;
    if (batch.Empty())
        batch.antialias = lines.antialias;
    if (batch.MarksEmpty())
        batch.color = lines.pen.color();
    if (lines.run < 0) {
        auto run = std::find_if(batch.lineRuns.begin(), batch.lineRuns.end(),
                                [&lines](const TGlyphBatch::TLineRun& r) {
                                    return r.shift == lines.shift && r.pen == lines.pen;
                                });
        if (run == batch.lineRuns.end())
            run = batch.lineRuns.insert(batch.lineRuns.end(),
                                        TGlyphBatch::TLineRun{lines.pen, lines.shift, {}});
        lines.run = int(run - batch.lineRuns.begin());
    }
    batch.lineRuns[std::size_t(lines.run)].lines.append(
        QLineF(int(from.x), int(from.y), int(to.x), int(to.y)));
    if (!batch.linePenIsLinesPen) {
        batch.linePen = lines.pen;
        batch.linePenIsLinesPen = true;
    }
    return true;
}

void CPainterDC::FlushGlyphs()
{
    if (!m_glyphBatch || m_glyphBatch->Empty())
        return;
    TGlyphBatch& batch = *m_glyphBatch;
    if (QPainter* painter = AcquirePainter()) {
        if (painter->hasClipping())
            painter->setClipping(false);
        painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
        UseRenderHint(*painter, QPainter::Antialiasing, batch.antialias);
        for (const TGlyphBatch::TLineRun& run : batch.lineRuns) {
            UseTransform(*painter,
                         run.shift ? QTransform::fromTranslate(0.5, 0.5) : QTransform());
            if (painter->pen() != run.pen)
                painter->setPen(run.pen);
            UseBrush(*painter, Qt::NoBrush);
            painter->drawLines(run.lines.constData(), int(run.lines.size()));
        }
        UseTransform(*painter, QTransform());
        if (!batch.rects.empty()) {
            painter->setPen(Qt::NoPen);
            UseBrush(*painter, QBrush(batch.color));
            for (const QRect& r : batch.rects) // each filled by itself, as drawn alone
                painter->drawRect(r);
        }
        if (!batch.indexes.empty()) {
            UseRenderHint(*painter, QPainter::TextAntialiasing, batch.antialias);
            const auto fits = [&batch](const QPen& pen) {
                return pen.style() == Qt::SolidLine && pen.brush().style() == Qt::SolidPattern &&
                       pen.color() == batch.color;
            };
            if (!fits(painter->pen()))
                painter->setPen(batch.linePen && fits(*batch.linePen) ? *batch.linePen
                                                                      : QPen(batch.color));
            QGlyphRun run;
            run.setRawFont(batch.face);
            run.setGlyphIndexes(QList<quint32>(batch.indexes.begin(), batch.indexes.end()));
            run.setPositions(QList<QPointF>(batch.positions.begin(), batch.positions.end()));
            painter->drawGlyphRun(QPointF(0, 0), run);
        }
        if (!batch.fills.empty()) {
            painter->setPen(Qt::NoPen);
            UseBrush(*painter, QBrush(batch.fillColor));
            for (const QPolygon& polygon : batch.fills)
                painter->drawPolygon(polygon, batch.fillRule);
        }
        ReleasePainter(painter);
    }
    DropGlyphs();
}

void CPainterDC::DropGlyphs()
{
    if (!m_glyphBatch)
        return;
    m_glyphBatch->indexes.clear();
    m_glyphBatch->positions.clear();
    m_glyphBatch->lineRuns.clear();
    m_glyphBatch->linesPen.run = -1;
    m_glyphBatch->rects.clear();
    m_glyphBatch->ClearFills();
    m_glyphBatch->font = nullptr;
}

void CPainterDC::DeviceText(POINT at, UINT align, std::string_view text, UINT options,
                            const RECT* rect, const int* dx)
{
    if (QueueGlyph(at, align, text, options, rect, dx))
        return;
    CPainterScope painter(*this);
    if (!painter)
        return;
    UseTransform(*painter, QTransform());
    const TState& s = GetState();
    if (rect && (options & ETO_OPAQUE))
        painter->fillRect(ToQRect(*rect), ToQColor(s.bkColor));
    if (rect && (options & ETO_CLIPPED)) {
        if (s.clipped)
            painter->setClipRect(ToQRect(*rect), Qt::IntersectClip);
        else
            painter->setClipRect(ToQRect(*rect));
    }
    if (text.empty())
        return;
    UseTextFont(s.logFont, GetDevice());
    const QFontMetrics& metrics = m_textFont->metrics;
    QString string = Decode(s.logFont, text);
    // The width places centred or right-aligned text and sizes an opaque background; measuring
    // shapes the text, so left-aligned text on a transparent background goes without.
    const bool needsWidth = (align & TA_CENTER) != TA_LEFT || s.bkMode == OPAQUE;
    int width = 0;
    if (dx)
        for (size_t i = 0; i < text.size(); ++i)
            width += dx[i];
    else if (needsWidth)
        width = metrics.horizontalAdvance(string);
    int x = 0, y = 0;
    if ((align & TA_CENTER) == TA_CENTER)
        x = -width / 2;
    else if ((align & TA_CENTER) == TA_RIGHT)
        x = -width;
    if ((align & TA_BASELINE) == TA_BASELINE)
        y = 0;
    else if ((align & TA_BASELINE) == TA_BOTTOM)
        y = -metrics.descent();
    else
        y = metrics.ascent();

    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    UseRenderHint(*painter, QPainter::TextAntialiasing, m_antialias);
    UseRenderHint(*painter, QPainter::Antialiasing, m_antialias);
    // Upright text is placed by its coordinates, so that a page's painter keeps its transform.
    if (s.logFont.lfEscapement != 0) {
        painter->translate(at.x, at.y);
        painter->rotate(-s.logFont.lfEscapement / 10.0);
    } else {
        x += at.x;
        y += at.y;
    }
    if (s.bkMode == OPAQUE)
        painter->fillRect(QRect(x, y - metrics.ascent(), width, metrics.height()),
                          ToQColor(s.bkColor));
    if (!m_textFont->setOnPainter || !painter->font().isCopyOf(m_textFont->onPainter)) {
        painter->setFont(m_textFont->font);
        m_textFont->onPainter = painter->font();
        m_textFont->setOnPainter = true;
    }
    // Text takes the pen's colour and nothing else of it: a solid pen of that colour is kept, so
    // that lines between glyphs of one colour do not change the pen back and forth.
    const QColor color = ToQColor(s.textColor);
    const QPen& pen = painter->pen();
    if (pen.style() != Qt::SolidLine || pen.brush().style() != Qt::SolidPattern ||
        pen.color() != color)
        painter->setPen(color);
    if (!dx) {
        const QGlyphRun* glyph =
            text.size() == 1 ? m_textFont->GlyphOf(static_cast<unsigned char>(text[0]), string[0])
                             : nullptr;
        if (glyph)
            painter->drawGlyphRun(QPointF(x, y), *glyph);
        else
            painter->drawText(QPoint(x, y), string);
        return;
    }
    for (qsizetype i = 0; i < string.size(); ++i) {
        painter->drawText(QPoint(x, y), QString(string[i]));
        x += dx[i];
    }
}

void CPainterDC::StrokeOrFill(const QPainterPath& path, bool stroke, bool fill)
{
    CPainterScope painter(*this);
    if (!painter)
        return;
    if (fill && SetupBrush(*painter))
        painter->drawPath(path);
    if (stroke && SetupPen(*painter, false))
        painter->drawPath(path);
}

void CPainterDC::DevicePath(const std::vector<TPathElement>& elements, bool stroke, bool fill,
                            bool /*widened*/)
{
    QPainterPath path;
    path.setFillRule(GetState().fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    for (const TPathElement& e : elements) {
        const POINT* p = e.points;
        switch (e.type) {
        case TPathElement::kMove:
            path.moveTo(p[0].x, p[0].y);
            break;
        case TPathElement::kLine:
            path.lineTo(p[0].x, p[0].y);
            break;
        case TPathElement::kBezier:
            path.cubicTo(p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
            break;
        case TPathElement::kClose:
            path.closeSubpath();
            break;
        }
    }
    StrokeOrFill(path, stroke, fill);
}

bool CPainterDC::DeviceBlt(const RECT& target, CDC* source, const RECT& sourceRect, DWORD rop)
{
    auto* painterSource = dynamic_cast<CPainterDC*>(source);
    const QImage* sourceImage = painterSource ? painterSource->GetImage() : nullptr;
    if (!sourceImage || sourceImage->isNull())
        return false;
    if (GetImage()) {
        ApplyRop3(target, rop, sourceImage, &sourceRect);
        return true;
    }
    // Printers: copies only.
    uint32_t table = (rop >> 16) & 0xFF;
    if (table != 0xCC && table != 0xC0)
        return true;
    CPainterScope painter(*this);
    if (!painter)
        return true;
    UseTransform(*painter, QTransform());
    painter->drawImage(ToQRect(target), *sourceImage, ToQRect(sourceRect));
    return true;
}

bool CPainterDC::DeviceScroll(const RECT& scroll, int dx, int dy)
{
    QImage* image = GetImage();
    if (!image)
        return false;
    RECT moved{scroll.left + dx, scroll.top + dy, scroll.right + dx, scroll.bottom + dy};
    std::vector<RECT> target = CRgn::Intersect({moved}, {scroll});
    if (target.empty())
        return true;
    RECT t = target.front();
    RECT from{t.left - dx, t.top - dy, t.right - dx, t.bottom - dy};
    ApplyRop3(t, SRCCOPY, image, &from);
    return true;
}

COLORREF CPainterDC::DeviceGetPixel(POINT at) const
{
    QImage* image = GetImage();
    if (!image || !image->valid(at.x, at.y))
        return kInvalidColor;
    QRgb p = image->pixel(at.x, at.y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

void CPainterDC::DeviceSetPixel(POINT at, COLORREF color)
{
    QImage* image = GetImage();
    if (image && image->valid(at.x, at.y))
        image->setPixel(at.x, at.y, qRgb(GetRValue(color), GetGValue(color), GetBValue(color)));
}

struct CPainterDC::TMeasureFont
{
    LOGFONT logFont{};
    bool antialias = true;
    const QPaintDevice* device = nullptr;
    std::array<int, 5> deviceValues{};
    QFont font;
    QFontMetrics metrics;

    TMeasureFont(const LOGFONT& lf, bool aa, const QPaintDevice* paintDevice,
                 const std::array<int, 5>& values)
        : logFont(lf), antialias(aa), device(paintDevice), deviceValues(values),
          font(MakeFont(lf, aa)),
          metrics(paintDevice ? QFontMetrics(font, paintDevice) : QFontMetrics(font))
    {
    }
};

const CPainterDC::TMeasureFont& CPainterDC::MeasureFont(const LOGFONT& logFont) const
{
    QPaintDevice* device = GetDevice();
    const bool fixed = DeviceMetricsFixed();
    const std::array<int, 5> values =
        fixed ? std::array<int, 5>{} : WidthMemoDeviceValues(device, GetImage());
    auto kept = std::find_if(m_measureFonts.begin(), m_measureFonts.end(),
                             [&](const std::unique_ptr<TMeasureFont>& font) {
                                 return font->device == device && font->antialias == m_antialias &&
                                        (fixed || font->deviceValues == values) &&
                                        std::memcmp(&font->logFont, &logFont, sizeof logFont) == 0;
                             });
    if (kept == m_measureFonts.end()) {
        constexpr std::size_t kKeptFonts = 8;
        if (m_measureFonts.size() >= kKeptFonts)
            m_measureFonts.pop_back();
        m_measureFonts.push_back(
            std::make_unique<TMeasureFont>(logFont, m_antialias, device, values));
        kept = m_measureFonts.end() - 1;
    }
    std::rotate(m_measureFonts.begin(), kept, kept + 1);
    return *m_measureFonts.front();
}

int CPainterDC::DeviceTextWidth(std::string_view text) const
{
    const LOGFONT& lf = GetState().logFont;
    QPaintDevice* device = GetDevice();
    auto measure = [&] { return MeasureFont(lf).metrics.horizontalAdvance(Decode(lf, text)); };
    if (text.size() != 1)
        return measure();
    const auto c = static_cast<unsigned char>(text[0]);
    TWidthMemo* memo = m_widthMemo.get();
    // A device whose measures never change is known by its address alone.
    const bool sameDevice = memo && memo->device == device &&
                            (DeviceMetricsFixed() ||
                             memo->deviceValues == WidthMemoDeviceValues(device, GetImage()));
    if (sameDevice && memo->antialias == m_antialias &&
        std::memcmp(&memo->logFont, &lf, sizeof lf) == 0) {
        std::atomic<int>& entry = (*memo->widths)[c];
        int width = entry.load(std::memory_order_relaxed);
        if (width < 0) {
            width = measure();
            entry.store(width, std::memory_order_relaxed);
        }
        return width;
    }
    const std::array<int, 5> deviceValues = WidthMemoDeviceValues(device, GetImage());
    const std::string key = CharWidthKey(lf, m_antialias, device);
    TCharWidths* widths = nullptr;
    {
        std::lock_guard<std::mutex> lock(gCharWidthMutex);
        auto [entry, added] = gCharWidths.try_emplace(key);
        if (added)
            for (std::atomic<int>& width : entry->second)
                width.store(-1, std::memory_order_relaxed);
        widths = &entry->second;
    }
    if (!m_widthMemo)
        m_widthMemo = std::make_unique<TWidthMemo>();
    m_widthMemo->logFont = lf;
    m_widthMemo->antialias = m_antialias;
    m_widthMemo->device = device;
    m_widthMemo->deviceValues = deviceValues;
    m_widthMemo->widths = widths;
    std::atomic<int>& entry = (*widths)[c];
    int width = entry.load(std::memory_order_relaxed);
    if (width < 0) {
        width = measure();
        entry.store(width, std::memory_order_relaxed);
    }
    return width;
}

void CPainterDC::DeviceTextMetrics(TEXTMETRIC* tm) const
{
    const LOGFONT& lf = GetState().logFont;
    const TMeasureFont& measure = MeasureFont(lf);
    const QFont& font = measure.font;
    const QFontMetrics& metrics = measure.metrics;
    tm->tmAscent = metrics.ascent();
    tm->tmDescent = metrics.descent();
    tm->tmHeight = tm->tmAscent + tm->tmDescent;
    tm->tmInternalLeading = std::max(0, int(tm->tmHeight) - font.pixelSize());
    tm->tmExternalLeading = std::max(0, metrics.leading());
    tm->tmAveCharWidth = metrics.averageCharWidth();
    tm->tmMaxCharWidth = metrics.maxWidth();
    tm->tmWeight = lf.lfWeight;
    tm->tmItalic = lf.lfItalic;
    tm->tmUnderlined = lf.lfUnderline;
    tm->tmLastChar = 255;
    tm->tmCharSet = lf.lfCharSet;
}
