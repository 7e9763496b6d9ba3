/*
 * Converts page units, 72 to the inch, into printer dots and hands the drawing on to CArtist. The
 * converting operations scale their arguments and then call the base by its qualified name, so the
 * scaling is not applied twice; the measuring ones take the base's dots and scale them back.
 * Heads, stems, flags and beams are placed in dots instead, because page rounding would part them
 * visibly. They share m_headWidth and m_stemUnits, so GetNoteMetrics has to run for the music font
 * before they draw. SetResolution comes first, since the conversions depend on it.
 */
#include "notation/PrArtist.h"

#include <algorithm>

#include "notation/DrawingState.h"
#include "notation/FontChoices.h"
#include "notation/FontMapEntry.h"
#include "platform/MulDiv.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Pen.h"

CPrArtist::CPrArtist() = default;

void CPrArtist::SetResolution(int dpiX, int dpiY)
{
    // the score view passes the printer's positive resolution; anything else keeps 72
    m_resX = dpiX > 0 ? dpiX : 72;
    m_resY = dpiY > 0 ? dpiY : 72;
}

// Page units to dots across. At 300 dpi, 24 units give 24 * 300 / 72 = 100 dots.
int CPrArtist::ScaleX(int n) const
{
    return MulDiv(n, m_resX, 72);
}
int CPrArtist::ScaleY(int n) const
{
    return MulDiv(n, m_resY, 72);
}
// Dots back to page units. The way back is coarse: at 300 dpi a single dot is 0.24 of a unit and
// comes out as 0, which is why callers that need a usable width apply a minimum of 1.
int CPrArtist::UnscaleX(int n) const
{
    return MulDiv(n, 72, m_resX);
}
int CPrArtist::UnscaleY(int n) const
{
    return MulDiv(n, 72, m_resY);
}

RECT CPrArtist::ScaleRect(const RECT& r) const
{
    return RECT{ScaleX(r.left), ScaleY(r.top), ScaleX(r.right), ScaleY(r.bottom)};
}

RECT CPrArtist::UnscaleRect(const RECT& r) const
{
    return RECT{UnscaleX(r.left), UnscaleY(r.top), UnscaleX(r.right), UnscaleY(r.bottom)};
}

POINT CPrArtist::ScalePoint(const POINT& p) const
{
    return POINT{ScaleX(p.x), ScaleY(p.y)};
}
POINT CPrArtist::UnscalePoint(const POINT& p) const
{
    return POINT{UnscaleX(p.x), UnscaleY(p.y)};
}

// Half of m_halfSpaceRounding, in dots. Scaling comes before halving so that half a page unit
// survives: a value of 1 at 300 dpi becomes 4 dots and then 2, while halving first would give 0.
int CPrArtist::RoundingDots() const
{
    return ScaleY(m_halfSpaceRounding) / 2;
}

// Width in dots of the glyph that DrawMappedGlyphDots would draw for this code, so alignment
// matches the output. Without a font map, or for a code outside 0-255, the code is measured in the
// current font.
int CPrArtist::GetMappedGlyphWidthDots(int code)
{
    if (!gFontMap || code < 0 || code > 255)
        return CArtist::GetCharWidth(code);
    const TFontMapEntry& entry = gFontMap->entries[code];
    // Copied before the switch, as it is what the font is restored from. Its size is already in
    // dots, so the calls below go to the base's SetFont; the override here would scale it a second
    // time.
    TFontSpec current = m_font;
    int face = entry.enabled ? entry.font : gMapDefaultFont.font;
    int character = entry.enabled ? entry.glyph : code;
    bool changed = face != current.font;
    if (changed)
        CArtist::SetFont(face, current.size, 0);
    int width = CArtist::GetCharWidth(character);
    if (changed)
        CArtist::SetFont(current.font, current.size, current.style);
    return width;
}

