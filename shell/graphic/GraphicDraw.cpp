/*
 * Builds a one-pixel border from four solid fills, one per edge, and leaves the inside untouched.
 */
#include "shell/graphic/GraphicDraw.h"

#include "platform/gdi/DC.h"

void Draw3dRect(CDC* dc, const RECT& rect, COLORREF topLeft, COLORREF bottomRight)
{
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0)
        return;
    // The top and left fills stop one pixel short, so the top-right and bottom-left corners take
    // bottomRight.
    dc->FillSolidRect(RECT{rect.left, rect.top, rect.right - 1, rect.top + 1}, topLeft);
    dc->FillSolidRect(RECT{rect.left, rect.top, rect.left + 1, rect.bottom - 1}, topLeft);
    dc->FillSolidRect(RECT{rect.right - 1, rect.top, rect.right, rect.bottom}, bottomRight);
    dc->FillSolidRect(RECT{rect.left, rect.bottom - 1, rect.right, rect.bottom}, bottomRight);
}
