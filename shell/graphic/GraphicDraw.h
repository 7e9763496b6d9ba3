#pragma once
// Drawing helpers shared by the graphic window's panes.
#include "platform/gdi/GdiTypes.h"

class CDC;

// A 3-D border one pixel wide: topLeft on the top and left edges, bottomRight on the others
// (rect's right and bottom are outside it).
void Draw3dRect(CDC* dc, const RECT& rect, COLORREF topLeft, COLORREF bottomRight);
