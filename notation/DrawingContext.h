#pragma once
// The drawing-context stack that brackets every drawing pass, and the small helpers that draw or
// measure through the current artist. BeginDrawing and EndDrawing pair: on return from EndDrawing
// the previous device context is current again with the artist's previous font choice, and no
// font or pen the artist created inside the bracket is left selected or alive. The stack holds
// 64 entries; a bracket opened beyond that is counted but changes nothing, and an EndDrawing
// without a BeginDrawing is ignored.
#include <cstdint>
#include <string>

#include "platform/gdi/GdiTypes.h"

class CDC;

constexpr int kDrawingStackSize = 64;

void BeginDrawing(CDC* dc);
// BeginDrawing without changing gCurrentDC (the off-screen buffer and modal dialogs).
void PushDrawingState();
// BeginDrawing with no device context current: what runs inside draws only in contexts it opens
// itself (idle work while a gesture holds a pane's context open).
void BeginDrawingNowhere();
void EndDrawing();
// Brackets currently open (including those beyond the stack).
int GetDrawingDepth();

// A drawing bracket for a scope: BeginDrawing on construction, EndDrawing however the scope ends.
class CDrawingScope
{
public:
    explicit CDrawingScope(CDC* dc) { BeginDrawing(dc); }
    ~CDrawingScope() { EndDrawing(); }
    CDrawingScope(const CDrawingScope&) = delete;
    CDrawingScope& operator=(const CDrawingScope&) = delete;
};

void GetCurrentDC(CDC*& out);
// The pointer's position on the screen, in client coordinates of the current device context's
// window when there is a current device context that draws for a window.
void GetCursorInDC(POINT& point);
// The character set of the font selected in gCurrentDC (0 without one).
BYTE GetTextCharsetOfDC();

// Shortens text with "..." at the end or in the middle until it fits width (current artist's
// font); a text that fits is left as it is.
void FitTextWidth(std::string& text, int width, bool atEnd);
// True when (x, y) lies within 3 units (scaled by the artist's zoom) of (px, py).
bool IsNearPoint(int x, int y, int px, int py);
// A small note picture for a staff step inside rect (tool bitmap 104), with ledger lines.
void DrawSymbolColumn(int step, const RECT& rect);

// The tool picture strip: 16 x 16 cells, silver (0xC0C0C0) transparent. Cell 2 is a note head,
// cell 3 a stem with a flag; cells 0 and 1 are empty.
constexpr int kToolBitmapStrip = 104;
constexpr int kToolImageSize = 16;
// Registers the drawing layer's own pictures with the bitmap resources, leaving any picture
// already registered under the same number; the first BeginDrawing calls it.
void RegisterToolBitmaps();