// Draws a code at a dot position through the font map. An enabled entry supplies font, glyph and
// offset; a disabled one keeps the code and draws it in the default map font.
void CPrArtist::DrawMappedGlyphDots(int x, int y, int code)
{
    if (!gFontMap || code < 0 || code > 255) {
        CArtist::DrawGlyph(x, y, code);
        return;
    }
    const TFontMapEntry& entry = gFontMap->entries[code];
    TFontSpec current = m_font;
    if (entry.enabled) {
        bool changed = entry.font != current.font;
        if (changed)
            CArtist::SetFont(entry.font, current.size, 0);
        // Entry offsets are 96ths of the font size, so they grow with the type. With a size of 100
        // dots and dx 12, (1200 + 24) / 96 gives 12 dots. A positive dy is subtracted and raises
        // the glyph, as y runs downwards.
        int s = current.size;
        if (entry.dx != 0)
            x += (s * entry.dx + 24) / 96;
        if (entry.dy != 0)
            y -= (s * entry.dy + 24) / 96;
        CArtist::DrawGlyph(x, y, entry.glyph);
        if (changed)
            CArtist::SetFont(current.font, current.size, 0);
    } else if (gMapDefaultFont.font != current.font) {
        CArtist::SetFont(gMapDefaultFont.font, current.size, 0);
        CArtist::DrawGlyph(x, y, code);
        CArtist::SetFont(current.font, current.size, 0);
    } else {
        CArtist::DrawGlyph(x, y, code);
    }
}

// Takes a width the base can use as it stands and records it unscaled, unlike SetLineWidth, which
// remembers the page value and passes on the scaled one.
void CPrArtist::SetLineWidthKeep(int width)
{
    CArtist::SetLineWidth(width);
    m_lastWidth = width;
}

// ---- converting operations

void CPrArtist::DrawCharAt(int x, int y, int character)
{
    CArtist::DrawGlyph(ScaleX(x), ScaleY(y), character);
}

void CPrArtist::DrawGlyph(int x, int y, int character)
{
    CArtist::DrawGlyph(ScaleX(x), ScaleY(y), character);
}

void CPrArtist::DrawText(int x, int y, const char* text)
{
    CArtist::DrawText(ScaleX(x), ScaleY(y), text);
}

void CPrArtist::DrawTextCentered(int x, int y, const char* text)
{
    CArtist::DrawTextCentered(ScaleX(x), ScaleY(y), text);
}

void CPrArtist::DrawTextRight(int x, int y, const char* text)
{
    CArtist::DrawTextRight(ScaleX(x), ScaleY(y), text);
}

void CPrArtist::MoveTo(int x, int y)
{
    CArtist::MoveTo(ScaleX(x), ScaleY(y));
}

void CPrArtist::LineTo(int x, int y)
{
    CArtist::LineTo(ScaleX(x), ScaleY(y));
}

void CPrArtist::DrawArc(const RECT& rect, int x1, int y1, int x2, int y2)
{
    CArtist::DrawArc(ScaleRect(rect), ScaleX(x1), ScaleY(y1), ScaleX(x2), ScaleY(y2));
}

void CPrArtist::DrawStyledLine(int x1, int y1, int x2, int y2, int style)
{
    if (style == 0) {
        CArtist::DrawLine(x1, y1, x2, y2);
        return;
    }
    CArtist::DrawStyledLine(ScaleX(x1), ScaleY(y1), ScaleX(x2), ScaleY(y2), style);
}

void CPrArtist::DrawRect(const RECT& rect)
{
    // The extra unit is added to the right and bottom before scaling, so it is a whole page unit,
    // about 4 dots at 300 dpi, and not a single dot.
    CArtist::DrawRectOutline(ScaleRect(RECT{rect.left, rect.top, rect.right + 1, rect.bottom + 1}));
}

