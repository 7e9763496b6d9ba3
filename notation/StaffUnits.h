#pragma once
// Unit conversions that marks share: through the current staff when there is one, otherwise
// through the item's own page scaling.
#include "model/Page.h"
#include "model/ScoreContext.h"
#include "model/ScoreItem.h"
#include "model/Staff.h"

#include <algorithm>
#include <cstdint>
#include <limits>

// A value held to the 16-bit range.
inline int16_t ClampShort(int64_t v)
{
    return static_cast<int16_t>(std::clamp<int64_t>(v, std::numeric_limits<int16_t>::min(),
                                                    std::numeric_limits<int16_t>::max()));
}

// Layout units (1/120 staff space) to points at the current staff's size and zoom.
inline int StaffUnits(const CScoreItem& item, int layoutUnits)
{
    const CStaff* staff = gScoreContext.staff;
    return staff ? staff->ToDeviceUnits(layoutUnits) : item.ToDeviceUnits(layoutUnits);
}

// Points back to layout units, held to 16 bits.
inline int16_t LayoutStep(const CScoreItem& item, int pixels)
{
    const CStaff* staff = gScoreContext.staff;
    return ClampShort(staff ? staff->FromDeviceUnits(pixels) : item.FromDeviceUnits(pixels));
}

// Page units (1/20 point) to points through the current page; without a page, at the current
// zoom.
inline int PageUnits(int pageUnits)
{
    if (const CPage* page = gScoreContext.page)
        return page->ToDeviceUnits(pageUnits);
    return static_cast<int>((int64_t(pageUnits) * gScoreContext.zoom + 49) / 100 / 20);
}

// Points back to page units, held to 16 bits.
inline int16_t PageStep(int pixels)
{
    if (const CPage* page = gScoreContext.page)
        return ClampShort(page->FromDeviceUnits(pixels));
    const int zoom = gScoreContext.zoom > 0 ? gScoreContext.zoom : 100;
    return ClampShort(int64_t(pixels) * 20 * 100 / zoom);
}
