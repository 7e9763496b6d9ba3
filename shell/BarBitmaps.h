#pragma once
// The pictures of the tool bars, the status bar and the pickers: bitmap strips of 16-pixel images
// on light grey (the transparent colour), drawn by the program itself. Registered once as bitmap
// resources: 103 (selection, eraser, scale), 107 (arrows and small marks), 113 and 114 (page
// steps), 121 (wavy-line variants, 32 pixels wide), 122 (the MIDI light), 205 and 206 (zoom in
// and out: a magnifier with a plus and with a minus), 1000-2400 (the palettes' button pictures:
// here 1000 the notes, rests and accidentals, 1400 the heads, 1500 the numbers 0-25, 1900 the
// texts, 2100 the clefs, 2300 the bar lines; the others in PaletteBitmaps.h), 2604 (the standard
// tool bar) and 2600 (the text style bar). Each strip is painted on its first lookup and kept.
#include <functional>

class QPainter;

void RegisterBarBitmaps();

// Registers bitmap resource id as a strip of count images, each width x height on light grey,
// painted (black pen) by paint(painter, image index) on the first lookup and kept.
using TStripPainter = std::function<void(QPainter&, int image)>;
void RegisterStrip(int id, int count, int width, int height, TStripPainter paint);
