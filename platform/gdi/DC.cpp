/*
 * Keeps the drawing state of a device context and turns logical calls into device units before
 * handing them to the virtual Device functions that a surface implements. Selecting a pen, brush
 * or font stores its pointer and a copy of its description in one state struct, which SaveDC and
 * RestoreDC copy as a whole. While a path is open, straight lines, Beziers, rectangles, ellipses
 * and polygons are recorded instead of drawn; EndPath makes the path ready, and a stroke or fill
 * call draws and discards it. The selected bitmap and the path lie outside the saved state.
 */
#include "platform/gdi/DC.h"

#include <algorithm>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Pen.h"
#include "platform/gdi/Rgn.h"

namespace {

// Puts reversed edges in order: a rectangle from (10, 10) to (2, 4) becomes (2, 4) to (10, 10).
RECT Normalized(const RECT& r)
{
    return RECT{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                std::max(r.top, r.bottom)};
}

// A memory device context holds a one-pixel bitmap until a real one is selected.
CBitmap* DefaultBitmap()
{
    // One bitmap, made on first use and never freed, serves all memory device contexts, so the
    // pointer stays valid when SelectObject returns it as the replaced object.
    static CBitmap* bitmap = [] {
        auto* b = new CBitmap;
        b->CreateBitmap(1, 1);
        return b;
    }();
    return bitmap;
}

} // namespace

CDC::CDC()
{
    // Starting with stock objects gives the first SelectObject of each kind an old object to
    // return, which the caller can later select back.
    SelectStockObject(BLACK_PEN);
    SelectStockObject(WHITE_BRUSH);
    SelectStockObject(SYSTEM_FONT);
}

CDC::~CDC() = default;

int CDC::GetDeviceCaps(int index) const
{
    // The size comes from the surface, while colour depth and resolution are fixed here; a surface
    // with another resolution has to override this. An index not listed gives 0.
    SIZE size = GetSurfaceSize();
    switch (index) {
    case TECHNOLOGY:
        return IsPrinting() ? DT_RASPRINTER : DT_RASDISPLAY;
    case HORZRES:
    case PHYSICALWIDTH:
        return size.cx;
    case VERTRES:
    case PHYSICALHEIGHT:
        return size.cy;
    case BITSPIXEL:
        return 32;
    case LOGPIXELSX:
    case LOGPIXELSY:
        return 96;
    default:
        return 0;
    }
}

// ---- selected objects

CPen* CDC::SelectObject(CPen* pen)
{
    LOGPEN logPen;
    if (!pen || !pen->GetLogPen(&logPen))
        return nullptr;
    CPen* old = m_state.pen;
    m_state.pen = pen;
    // The copied description stays as it is if the pen object is changed or deleted while
    // selected; a changed pen must be selected again to take effect.
    m_state.logPen = logPen;
    return old;
}

CBrush* CDC::SelectObject(CBrush* brush)
{
    LOGBRUSH logBrush;
    // GetLogBrush fails for a brush that is not created, so the selection stays as it was and null
    // comes back.
    if (!brush || !brush->GetLogBrush(&logBrush))
        return nullptr;
    CBrush* old = m_state.brush;
    m_state.brush = brush;
    m_state.logBrush = logBrush;
    return old;
}

CFont* CDC::SelectObject(CFont* font)
{
    LOGFONT logFont;
    if (!font || !font->GetLogFont(&logFont))
        return nullptr;
    CFont* old = m_state.font;
    m_state.font = font;
    m_state.logFont = logFont;
    return old;
}

CBitmap* CDC::SelectObject(CBitmap* bitmap)
{
    if (!m_memoryDC || !bitmap || !bitmap->GetPixels())
        return nullptr;
    CBitmap* old = m_bitmap;
    m_bitmap = bitmap;
    // Sharing ownership keeps the image alive if the bitmap is deleted while selected. If the
    // bitmap is created anew, this context keeps the old image until the bitmap is selected again.
    m_bitmapPixels = bitmap->GetPixels();
    // Called last, so that an overriding surface finds the new pixels already in place.
    BitmapSelected();
    return old;
}

void CDC::SetMemoryDC(bool memory)
{
    // Must be set before the default bitmap is selected, because SelectObject refuses bitmaps on
    // other contexts. A bitmap that is already selected is left alone.
    m_memoryDC = memory;
    if (memory && !m_bitmap)
        SelectObject(DefaultBitmap());
}

