#pragma once
// One entry of a redraw list: a page and a rectangle on it in page coordinates. The tasks'
// redraw lists and the selection's highlight list are arrays of these (18 bytes each), holding
// at most one entry per page: a rectangle added for a page that has an entry is united with it.
#include "platform/gdi/GdiTypes.h"

#include <cstdint>

class CStdArray;

struct __attribute__((packed)) TPageRect
{
    int16_t page; // page index
    int32_t left; // page coordinates
    int32_t top;
    int32_t right;
    int32_t bottom;
};
static_assert(sizeof(TPageRect) == 18);

// Ignores an empty rectangle; unites it with the page's entry of the list, or appends one.
// False when the list could not grow.
bool AddPageRect(CStdArray& list, const RECT& rect, int16_t page);
// Grows every rectangle of the list by n on each side.
void InflatePageRects(CStdArray& list, int n);