void CPrArtist::DrawEllipse(const RECT& rect)
{
    CArtist::DrawEllipse(ScaleRect(rect));
}
void CPrArtist::FillEllipse(const RECT& rect, bool black)
{
    CArtist::FillEllipse(ScaleRect(rect), black);
}
void CPrArtist::EraseRect(const RECT& rect)
{
    CArtist::EraseRect(ScaleRect(rect));
}
void CPrArtist::FillRectIndex(const RECT& rect, int index)
{
    CArtist::FillRectIndex(ScaleRect(rect), index);
}
void CPrArtist::FillRect(const RECT& rect)
{
    CArtist::FillRect(ScaleRect(rect));
}
void CPrArtist::ReservedRectHook(const RECT& rect, int a, int b)
{
    CArtist::ReservedRectHook(ScaleRect(rect), a, b);
}
void CPrArtist::DrawRectOutline(const RECT& rect)
{
    CArtist::DrawRectOutline(ScaleRect(rect));
}

void CPrArtist::DrawRoundRect(const RECT& rect, int cornerWidth, int cornerHeight)
{
    CArtist::DrawRoundRect(ScaleRect(rect), ScaleX(cornerWidth), ScaleY(cornerHeight));
}

void CPrArtist::DrawCircle(const RECT& rect)
{
    CArtist::DrawCircle(ScaleRect(rect));
}
void CPrArtist::SetClipRect(const RECT& rect)
{
    CArtist::SetClipRect(ScaleRect(rect));
}
void CPrArtist::SetWindowOrg(int x, int y)
{
    CArtist::SetWindowOrg(ScaleX(x), ScaleY(y));
}

void CPrArtist::SetFont(int index, int size, int style)
{
    CArtist::SetFont(index, ScaleY(size), style);
}

// Widths are in twentieths of a page unit, as the divisions by 20 in StemPenDots and DrawBeam
// show; 20 is therefore a line one unit wide.
void CPrArtist::SetLineWidth(int width)
{
    m_lastWidth = width;
    CArtist::SetLineWidth(ScaleX(width));
}

void CPrArtist::DrawBarline(int x, int top, int bottom, int type, int alignment)
{
    CArtist::DrawBarline(ScaleX(x), ScaleY(top), ScaleY(bottom), type, alignment);
}

void CPrArtist::DrawCurve(const POINT points[4], int thickness, bool thick, int penStyle)
{
    if (!points)
        return;
    // The caller's points are const and stay in page units; the scaled copy lives just for this
    // call.
    POINT p[4] = {ScalePoint(points[0]), ScalePoint(points[1]), ScalePoint(points[2]),
                  ScalePoint(points[3])};
    CArtist::DrawCurve(p, ScaleY(thickness), thick, penStyle);
}

void CPrArtist::DrawArrowHead(int x1, int y1, int x2, int y2, int size, bool notched)
{
    CArtist::DrawArrowHead(ScaleX(x1), ScaleY(y1), ScaleX(x2), ScaleY(y2), ScaleX(size), notched);
}

void CPrArtist::DrawRotatedText(const char* text, int x, int y, int angle)
{
    CArtist::DrawRotatedText(text, ScaleX(x), ScaleY(y), angle);
}

void CPrArtist::DrawShape(const RECT& rect, int shape, int width, int penStyle, int corner)
{
    CArtist::DrawShape(ScaleRect(rect), shape, ScaleX(width), penStyle, ScaleX(corner));
}

void CPrArtist::FillThickRect(int left, int top, int right, int bottom, int width)
{
    RECT r = ScaleRect(RECT{left, top, right, bottom});
    CArtist::FillThickRect(r.left, r.top, r.right, r.bottom, ScaleX(width));
}

// ---- measures back in page units

void CPrArtist::GetClipBox(RECT& rect)
{
    CArtist::GetClipBox(rect);
    rect = UnscaleRect(rect);
}

int CPrArtist::GetCharWidth(int character)
{
    return UnscaleX(CArtist::GetCharWidth(character));
}

SIZE CPrArtist::GetTextExtent(const char* text)
{
    SIZE size = CArtist::GetTextExtent(text);
    size.cx = UnscaleX(size.cx);
    return size;
}