CGdiObject* CDC::SelectGdiObject(CGdiObject* object)
{
    if (!object)
        return nullptr;
    // The casts below rely on the kind an object reports matching its real class.
    switch (object->GetKind()) {
    case EGdiKind::kPen:
        return SelectObject(static_cast<CPen*>(object));
    case EGdiKind::kBrush:
        return SelectObject(static_cast<CBrush*>(object));
    case EGdiKind::kFont:
        return SelectObject(static_cast<CFont*>(object));
    case EGdiKind::kBitmap:
        return SelectObject(static_cast<CBitmap*>(object));
    // A region becomes a copy in the clip state rather than a selected object, so there is no old
    // one to return and null comes back even on success.
    case EGdiKind::kRegion:
        SelectClipRgn(static_cast<CRgn*>(object));
        return nullptr;
    }
    return nullptr;
}

CGdiObject* CDC::SelectStockObject(int index)
{
    return SelectGdiObject(GetStockObject(index));
}

// ---- attributes

UINT CDC::SetTextAlign(UINT flags)
{
    UINT old = m_state.textAlign;
    // In the Windows values TA_CENTER (6) covers both horizontal bits and TA_BASELINE (24) both
    // vertical ones, so TA_RIGHT (2) and TA_BOTTOM (8) pass this mask too.
    m_state.textAlign = flags & (TA_UPDATECP | TA_CENTER | TA_BASELINE);
    return old;
}

int CDC::SetBkMode(int mode)
{
    // An unknown mode changes nothing and returns 0, which is not a valid mode and so cannot be
    // mistaken for the old one.
    if (mode != TRANSPARENT && mode != OPAQUE)
        return 0;
    int old = m_state.bkMode;
    m_state.bkMode = mode;
    return old;
}

COLORREF CDC::SetTextColor(COLORREF color)
{
    COLORREF old = m_state.textColor;
    m_state.textColor = color & 0xFFFFFF;
    return old;
}

COLORREF CDC::SetBkColor(COLORREF color)
{
    COLORREF old = m_state.bkColor;
    m_state.bkColor = color & 0xFFFFFF;
    return old;
}

int CDC::SetROP2(int mode)
{
    if (mode < R2_BLACK || mode > R2_WHITE)
        return 0;
    int old = m_state.rop2;
    m_state.rop2 = mode;
    return old;
}

int CDC::SetPolyFillMode(int mode)
{
    if (mode != ALTERNATE && mode != WINDING)
        return 0;
    int old = m_state.fillMode;
    m_state.fillMode = mode;
    return old;
}

int CDC::SetMapMode(int mode)
{
    // Only the text mode is accepted, so one logical unit is one device unit. ToDevice depends on
    // this, as it shifts but never scales.
    if (mode != MM_TEXT)
        return 0;
    int old = m_state.mapMode;
    m_state.mapMode = mode;
    return old;
}

POINT CDC::SetWindowOrg(int x, int y)
{
    POINT old = m_state.windowOrg;
    m_state.windowOrg = POINT{x, y};
    return old;
}

POINT CDC::OffsetWindowOrg(int dx, int dy)
{
    POINT old = m_state.windowOrg;
    m_state.windowOrg = POINT{old.x + dx, old.y + dy};
    return old;
}

POINT CDC::SetViewportOrg(int x, int y)
{
    POINT old = m_state.viewportOrg;
    m_state.viewportOrg = POINT{x, y};
    return old;
}

POINT CDC::ToDevice(int x, int y) const
{
    // With window origin 100 and viewport origin 20, logical x 130 becomes 130 - 100 + 20 = 50.
    // DPtoLP must stay the exact inverse of this.
    return POINT{x - m_state.windowOrg.x + m_state.viewportOrg.x,
                 y - m_state.windowOrg.y + m_state.viewportOrg.y};
}

void CDC::LPtoDP(POINT* points, int count) const
{
    // The null test sits in the loop condition, so null points or a count of 0 do nothing.
    for (int i = 0; points && i < count; ++i)
        points[i] = ToDevice(points[i].x, points[i].y);
}

