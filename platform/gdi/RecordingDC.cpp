/*
 * Device layer that stores each primitive as a TDrawRecord instead of painting it. The Device*
 * overrides get their record from Add, which stamps it with the current drawing state, and then
 * fill in the geometry. The list is held by shared pointer, so a memory context made here appends
 * to its parent's list and the calls of both stay in one sequence. Measuring leaves no record:
 * widths and metrics come from the selected font's height or from the installed rule.
 */
#include "platform/gdi/RecordingDC.h"

#include <algorithm>
#include <cstdlib>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Rgn.h"

namespace {

// The sign of lfHeight only tells cell height from character height, so -16 and 16 both give an em
// of 16.
int EmOf(const LOGFONT& font)
{
    return font.lfHeight == 0 ? 12 : std::abs(int(font.lfHeight));
}

} // namespace

CRecordingDC::CRecordingDC(int width, int height, int dpiX, int dpiY, bool printing)
    : m_records(std::make_shared<std::vector<TDrawRecord>>()), m_width(width), m_height(height),
      m_dpiX(dpiX), m_dpiY(dpiY), m_printing(printing)
{
}

int CRecordingDC::GetDeviceCaps(int index) const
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

// The constructor gives the new context a list of its own, which is dropped here for the parent's.
// The measuring rule is copied as it stands now; a rule set on the parent later does not reach
// this context.
std::unique_ptr<CDC> CRecordingDC::CreateCompatibleDC()
{
    auto memory = std::make_unique<CRecordingDC>(m_width, m_height, m_dpiX, m_dpiY, false);
    memory->m_records = m_records;
    memory->m_charWidth = m_charWidth;
    memory->m_offscreen = true;
    memory->SetMemoryDC(true);
    return memory;
}

SIZE CRecordingDC::GetSurfaceSize() const
{
    // A memory context with no bitmap selected falls through to the size it was given by its
    // parent.
    if (IsMemoryDC() && GetCurrentBitmap())
        return GetCurrentBitmap()->GetBitmapDimension();
    return SIZE{m_width, m_height};
}

// The returned reference points into the vector, and the next Add may reallocate it. Callers
// therefore fill in their record at once and never hold two.
TDrawRecord& CRecordingDC::Add(TDrawRecord::EKind kind)
{
    const TState& s = GetState();
    TDrawRecord r;
    r.kind = kind;
    r.font = s.logFont;
    r.pen = s.logPen;
    r.brush = s.logBrush;
    r.textColor = s.textColor;
    r.bkColor = s.bkColor;
    r.bkMode = s.bkMode;
    r.rop2 = s.rop2;
    // The flag tells "no clipping" from "clipped to nothing": an empty clip list gives the box
    // 0,0,0,0 with clipped set.
    r.clipped = s.clipped;
    if (s.clipped)
        r.clipBox = CRgn::BoundingBox(s.clip);
    r.offscreen = m_offscreen;
    m_records->push_back(std::move(r));
    return m_records->back();
}

void CRecordingDC::DeviceLine(POINT from, POINT to)
{
    Add(TDrawRecord::kLine).points = {from, to};
}

void CRecordingDC::DevicePolyline(const std::vector<POINT>& points)
{
    Add(TDrawRecord::kPolyline).points = points;
}

void CRecordingDC::DeviceBezier(const std::vector<POINT>& points)
{
    Add(TDrawRecord::kBezier).points = points;
}

void CRecordingDC::DeviceArc(const RECT& rect, POINT start, POINT end)
{
    TDrawRecord& r = Add(TDrawRecord::kArc);
    r.rect = rect;
    r.points = {start, end};
}

void CRecordingDC::DeviceRectangle(const RECT& rect)
{
    Add(TDrawRecord::kRectangle).rect = rect;
}

void CRecordingDC::DeviceEllipse(const RECT& rect)
{
    Add(TDrawRecord::kEllipse).rect = rect;
}

void CRecordingDC::DeviceRoundRect(const RECT& rect, int cornerWidth, int cornerHeight)
{
    TDrawRecord& r = Add(TDrawRecord::kRoundRect);
    r.rect = rect;
    r.extra[0] = cornerWidth;
    r.extra[1] = cornerHeight;
}

void CRecordingDC::DevicePolygon(const std::vector<POINT>& points)
{
    Add(TDrawRecord::kPolygon).points = points;
}

