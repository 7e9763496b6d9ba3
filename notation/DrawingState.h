#pragma once
// The program-wide drawing state: the device context drawn on and the artist drawn through, the
// switches that change how drawing happens, and the layout metrics of the system being drawn.
// Main thread only.
#include <cstdint>

class CDC;
class CArtist;

// The device context drawing goes to (null when none); only the drawing-context stack and the
// off-screen buffer change it.
extern CDC* gCurrentDC;
// The artist every item draws through.
extern CArtist* gCurrentArtist;

extern uint8_t gDragFeedback;     // drag tasks draw XOR feedback: text and glyphs go off-screen
extern uint8_t gPrinting;         // the current device context is a printer or print preview
extern uint8_t gPrintPreview;     // print preview is running
extern uint8_t gNoHandleErase;    // drag handles are drawn without erasing under them
extern uint8_t gPrinterNeedsDots; // filled rectangles also get a one-unit line at their corner

// Layout metrics (layout widths in 1/20 unit; head and stem in units).
extern int16_t gBarlineWidth;   // 12 at start-up
extern int16_t gStemWidth;      // 12
extern int16_t gLedgerWidth;    // 10
extern int16_t gLineGlyphWidth; // 10
extern int32_t gHeadWidth;      // width of the filled note head at the system's staff size
extern int32_t gStemPixels;     // stem width in units, at least 1

// Printing choices of the print dialog.
extern uint8_t gPrintOddPages;
extern uint8_t gPrintEvenPages;