void CDC::LPtoDP(RECT* rect) const
{
    if (!rect)
        return;
    // The corners are mapped as given, so a reversed rectangle stays reversed; callers that need
    // ordered edges apply Normalized afterwards.
    POINT a = ToDevice(rect->left, rect->top), b = ToDevice(rect->right, rect->bottom);
    *rect = RECT{a.x, a.y, b.x, b.y};
}

void CDC::DPtoLP(POINT* points, int count) const
{
    for (int i = 0; points && i < count; ++i) {
        points[i].x = points[i].x - m_state.viewportOrg.x + m_state.windowOrg.x;
        points[i].y = points[i].y - m_state.viewportOrg.y + m_state.windowOrg.y;
    }
}

void CDC::DPtoLP(RECT* rect) const
{
    if (!rect)
        return;
    POINT p[2] = {{rect->left, rect->top}, {rect->right, rect->bottom}};
    DPtoLP(p, 2);
    *rect = RECT{p[0].x, p[0].y, p[1].x, p[1].y};
}

// ---- lines and curves

void CDC::AddToPath(TPathElement::EType type, const POINT* devicePoints, int count)
{
    // Unused points stay zero and at most three are copied. kClose passes a count of 0, so its
    // pointer is not read and may be null.
    TPathElement e{type, {{0, 0}, {0, 0}, {0, 0}}};
    for (int i = 0; i < count && i < 3; ++i)
        e.points[i] = devicePoints[i];
    m_path.push_back(e);
}

POINT CDC::MoveTo(int x, int y)
{
    POINT old = m_state.position;
    // The position is kept in logical units, so changing an origin before the next LineTo also
    // shifts where that line starts.
    m_state.position = POINT{x, y};
    if (m_pathOpen) {
        POINT d = ToDevice(x, y);
        AddToPath(TPathElement::kMove, &d, 1);
    }
    return old;
}

bool CDC::LineTo(int x, int y)
{
    POINT from = ToDevice(m_state.position.x, m_state.position.y);
    POINT to = ToDevice(x, y);
    m_state.position = POINT{x, y};
    if (m_pathOpen) {
        // A path that begins with a line has no starting point yet, so the current position is
        // recorded first.
        if (m_path.empty())
            AddToPath(TPathElement::kMove, &from, 1);
        AddToPath(TPathElement::kLine, &to, 1);
        return true;
    }
    DeviceLine(from, to);
    return true;
}

bool CDC::Polyline(const POINT* points, int count)
{
    if (!points || count < 2)
        return false;
    // Mapping works in place, so it is done on a copy of the caller's points. The current position
    // is neither used nor moved.
    std::vector<POINT> d(points, points + count);
    LPtoDP(d.data(), count);
    if (m_pathOpen) {
        AddToPath(TPathElement::kMove, &d[0], 1);
        for (int i = 1; i < count; ++i)
            AddToPath(TPathElement::kLine, &d[i], 1);
        return true;
    }
    DevicePolyline(d);
    return true;
}

bool CDC::PolyBezier(const POINT* points, int count)
{
    // 4 and 7 points make one and two whole segments; 5 or 6 are refused.
    if (!points || count < 4 || (count - 1) % 3 != 0)
        return false;
    std::vector<POINT> d(points, points + count);
    LPtoDP(d.data(), count);
    if (m_pathOpen) {
        AddToPath(TPathElement::kMove, &d[0], 1);
        // Each step takes two controls and an end: with 7 points, i is 1 and then 4.
        for (int i = 1; i + 2 < count; i += 3)
            AddToPath(TPathElement::kBezier, &d[i], 3);
        return true;
    }
    DeviceBezier(d);
    return true;
}

bool CDC::PolyBezierTo(const POINT* points, int count)
{
    if (!points || count < 3 || count % 3 != 0)
        return false;
    std::vector<POINT> all;
    // Putting the current position in front turns 3n points into the 1 + 3n form that DeviceBezier
    // is given. This must come before the position moves to the last point.
    all.push_back(m_state.position);
    all.insert(all.end(), points, points + count);
    m_state.position = points[count - 1];
    if (m_pathOpen) {
        LPtoDP(all.data(), int(all.size()));
        if (m_path.empty())
            AddToPath(TPathElement::kMove, &all[0], 1);
        for (size_t i = 1; i + 2 < all.size(); i += 3)
            AddToPath(TPathElement::kBezier, &all[i], 3);
        return true;
    }
    LPtoDP(all.data(), int(all.size()));
    DeviceBezier(all);
    return true;
}

