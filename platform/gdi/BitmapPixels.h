#pragma once
// The pixels behind a CBitmap: one image in 32-bit RGB, shared between the bitmap object and the
// memory device context that has it selected. Platform-side only.
#include <QImage>

struct TBitmapPixels
{
    QImage image; // Format_RGB32
};
