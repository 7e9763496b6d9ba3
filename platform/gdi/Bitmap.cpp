/*
 * Creates, reads and writes the pixels of a bitmap held in a shared image block. Creation builds a
 * new block and puts it in place only once the image exists, so a failed call leaves earlier
 * pixels untouched. Pixel access converts between QRgb and COLORREF, which hold red and blue in
 * opposite order.
 */
#include "platform/gdi/Bitmap.h"

#include "platform/gdi/BitmapPixels.h"

namespace {
constexpr int kMaxSide = 16384;
}

CBitmap::CBitmap() : CGdiObject(EGdiKind::kBitmap) {}

CBitmap::~CBitmap() = default;

bool CBitmap::CreateCompatibleBitmap(CDC* /*dc*/, int width, int height)
{
    return CreateBitmap(width, height);
}

bool CBitmap::CreateBitmap(int width, int height)
{
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
        return false;
    auto pixels = std::make_shared<TBitmapPixels>();
    pixels->image = QImage(width, height, QImage::Format_RGB32);
    if (pixels->image.isNull())
        return false;
    pixels->image.fill(0xFFFFFFFFu);
    m_pixels = std::move(pixels);
    MarkCreated(true);
    return true;
}

bool CBitmap::DeleteObject()
{
    // Drops only this object's reference; a device context that has the bitmap selected keeps the
    // image alive through its own.
    m_pixels.reset();
    return CGdiObject::DeleteObject();
}

SIZE CBitmap::GetBitmapDimension() const
{
    if (!m_pixels)
        return SIZE{0, 0};
    return SIZE{m_pixels->image.width(), m_pixels->image.height()};
}

COLORREF CBitmap::GetPixel(int x, int y) const
{
    if (!m_pixels || !m_pixels->image.valid(x, y))
        return 0;
    QRgb p = m_pixels->image.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

void CBitmap::SetPixel(int x, int y, COLORREF color)
{
    if (!m_pixels || !m_pixels->image.valid(x, y))
        return;
    m_pixels->image.setPixel(x, y, qRgb(GetRValue(color), GetGValue(color), GetBValue(color)));
}