bool CDC::Arc(const RECT& rect, POINT start, POINT end)
{
    RECT r = rect;
    LPtoDP(&r);
    LPtoDP(&start);
    LPtoDP(&end);
    DeviceArc(Normalized(r), start, end);
    return true;
}

// ---- shapes

bool CDC::Rectangle(int left, int top, int right, int bottom)
{
    RECT r{left, top, right, bottom};
    LPtoDP(&r);
    r = Normalized(r);
    if (m_pathOpen) {
        // Right and bottom are exclusive, so the path corners lie one pixel inside them: edges 0
        // and 10 give corners at 0 and 9.
        POINT p[4] = {{r.left, r.top},
                      {r.right - 1, r.top},
                      {r.right - 1, r.bottom - 1},
                      {r.left, r.bottom - 1}};
        AddToPath(TPathElement::kMove, &p[0], 1);
        for (int i = 1; i < 4; ++i)
            AddToPath(TPathElement::kLine, &p[i], 1);
        AddToPath(TPathElement::kClose, p, 0);
        return true;
    }
    DeviceRectangle(r);
    return true;
}

bool CDC::Ellipse(int left, int top, int right, int bottom)
{
    RECT r{left, top, right, bottom};
    LPtoDP(&r);
    r = Normalized(r);
    if (m_pathOpen) {
        // four quarter curves with the usual control distance 0.5523 of the radii
        int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
        // The halving is done in integers before scaling: a width of 100 gives 50 * 0.5523 = 27.6,
        // cut to 27.
        int kx = int((r.right - r.left) / 2 * 0.5523), ky = int((r.bottom - r.top) / 2 * 0.5523);
        POINT start{r.right, cy};
        POINT q[12] = {{r.right, cy - ky},  {cx + kx, r.top},    {cx, r.top},
                       {cx - kx, r.top},    {r.left, cy - ky},   {r.left, cy},
                       {r.left, cy + ky},   {cx - kx, r.bottom}, {cx, r.bottom},
                       {cx + kx, r.bottom}, {r.right, cy + ky},  {r.right, cy}};
        AddToPath(TPathElement::kMove, &start, 1);
        // Each step records one quarter, from the right edge over the top, the left and the bottom
        // back to the start.
        for (int i = 0; i < 12; i += 3)
            AddToPath(TPathElement::kBezier, &q[i], 3);
        AddToPath(TPathElement::kClose, q, 0);
        return true;
    }
    DeviceEllipse(r);
    return true;
}

bool CDC::RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight)
{
    RECT r{left, top, right, bottom};
    LPtoDP(&r);
    // The corner sizes need no mapping, because the mapping only shifts and leaves lengths alone.
    // Negative sizes become 0.
    DeviceRoundRect(Normalized(r), std::max(0, cornerWidth), std::max(0, cornerHeight));
    return true;
}

bool CDC::Polygon(const POINT* points, int count)
{
    if (!points || count < 2)
        return false;
    std::vector<POINT> d(points, points + count);
    LPtoDP(d.data(), count);
    if (m_pathOpen) {
        AddToPath(TPathElement::kMove, &d[0], 1);
        for (int i = 1; i < count; ++i)
            AddToPath(TPathElement::kLine, &d[i], 1);
        // The close element ends the outline, so the caller need not repeat the first point.
        AddToPath(TPathElement::kClose, d.data(), 0);
        return true;
    }
    DevicePolygon(d);
    return true;
}

// ---- fills

void CDC::FillRect(const RECT& rect, CBrush* brush)
{
    LOGBRUSH lb;
    // A null, uncreated or hollow brush draws nothing.
    if (!brush || !brush->GetLogBrush(&lb) || lb.lbStyle == BS_NULL)
        return;
    RECT r = rect;
    LPtoDP(&r);
    if (!IsRectEmpty(r))
        DeviceFillRects({r}, lb.lbColor);
}

void CDC::FillSolidRect(const RECT& rect, COLORREF color)
{
    RECT r = rect;
    LPtoDP(&r);
    r = Normalized(r);
    if (!IsRectEmpty(r))
        DeviceFillRects({r}, color & 0xFFFFFF);
}