void CPrArtist::GetFontMetrics(TFontMetrics& metrics)
{
    CArtist::GetFontMetrics(metrics);
    metrics.ascent = int16_t(UnscaleY(metrics.ascent));
    metrics.descent = int16_t(UnscaleY(metrics.descent));
    metrics.leading = int16_t(UnscaleY(metrics.leading));
    metrics.width = int16_t(UnscaleX(metrics.width));
}

void CPrArtist::GetFont(TFontSpec& spec)
{
    CArtist::GetFont(spec);
    spec.size = int16_t(UnscaleY(spec.size));
}

void CPrArtist::GetCurrentPosition(POINT& point)
{
    CArtist::GetCurrentPosition(point);
    point = UnscalePoint(point);
}

int CPrArtist::GetPenWidth()
{
    // A pen of one dot at 300 dpi would scale back to 0, so the result is held at 1 or more.
    return std::max(1, UnscaleX(CArtist::GetPenWidth()));
}

// ---- music in dots

int CPrArtist::GetNoteMetrics(int& headWidth, int& stemUnits, int stemWidth, int size)
{
    TFontSpec current;
    GetFont(current);
    bool changed = size != 0 && size != current.size;
    if (changed)
        SetFontSize(size);
    m_headWidth = std::max(1, GetMappedGlyphWidthDots(116));
    m_stemUnits = std::max(1, GetMappedGlyphWidthDots(107));
    headWidth = std::max(1, UnscaleX(m_headWidth));
    stemUnits = std::max(1, UnscaleX(m_stemUnits));
    // The stem width is proportional to the font size, with 24 as the size that leaves it
    // unchanged: a width of 20 at size 12 gives 10.
    int result = MulDiv(stemWidth, current.size, 24);
    if (changed)
        SetFontSize(current.size);
    return result;
}

// Puts the glyph's right edge on x. The width is subtracted in dots, so the edge does not pick up
// a page unit's rounding.
void CPrArtist::DrawGlyphRight(int x, int y, int code)
{
    int X = ScaleX(x), Y = ScaleY(y) + RoundingDots();
    DrawMappedGlyphDots(X - GetMappedGlyphWidthDots(code), Y, code);
}

void CPrArtist::DrawHeadGlyph(int x, int y, int code, int placement)
{
    int X = ScaleX(x), Y = ScaleY(y) + RoundingDots();
    int width = GetMappedGlyphWidthDots(code);
    // Placement 0 ends the glyph at m_stemUnits, 2 ends it at the head's right edge, and 3 shifts
    // it by the difference of the two whatever its own width; other values leave it at x. With a
    // head of 30, stem units of 25 and a glyph of 20 dots, the shifts are 5, 10 and 5.
    if (placement == 0)
        X += m_stemUnits - width;
    else if (placement == 2)
        X += m_headWidth - width;
    else if (placement == 3)
        X += m_headWidth - m_stemUnits;
    DrawMappedGlyphDots(X, Y, code);
}

void CPrArtist::DrawDotGlyph(int x, int y)
{
    DrawMappedGlyphDots(ScaleX(x), ScaleY(y) + RoundingDots(), 199);
}

void CPrArtist::DrawGlyphCentered(int x, int y, int code)
{
    int X = ScaleX(x), Y = ScaleY(y) + RoundingDots();
    DrawMappedGlyphDots(X - GetMappedGlyphWidthDots(code) / 2, Y, code);
}

void CPrArtist::DrawGlyphInColumn(int x, int y, int code, bool align)
{
    int X = ScaleX(x), Y = ScaleY(y);
    // Compares the stored head width with the same glyph in the font selected now. If that font is
    // smaller, say 20 dots against 30, the glyph moves right by 10 and the right edges line up.
    if (align)
        X += m_headWidth - GetMappedGlyphWidthDots(116);
    DrawMappedGlyphDots(X, Y, code);
}

// Stem thickness in dots, at least 1. For a gStemWidth of 20 at 300 dpi, ScaleX gives 83 and (83 +
// 6) / 20 gives 4. DrawStem and DrawFlagGlyph both rely on it, so they agree on the stem's extent.
int CPrArtist::StemPenDots() const
{
    return std::max(1, (ScaleX(gStemWidth) + 6) / 20);
}

