/*
 * Defines the shared drawing globals and their start-up values: no context, artist or font map,
 * every switch off, and default line widths.
 */
#include "notation/DrawingState.h"

#include "notation/FontMapEntry.h"

CDC* gCurrentDC = nullptr;
CArtist* gCurrentArtist = nullptr;

uint8_t gDragFeedback = 0;
uint8_t gPrinting = 0;
uint8_t gPrintPreview = 0;
uint8_t gNoHandleErase = 0;
uint8_t gPrinterNeedsDots = 0;

int16_t gBarlineWidth = 12;
int16_t gStemWidth = 12;
int16_t gLedgerWidth = 10;
int16_t gLineGlyphWidth = 10;
int32_t gHeadWidth = 0;
int32_t gStemPixels = 1;

uint8_t gPrintOddPages = 0;
uint8_t gPrintEvenPages = 0;

TFontMap* gFontMap = nullptr;