bool CDC::FillRgn(const CRgn* region, CBrush* brush)
{
    LOGBRUSH lb;
    if (!region || !brush || !brush->GetLogBrush(&lb))
        return false;
    // Region rectangles are already in device units and are passed on unmapped. A hollow brush or
    // an empty region draws nothing but still counts as success.
    if (lb.lbStyle != BS_NULL && !region->GetRects().empty())
        DeviceFillRects(region->GetRects(), lb.lbColor);
    return true;
}

void CDC::InvertRect(const RECT& rect)
{
    RECT r = rect;
    LPtoDP(&r);
    if (!IsRectEmpty(r))
        DeviceInvertRect(r);
}

bool CDC::PatBlt(int x, int y, int width, int height, DWORD rop)
{
    // A negative size extends left or up from the point: x 10 with width -4 covers 6 to 10 once
    // normalised.
    RECT r{x, y, x + width, y + height};
    LPtoDP(&r);
    r = Normalized(r);
    if (!IsRectEmpty(r))
        DevicePatBlt(r, rop);
    return true;
}

// ---- paths

bool CDC::BeginPath()
{
    // Starting a path throws away an earlier one, whether it was still open or already ended.
    m_path.clear();
    m_pathOpen = true;
    m_pathReady = false;
    m_pathWidened = false;
    return true;
}

bool CDC::EndPath()
{
    // Only an open path can become ready; widening, stroking and filling return false until this
    // has run.
    if (!m_pathOpen)
        return false;
    m_pathOpen = false;
    m_pathReady = true;
    return true;
}

bool CDC::AbortPath()
{
    m_path.clear();
    m_pathOpen = false;
    m_pathReady = false;
    m_pathWidened = false;
    return true;
}

bool CDC::CloseFigure()
{
    if (!m_pathOpen || m_path.empty())
        return false;
    AddToPath(TPathElement::kClose, nullptr, 0);
    return true;
}

bool CDC::WidenPath()
{
    if (!m_pathReady)
        return false;
    // Recorded elements stay unchanged; the mark travels to DevicePath with the stroke or fill.
    m_pathWidened = true;
    return true;
}

bool CDC::StrokePath()
{
    if (!m_pathReady)
        return false;
    DevicePath(m_path, true, false, m_pathWidened);
    // Drawing uses the path up, so another stroke or fill returns false until a new path is built
    // and ended.
    AbortPath();
    return true;
}

bool CDC::FillPath()
{
    if (!m_pathReady)
        return false;
    DevicePath(m_path, false, true, m_pathWidened);
    AbortPath();
    return true;
}

bool CDC::StrokeAndFillPath()
{
    if (!m_pathReady)
        return false;
    // Both must happen in one call, since StrokePath would discard the path before FillPath could
    // use it.
    DevicePath(m_path, true, true, m_pathWidened);
    AbortPath();
    return true;
}

// ---- text

bool CDC::TextOut(int x, int y, const char* text, int count)
{
    return ExtTextOut(x, y, 0, nullptr, text, count, nullptr);
}

bool CDC::ExtTextOut(int x, int y, UINT options, const RECT* rect, const char* text, int count,
                     const int* dx)
{
    if (count < 0 || (count > 0 && !text))
        return false;
    // The count sets the length, not a terminating zero; null text gets this far only with a count
    // of 0.
    std::string_view s(text ? text : "", size_t(count));
    bool update = (m_state.textAlign & TA_UPDATECP) != 0;
    // With TA_UPDATECP the text starts at the current position and the x and y passed in are
    // ignored.
    POINT logical = update ? m_state.position : POINT{x, y};
    RECT deviceRect{};
    if (rect) {
        deviceRect = *rect;
        LPtoDP(&deviceRect);
    }
    UINT align = m_state.textAlign & (TA_CENTER | TA_BASELINE);
    DeviceText(ToDevice(logical.x, logical.y), align, s, options, rect ? &deviceRect : nullptr, dx);
    if (update) {
        // Given advances take precedence over measuring: 8, 8 and 10 add up to 26. Left-aligned
        // text then moves the position 26 to the right, right-aligned text 26 to the left, and
        // centred text leaves it.
        int width = 0;
        if (dx)
            for (int i = 0; i < count; ++i)
                width += dx[i];
        else
            width = DeviceTextWidth(s);
        if ((align & TA_CENTER) == TA_LEFT)
            m_state.position.x += width;
        else if ((align & TA_CENTER) == TA_RIGHT)
            m_state.position.x -= width;
    }
    return true;
}