int CPrArtist::StemLeftDots(int x, bool up) const
{
    if (!up)
        return ScaleX(x);
    // Goes back from the page's stem position to the head's left edge, then adds the head's
    // measured width less the pen, so stem and head end on the same dot. With x 102, gStemPixels 1
    // and gHeadWidth 7 at 300 dpi, the head starts at 400; a 28-dot head and a 4-dot pen put the
    // stem at 424, covering 424 to 427.
    return ScaleX(x + gStemPixels - gHeadWidth) + m_headWidth - StemPenDots();
}

void CPrArtist::DrawStem(int x, int y1, int y2, bool up)
{
    CDC* dc = gCurrentDC;
    if (!dc)
        return;
    const int X = StemLeftDots(x, up);
    int Y1 = ScaleY(y1), Y2 = ScaleY(y2);
    SetLineWidth(gStemWidth);
    const int p = StemPenDots();
    const int m = (p + 1) / 2;
    // Pulls the far end back by half the pen plus a dot, so the pen's thickness does not carry the
    // stem past y2. A 4-dot pen gives 3 dots.
    if (up)
        Y2 += m + 1;
    else
        Y2 -= m + 1;
    // The pen's middle p / 2 dots right of X: the stem covers the dots X to X + p - 1 (a device
    // centres an odd width on its dot), where the flag's stem side is put.
    dc->MoveTo(X + p / 2, Y1 + RoundingDots());
    dc->LineTo(X + p / 2, Y2);
    SetLineWidth(20);
}

// Uses the same StemLeftDots and StemPenDots as DrawStem; changing the position in one of the two
// methods alone would separate flag and stem.
void CPrArtist::DrawFlagGlyph(int x, int y, int code, bool up)
{
    // Placed in dots from the printed stem, not from the page's rounding of the head's width (a
    // flag a point beside its stem shows a second stem line): the flag's own piece of stem is
    // centred on its origin, which goes on the stem's middle.
    DrawMappedGlyphDots(StemLeftDots(x, up) + StemPenDots() / 2, ScaleY(y), code);
}

// Here y is the middle staff line and step the head's distance from it in half spacings. Steps
// from -5 to 5 draw nothing.
void CPrArtist::DrawLedgerLines(int x, int y, int step, int spacing, int headWidth)
{
    CDC* dc = gCurrentDC;
    if (!dc)
        return;
    SetLineWidth(gLedgerWidth);
    int X = ScaleX(x), head = ScaleX(headWidth);
    // Overhang on both sides of the head, about a third of its width: 10 dots for a head of 30.
    int f = (head + 1) / 3;
    auto line = [&](int pageY) {
        int Y = ScaleY(pageY);
        dc->MoveTo(X - f, Y);
        dc->LineTo(X + head + f, Y);
    };
    // The first ledger line lies three spacings from the middle line, at step 6, and the next ones
    // two steps apart. Step 9 draws at steps 6 and 8 and then stops, as a head in a space needs no
    // line through it.
    if (step >= 6) {
        y -= 3 * spacing;
        for (; step >= 6; step -= 2, y -= spacing)
            line(y);
    } else {
        y += 3 * spacing;
        for (; step <= -6; step += 2, y += spacing)
            line(y);
    }
    SetLineWidth(20);
}

