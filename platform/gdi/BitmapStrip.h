#pragma once
// Pictures cut from bitmap strips: a strip is one bitmap resource holding images of one width side
// by side (tool bars, pane buttons and picture buttons all draw from them).
#include <QImage>

// Image index (from 0) of imageWidth pixels, the strip's full height, from bitmap resource
// bitmapId as Format_RGB32; imageWidth 0 takes the whole bitmap as one image. A null image when
// there is no such resource or the strip holds no such image.
QImage CutStripImage(int bitmapId, int imageWidth, int index);
// The same as Format_ARGB32 with the strips' light grey (0xC0C0C0) made transparent, as buttons,
// icons and tree pictures show it.
QImage CutTransparentStripImage(int bitmapId, int imageWidth, int index);
