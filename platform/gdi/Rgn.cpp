/*
 * Set operations on lists of half-open rectangles, and the region object built on them. CombineRgn
 * picks the operation, stores its result through SetRects, which drops empty rectangles, and
 * reports the kind from how many are left. The operations keep a list disjoint only if the lists
 * given to them are disjoint; nothing here checks for overlap.
 */
#include "platform/gdi/Rgn.h"

#include <algorithm>

namespace {

// Right and bottom are exclusive, so equal edges already mean no pixels; inverted rectangles count
// as empty too.
bool Empty(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

// The parts of a that lie outside b (at most four rectangles).
void SubtractOne(const RECT& a, const RECT& b, std::vector<RECT>& out)
{
    RECT i{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    // No common pixels, which includes rectangles that merely touch: a survives whole.
    if (Empty(i)) {
        out.push_back(a);
        return;
    }
    // The strips above and below take the full width of a, those at the sides only the height of
    // the overlap, so no two pieces overlap. Cutting {2,3,5,6} from {0,0,10,10} leaves {0,0,10,3},
    // {0,6,10,10}, {0,3,2,6} and {5,3,10,6}.
    if (a.top < i.top)
        out.push_back(RECT{a.left, a.top, a.right, i.top});
    if (i.bottom < a.bottom)
        out.push_back(RECT{a.left, i.bottom, a.right, a.bottom});
    if (a.left < i.left)
        out.push_back(RECT{a.left, i.top, i.left, i.bottom});
    if (i.right < a.right)
        out.push_back(RECT{i.right, i.top, a.right, i.bottom});
}

// Counts rectangles and does not look at the shape: two that together fill one larger rectangle
// still give COMPLEXREGION.
int KindOf(const std::vector<RECT>& rects)
{
    if (rects.empty())
        return NULLREGION;
    return rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

} // namespace

std::vector<RECT> CRgn::Intersect(const std::vector<RECT>& a, const std::vector<RECT>& b)
{
    std::vector<RECT> out;
    for (const RECT& x : a)
        for (const RECT& y : b) {
            RECT i{std::max(x.left, y.left), std::max(x.top, y.top), std::min(x.right, y.right),
                   std::min(x.bottom, y.bottom)};
            if (!Empty(i))
                out.push_back(i);
        }
    return out;
}

std::vector<RECT> CRgn::Subtract(const std::vector<RECT>& a, const std::vector<RECT>& b)
{
    std::vector<RECT> current;
    // Empty rectangles go first, because SubtractOne would pass them through as untouched.
    for (const RECT& r : a)
        if (!Empty(r))
            current.push_back(r);
    // Each cut is applied to the pieces the earlier cuts left, so the end result lies outside all
    // of b.
    for (const RECT& cut : b) {
        std::vector<RECT> next;
        for (const RECT& r : current)
            SubtractOne(r, cut, next);
        current.swap(next);
    }
    return current;
}

// Cuts b out of a before appending b, so shared pixels are not held twice.
std::vector<RECT> CRgn::Union(const std::vector<RECT>& a, const std::vector<RECT>& b)
{
    std::vector<RECT> out = Subtract(a, b);
    for (const RECT& r : b)
        if (!Empty(r))
            out.push_back(r);
    return out;
}

RECT CRgn::BoundingBox(const std::vector<RECT>& rects)
{
    if (rects.empty())
        return RECT{0, 0, 0, 0};
    // Starts from a real rectangle; starting from zeros would stretch the box to the origin.
    RECT box = rects.front();
    for (const RECT& r : rects) {
        box.left = std::min(box.left, r.left);
        box.top = std::min(box.top, r.top);
        box.right = std::max(box.right, r.right);
        box.bottom = std::max(box.bottom, r.bottom);
    }
    return box;
}

bool CRgn::CreateRectRgn(int left, int top, int right, int bottom)
{
    // Corners may come in any order: (10, 8, 2, 3) becomes {2,3,10,8}. Zero width or height still
    // succeeds and makes an empty region.
    RECT r{std::min(left, right), std::min(top, bottom), std::max(left, right),
           std::max(top, bottom)};
    m_rects.clear();
    if (!Empty(r))
        m_rects.push_back(r);
    MarkCreated(true);
    return true;
}

bool CRgn::CreateRectRgnIndirect(const RECT& rect)
{
    return CreateRectRgn(rect.left, rect.top, rect.right, rect.bottom);
}

void CRgn::SetRects(std::vector<RECT> rects)
{
    m_rects.clear();
    for (const RECT& r : rects)
        if (!Empty(r))
            m_rects.push_back(r);
    MarkCreated(true);
}

int CRgn::CombineRgn(const CRgn* a, const CRgn* b, int mode)
{
    if (!a || (mode != RGN_COPY && !b))
        return REGION_ERROR;
    // The result is built apart from m_rects, so this region may itself be a or b, and an unknown
    // mode leaves it unchanged.
    std::vector<RECT> result;
    switch (mode) {
    case RGN_AND:
        result = Intersect(a->m_rects, b->m_rects);
        break;
    case RGN_OR:
        result = Union(a->m_rects, b->m_rects);
        break;
    case RGN_XOR:
        result = Union(Subtract(a->m_rects, b->m_rects), Subtract(b->m_rects, a->m_rects));
        break;
    case RGN_DIFF:
        result = Subtract(a->m_rects, b->m_rects);
        break;
    case RGN_COPY:
        result = a->m_rects;
        break;
    default:
        return REGION_ERROR;
    }
    SetRects(std::move(result));
    return KindOf(m_rects);
}

void CRgn::OffsetRgn(int dx, int dy)
{
    for (RECT& r : m_rects) {
        r.left += dx;
        r.right += dx;
        r.top += dy;
        r.bottom += dy;
    }
}

int CRgn::GetRgnBox(RECT* box) const
{
    if (box)
        *box = BoundingBox(m_rects);
    return KindOf(m_rects);
}

bool CRgn::PtInRegion(int x, int y) const
{
    // The left and top edges belong to the region, the right and bottom ones do not: 0 to 10
    // contains 9 but not 10.
    for (const RECT& r : m_rects)
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
            return true;
    return false;
}