// Makes one record per rectangle, so an empty list leaves no trace. The reference is fetched anew
// in each round because Add may move the records.
void CRecordingDC::DeviceFillRects(const std::vector<RECT>& rects, COLORREF color)
{
    for (const RECT& rect : rects) {
        TDrawRecord& r = Add(TDrawRecord::kFillRect);
        r.rect = rect;
        r.fillColor = color;
    }
}

void CRecordingDC::DeviceInvertRect(const RECT& rect)
{
    Add(TDrawRecord::kInvertRect).rect = rect;
}

void CRecordingDC::DevicePatBlt(const RECT& rect, DWORD rop)
{
    TDrawRecord& r = Add(TDrawRecord::kPatBlt);
    r.rect = rect;
    r.rop = rop;
}

void CRecordingDC::DeviceText(POINT at, UINT align, std::string_view text, UINT options,
                              const RECT* rect, const int* /*dx*/)
{
    TDrawRecord& r = Add(TDrawRecord::kText);
    r.points = {at};
    // The characters are copied by length, since the view belongs to the caller and may contain
    // zero bytes.
    r.text.assign(text.data(), text.size());
    r.align = align;
    r.textOptions = options;
    if (rect)
        r.rect = *rect;
}

void CRecordingDC::DevicePath(const std::vector<TPathElement>& path, bool stroke, bool fill,
                              bool widened)
{
    TDrawRecord& r = Add(TDrawRecord::kPath);
    for (const TPathElement& e : path) {
        // Points are flattened without their element types: three for a Bezier, none for a close,
        // one for the rest. Two one-point elements, a Bezier and a close give 5 points, while
        // extra[1] holds 4 elements.
        int n = e.type == TPathElement::kBezier ? 3 : e.type == TPathElement::kClose ? 0 : 1;
        for (int i = 0; i < n; ++i)
            r.points.push_back(e.points[i]);
    }
    // Bit flags: stroked and filled but not widened gives 3.
    r.extra[0] = (stroke ? 1 : 0) | (fill ? 2 : 0) | (widened ? 4 : 0);
    r.extra[1] = int(path.size());
}

bool CRecordingDC::DeviceBlt(const RECT& target, CDC* /*source*/, const RECT& sourceRect, DWORD rop)
{
    TDrawRecord& r = Add(TDrawRecord::kBlit);
    r.rect = target;
    r.sourceRect = sourceRect;
    r.rop = rop;
    return true;
}

bool CRecordingDC::DeviceScroll(const RECT& scroll, int dx, int dy)
{
    TDrawRecord& r = Add(TDrawRecord::kScroll);
    r.rect = scroll;
    r.extra[0] = dx;
    r.extra[1] = dy;
    return true;
}

// No pixels are kept, so the answer is white whatever was drawn before.
COLORREF CRecordingDC::DeviceGetPixel(POINT /*at*/) const
{
    return 0xFFFFFF;
}

void CRecordingDC::DeviceSetPixel(POINT at, COLORREF color)
{
    TDrawRecord& r = Add(TDrawRecord::kPixel);
    r.points = {at};
    r.fillColor = color;
}

int CRecordingDC::DeviceTextWidth(std::string_view text) const
{
    const LOGFONT& font = GetState().logFont;
    int width = 0;
    for (char c : text) {
        if (m_charWidth)
            width += m_charWidth(font, static_cast<unsigned char>(c));
        else
            width += std::max(1, EmOf(font) / 2);
    }
    return width;
}

void CRecordingDC::DeviceTextMetrics(TEXTMETRIC* metrics) const
{
    const LOGFONT& font = GetState().logFont;
    int em = EmOf(font);
    int width = m_charWidth ? m_charWidth(font, 'x') : std::max(1, em / 2);
    metrics->tmHeight = em;
    // Adding 2 before dividing by 5 rounds to the nearest unit: an em of 12 gives 50 / 5 = 10. The
    // descent is taken as the remainder, 2, so the two always add up to the height.
    metrics->tmAscent = (em * 4 + 2) / 5;
    metrics->tmDescent = em - metrics->tmAscent;
    metrics->tmInternalLeading = 0;
    metrics->tmExternalLeading = 0;
    metrics->tmAveCharWidth = width;
    metrics->tmMaxCharWidth = width;
    metrics->tmWeight = font.lfWeight;
    metrics->tmItalic = font.lfItalic;
    metrics->tmUnderlined = font.lfUnderline;
    metrics->tmLastChar = 255;
    metrics->tmCharSet = font.lfCharSet;
}
