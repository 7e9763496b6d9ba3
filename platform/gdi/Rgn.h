#pragma once
// A region: a set of pixels kept as disjoint rectangles. Clipping of device contexts is kept in
// the same form.
#include <vector>

#include "platform/gdi/GdiObject.h"

class CRgn : public CGdiObject
{
public:
    CRgn() : CGdiObject(EGdiKind::kRegion) {}

    bool CreateRectRgn(int left, int top, int right, int bottom);
    bool CreateRectRgnIndirect(const RECT& rect);
    // this = a combined with b (RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF, RGN_COPY); returns the kind
    // of the result (NULLREGION, SIMPLEREGION, COMPLEXREGION) or REGION_ERROR.
    int CombineRgn(const CRgn* a, const CRgn* b, int mode);
    void OffsetRgn(int dx, int dy);
    // The bounding box; the kind of region.
    int GetRgnBox(RECT* box) const;
    bool PtInRegion(int x, int y) const;

    const std::vector<RECT>& GetRects() const { return m_rects; }
    void SetRects(std::vector<RECT> rects);

    // Rectangle-list algebra shared with the device contexts' clipping.
    static std::vector<RECT> Intersect(const std::vector<RECT>& a, const std::vector<RECT>& b);
    static std::vector<RECT> Subtract(const std::vector<RECT>& a, const std::vector<RECT>& b);
    static std::vector<RECT> Union(const std::vector<RECT>& a, const std::vector<RECT>& b);
    static RECT BoundingBox(const std::vector<RECT>& rects);

private:
    std::vector<RECT> m_rects;
};