SIZE CDC::GetTextExtent(const char* text, int count) const
{
    // Read before the empty-text test, so that empty or null text still reports the font's height,
    // with width 0.
    TEXTMETRIC tm{};
    DeviceTextMetrics(&tm);
    if (count <= 0 || !text)
        return SIZE{0, tm.tmHeight};
    return SIZE{DeviceTextWidth(std::string_view(text, size_t(count))), tm.tmHeight};
}

bool CDC::GetTextMetrics(TEXTMETRIC* metrics) const
{
    if (!metrics)
        return false;
    *metrics = TEXTMETRIC{};
    DeviceTextMetrics(metrics);
    return true;
}

bool CDC::GetCharWidth(UINT first, UINT last, int* widths) const
{
    // The limit of 255 keeps each character in one byte. The caller's array needs last - first + 1
    // entries, as the width of first goes to index 0.
    if (!widths || first > last || last > 255)
        return false;
    for (UINT c = first; c <= last; ++c) {
        char ch = char(c);
        widths[c - first] = DeviceTextWidth(std::string_view(&ch, 1));
    }
    return true;
}

// ---- clipping

std::vector<RECT> CDC::GetDeviceClip() const
{
    // An empty list in a clipped state means that nothing is visible; without clipping the whole
    // surface counts as one rectangle.
    if (m_state.clipped)
        return m_state.clip;
    SIZE size = GetSurfaceSize();
    return {RECT{0, 0, size.cx, size.cy}};
}

