/*
 * Adds to and grows the rectangles of a redraw list. Each entry is copied out, changed and copied
 * back, because packed 18-byte entries need not lie at addresses aligned for their int32_t fields.
 */
#include "editing/PageRect.h"

#include "model/StdArray.h"

#include <algorithm>
#include <cstring>

bool AddPageRect(CStdArray& list, const RECT& rect, int16_t page)
{
    // An empty rectangle counts as done, so false is left to mean a failed append.
    if (rect.left >= rect.right || rect.top >= rect.bottom)
        return true;
    for (int16_t i = 0; i < list.GetCount(); ++i) {
        TPageRect entry;
        std::memcpy(&entry, list.GetAt(i), sizeof entry);
        if (entry.page != page)
            continue;
        // The union also covers what lies between: 0 to 10 with 20 to 30 gives 0 to 30.
        entry.left = std::min<int32_t>(entry.left, rect.left);
        entry.top = std::min<int32_t>(entry.top, rect.top);
        entry.right = std::max<int32_t>(entry.right, rect.right);
        entry.bottom = std::max<int32_t>(entry.bottom, rect.bottom);
        std::memcpy(list.GetAt(i), &entry, sizeof entry);
        return true;
    }
    const TPageRect entry{page, rect.left, rect.top, rect.right, rect.bottom};
    return list.Add(&entry) != nullptr;
}

void InflatePageRects(CStdArray& list, int n)
{
    for (int16_t i = 0; i < list.GetCount(); ++i) {
        TPageRect entry;
        std::memcpy(&entry, list.GetAt(i), sizeof entry);
        entry.left -= n;
        entry.top -= n;
        entry.right += n;
        entry.bottom += n;
        std::memcpy(list.GetAt(i), &entry, sizeof entry);
    }
}