// Draws one beam as a filled slanted polygon. x1 to x2 set its slope, while visibleLeft to
// visibleRight limit the part that shows, so a partial beam keeps the slope of the whole.
void CPrArtist::DrawBeam(int x1, int a, int x2, int b, int visibleLeft, int y1, int visibleRight,
                         int y2, int thickness, bool startUp, bool endUp)
{
    CDC* dc = gCurrentDC;
    if (!dc)
        return;
    // For an up stem the page's head width is taken off before scaling and the measured width
    // added afterwards, as in StemLeftDots, so the beam meets the stem's dots. The ends are
    // compared before visibleLeft or visibleRight moves; reversing that order would leave x1 or x2
    // behind.
    int d = gHeadWidth - gStemPixels;
    if (startUp) {
        if (x1 == visibleLeft)
            x1 -= d;
        visibleLeft -= d;
    }
    if (endUp) {
        if (x2 == visibleRight)
            x2 -= d;
        visibleRight -= d;
    }
    x1 = ScaleX(x1);
    x2 = ScaleX(x2);
    (void)ScaleY(a);
    (void)ScaleY(b);
    visibleLeft = ScaleX(visibleLeft);
    visibleRight = ScaleX(visibleRight);
    y1 = ScaleY(y1);
    y2 = ScaleY(y2);
    thickness = ScaleY(thickness);
    int t = ScaleX(gStemWidth) / 20;
    int H = m_headWidth;
    if (startUp) {
        if (x1 == visibleLeft)
            x1 += H - t;
        visibleLeft += H - t;
    }
    if (endUp) {
        if (x2 == visibleRight)
            x2 += H - t;
        visibleRight += H - t;
    }
    // The stem pen is selected just to read its real width in dots; half of it, plus one, extends
    // the right end over the last stem.
    SetLineWidth(gStemWidth);
    int h = (std::max<int>(1, dc->GetCurrentLogPen().lopnWidth.x) + 1) / 2;
    SetLineWidth(20);
    bool cut = visibleLeft != x1 || visibleRight != x2;
    x2 += h + 1;
    visibleRight += h + 1;
    // Four corners: a polygon closes by itself, and a printer writes out every corner given.
    POINT polygon[4] = {{x1, y1}, {x2, y2}, {x2, y2 + thickness}, {x1, y1 + thickness}};
    int saved = dc->SaveDC();
    // Clips sideways only in effect: the 10000 dots of margin above and below leave room for the
    // beam's slope and thickness.
    if (cut)
        dc->IntersectClipRect(visibleLeft, std::min(y1, y2) - 10000, visibleRight,
                              std::max(y1, y2) + 10000);
    CBrush brush(0x000004);
    dc->SelectStockObject(NULL_PEN);
    dc->SelectObject(&brush);
    dc->SetPolyFillMode(ALTERNATE);
    dc->Polygon(polygon, 4);
    // Restoring drops the clip and deselects the local brush before its destructor runs; a GDI
    // brush should not be deleted while it is selected.
    if (saved)
        dc->RestoreDC(saved);
    if (gPrinterNeedsDots) {
        LOGPEN pen = dc->GetCurrentLogPen();
        pen.lopnWidth = POINT{1, 0};
        ChangePen(pen);
        dc->MoveTo(visibleLeft + 1, y1 + 1);
        dc->LineTo(visibleLeft + 1, y1 + 1);
    }
}

void CPrArtist::DrawDot(int x, int y, int diameter, int yOffset, bool filled)
{
    // The dot is 90 percent of the nominal diameter: 24 units at 300 dpi are 100 dots, drawn as
    // 90. Both sides use this horizontal measure, so the box is square in dots.
    int f = MulDiv(ScaleX(diameter), 90, 100);
    int left = ScaleX(x) - f / 2;
    // The offset is halved after scaling, which keeps half units. The square is already in dots,
    // hence the direct calls to the base below.
    int top = ScaleY(y) - f / 2 + (ScaleY(yOffset) + 1) / 2;
    RECT square{left, top, left + f, top + f};
    if (filled)
        CArtist::FillEllipse(square, true);
    else
        CArtist::DrawCircle(square);
}

void CPrArtist::ReservedHookC() {}
void CPrArtist::ReservedHookD() {}

// Takes dots, not page units, and uses whatever pen is selected. Without a current device context
// it does nothing.
void CPrArtist::DrawDeviceLine(int x1, int y1, int x2, int y2)
{
    if (!gCurrentDC)
        return;
    gCurrentDC->MoveTo(x1, y1);
    gCurrentDC->LineTo(x2, y2);
}

void CPrArtist::ReservedHookE() {}