int CDC::ClipKind() const
{
    std::vector<RECT> clip = GetDeviceClip();
    if (clip.empty())
        return NULLREGION;
    // The kind follows from the number of rectangles alone.
    return clip.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

int CDC::SelectClipRgn(const CRgn* region)
{
    if (!region) {
        m_state.clipped = false;
        m_state.clip.clear();
    } else {
        m_state.clipped = true;
        // The rectangles are copied, so the region may be changed or deleted afterwards.
        m_state.clip = region->GetRects();
    }
    return ClipKind();
}

int CDC::IntersectClipRect(int left, int top, int right, int bottom)
{
    RECT r{left, top, right, bottom};
    LPtoDP(&r);
    m_state.clip = CRgn::Intersect(GetDeviceClip(), {Normalized(r)});
    // Set after the intersection, because GetDeviceClip reads this flag: set earlier on an
    // unclipped context, it would yield the empty list instead of the whole surface.
    m_state.clipped = true;
    return ClipKind();
}

int CDC::ExcludeClipRect(int left, int top, int right, int bottom)
{
    RECT r{left, top, right, bottom};
    LPtoDP(&r);
    // Cutting a hole from the middle of one rectangle leaves several, so a simple clip can become
    // complex.
    m_state.clip = CRgn::Subtract(GetDeviceClip(), {Normalized(r)});
    m_state.clipped = true;
    return ClipKind();
}

int CDC::GetClipBox(RECT* rect) const
{
    std::vector<RECT> clip = GetDeviceClip();
    // A null rect is allowed when only the kind is wanted.
    if (rect) {
        *rect = CRgn::BoundingBox(clip);
        DPtoLP(rect);
    }
    return ClipKind();
}

bool CDC::PtVisible(int x, int y) const
{
    POINT d = ToDevice(x, y);
    // Right and bottom edges are exclusive: a rectangle from 0 to 10 contains 9 but not 10.
    for (const RECT& r : GetDeviceClip())
        if (d.x >= r.left && d.x < r.right && d.y >= r.top && d.y < r.bottom)
            return true;
    return false;
}

int CDC::SaveDC()
{
    // Beyond 1024 saved levels the call fails with 0, a value that RestoreDC refuses as a level.
    if (m_saved.size() >= 1024)
        return 0;
    m_saved.push_back(m_state);
    return int(m_saved.size());
}

bool CDC::RestoreDC(int saved)
{
    // With three saved states, -1 gives 3 + 1 - 1 = 3, the latest, and -3 gives 1; -4 gives 0 and
    // is refused.
    int level = saved < 0 ? int(m_saved.size()) + 1 + saved : saved;
    if (level < 1 || level > int(m_saved.size()))
        return false;
    // Copied out before the resize drops this entry and all later ones. Restoring level 1 of 3
    // therefore leaves no saved states.
    m_state = m_saved[size_t(level - 1)];
    m_saved.resize(size_t(level - 1));
    return true;
}

// ---- bitmaps and blits

bool CDC::BitBlt(int x, int y, int width, int height, CDC* source, int sx, int sy, DWORD rop)
{
    return StretchBlt(x, y, width, height, source, sx, sy, width, height, rop);
}

bool CDC::StretchBlt(int x, int y, int width, int height, CDC* source, int sx, int sy, int sw,
                     int sh, DWORD rop)
{
    // operations that do not read the source are pattern blits
    DWORD table = (rop >> 16) & 0xFF;
    // The table holds one result bit per mix of pattern, source and target; this compares the
    // results for source 1 with those for source 0. SRCCOPY (0xCC) gives 0x33 against 0x00, so the
    // source matters; PATCOPY (0xF0) gives 0x30 twice, so it does not.
    bool usesSource = ((table >> 2) & 0x33) != (table & 0x33);
    // Such operations accept a null source and ignore the source rectangle.
    if (!usesSource)
        return PatBlt(x, y, width, height, rop);
    if (!source || width <= 0 || height <= 0 || sw <= 0 || sh <= 0)
        return false;
    RECT target{x, y, x + width, y + height};
    LPtoDP(&target);
    RECT from{sx, sy, sx + sw, sy + sh};
    // The source rectangle is mapped with the source's own origins, which can differ from those of
    // this context.
    source->LPtoDP(&from);
    return DeviceBlt(target, source, from, rop);
}

bool CDC::ScrollDC(int dx, int dy, const RECT* scroll, const RECT* clip, CRgn* update,
                   RECT* updateRect)
{
    SIZE size = GetSurfaceSize();
    RECT area{0, 0, size.cx, size.cy};
    if (scroll) {
        area = *scroll;
        LPtoDP(&area);
        area = Normalized(area);
    }
    if (clip) {
        RECT c = *clip;
        LPtoDP(&c);
        std::vector<RECT> i = CRgn::Intersect({area}, {Normalized(c)});
        // Two rectangles overlap in at most one rectangle, so the first is the whole result.
        // Without overlap the area is empty and nothing moves.
        area = i.empty() ? RECT{0, 0, 0, 0} : i.front();
    }
    std::vector<RECT> uncovered;
    if (!IsRectEmpty(area)) {
        DeviceScroll(area, dx, dy);
        RECT moved{area.left + dx, area.top + dy, area.right + dx, area.bottom + dy};
        // The part of the area that the moved pixels no longer cover: an area from 0 to 100
        // scrolled by dx 10 leaves the strip from 0 to 10.
        uncovered = CRgn::Subtract({area}, {moved});
    }
    // The region receives device units, while updateRect is mapped back to logical ones below.
    // With nothing uncovered, that mapping is skipped so the empty box is not shifted.
    if (update)
        update->SetRects(uncovered);
    if (updateRect) {
        *updateRect = CRgn::BoundingBox(uncovered);
        if (!uncovered.empty())
            DPtoLP(updateRect);
    }
    return true;
}

COLORREF CDC::GetPixel(int x, int y) const
{
    return DeviceGetPixel(ToDevice(x, y));
}

COLORREF CDC::SetPixel(int x, int y, COLORREF color)
{
    POINT at = ToDevice(x, y);
    // Like every drawing, a pixel outside the clip region is not set.
    if (m_state.clipped) {
        bool inside = false;
        for (const RECT& r : m_state.clip)
            if (at.x >= r.left && at.x < r.right && at.y >= r.top && at.y < r.bottom) {
                inside = true;
                break;
            }
        // A clipped state without rectangles also ends here, so no pixel is set.
        if (!inside)
            return kPixelClipped;
    }
    DeviceSetPixel(at, color & 0xFFFFFF);
    // With the top byte masked off, a colour that was set can never equal kPixelClipped.
    return color & 0xFFFFFF;
}
