/*
 * Cuts single pictures out of a strip by loading the whole bitmap resource into a temporary
 * CBitmap on each call and copying one cell; the transparent variant then reworks that copy.
 */
#include "platform/gdi/BitmapStrip.h"

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/BitmapPixels.h"
#include "platform/gdi/BitmapResource.h"

QImage CutStripImage(int bitmapId, int imageWidth, int index)
{
    CBitmap bitmap;
    if (imageWidth < 0 || index < 0 || !LoadBitmapResource(bitmapId, bitmap) || !bitmap.GetPixels())
        return QImage();
    const QImage& strip = bitmap.GetPixels()->image;
    if (imageWidth == 0)
        return index == 0 ? strip.convertToFormat(QImage::Format_RGB32) : QImage();
    // In a 48-pixel strip of 16-pixel images, index 2 needs 48 and fits, while index 3 needs 64
    // and gives a null image.
    if (int64_t(index + 1) * imageWidth > strip.width())
        return QImage();
    return strip.copy(index * imageWidth, 0, imageWidth, strip.height())
        .convertToFormat(QImage::Format_RGB32);
}

QImage CutTransparentStripImage(int bitmapId, int imageWidth, int index)
{
    QImage image = CutStripImage(bitmapId, imageWidth, index);
    if (image.isNull())
        return image;
    // The format must gain an alpha channel before the loop can store transparent pixels.
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] & 0xFFFFFF) == 0xC0C0C0)
                line[x] = qRgba(0, 0, 0, 0);
    }
    return image;
}
