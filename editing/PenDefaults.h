#pragma once
// The pen that the graphics palette shows and that new graphics are drawn with. Choosing in the
// palette sets it, and so does selecting a graphic: the palette then shows that graphic's pen.
#include <cstdint>

extern int16_t gPenStyle;  // 0 solid, 1 dashed, 2 dotted
extern int16_t gPenWidth;  // line thickness in 1/20 point
extern int16_t gPenFill;   // 0 transparent, 1 opaque
extern int16_t gPenArrows; // 0 none, 1 at the start, 2 at the end, 3 at both ends
