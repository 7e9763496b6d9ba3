#pragma once
// The pictures of the graphic window's tool bar (bitmap 195): Select, Draw, Draw Line, Erase,
// Scrub and Snap to Grid, 16 x 15 pixels each.
void RegisterGraphicBitmaps();
