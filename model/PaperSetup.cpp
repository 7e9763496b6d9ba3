/*
 * Keeps paper size and margins in twentieths of a point and converts only at the calls that work
 * in points. Setting whole points is exact; reading them drops any fraction, while the raw values
 * keep it.
 */
#include "model/PaperSetup.h"

#include "foundation/Geometry.h"

namespace {

constexpr int32_t kTwips = CPaperSetup::kTwipsPerPoint;

RECT ToPoints(const RECT& raw)
{
    // Each edge is divided separately, so a width taken from the result can differ from
    // GetPrintableWidth: edges 19 and 40 become 0 and 2, but 21 / 20 is 1.
    return RECT{raw.left / kTwips, raw.top / kTwips, raw.right / kTwips, raw.bottom / kTwips};
}

} // namespace

RECT CPaperSetup::GetMarginRectRaw() const
{
    return RECT{m_left, m_top, m_width - m_right, m_height - m_bottom};
}

RECT CPaperSetup::GetPaperRectRaw() const
{
    return RECT{0, 0, m_width, m_height};
}

RECT CPaperSetup::GetMarginsRaw() const
{
    return RECT{m_left, m_top, m_right, m_bottom};
}

RECT CPaperSetup::GetMarginRect() const
{
    return ToPoints(GetMarginRectRaw());
}

RECT CPaperSetup::GetPaperRect() const
{
    return ToPoints(GetPaperRectRaw());
}

RECT CPaperSetup::GetMargins() const
{
    return ToPoints(GetMarginsRaw());
}

void CPaperSetup::SetMarginsRaw(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    m_left = left;
    m_top = top;
    m_right = right;
    m_bottom = bottom;
}

void CPaperSetup::SetSizeRaw(int32_t width, int32_t height)
{
    m_width = width;
    m_height = height;
}

void CPaperSetup::SetMargins(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    SetMarginsRaw(left * kTwips, top * kTwips, right * kTwips, bottom * kTwips);
}

void CPaperSetup::SetSize(int32_t width, int32_t height)
{
    SetSizeRaw(width * kTwips, height * kTwips);
}

void CPaperSetup::Scale(int percent)
{
    if (percent <= 0)
        return;
    // Both rectangles are taken before any member changes, because the margin rectangle depends on
    // the paper size.
    RECT paper = GetPaperRectRaw();
    RECT margin = GetMarginRectRaw();
    ScaleRect(paper, percent);
    ScaleRect(margin, percent);
    // The margins are measured again between the scaled rectangles. At 50 percent, a width of
    // 12000 with side margins of 1000 becomes 24000 with margins of 2000.
    m_width = paper.right - paper.left;
    m_height = paper.bottom - paper.top;
    m_left = margin.left - paper.left;
    m_top = margin.top - paper.top;
    m_right = paper.right - margin.right;
    m_bottom = paper.bottom - margin.bottom;
}
