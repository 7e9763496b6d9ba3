#pragma once
// A bitmap: a block of 32-bit pixels (0x00RRGGBB in memory order of the platform's images) that a
// memory device context draws into once the bitmap is selected. The pixels are shared with the
// device context that has the bitmap selected, so deleting a selected bitmap is safe.
#include <cstdint>
#include <memory>

#include "platform/gdi/GdiObject.h"

class CDC;
struct TBitmapPixels;

class CBitmap : public CGdiObject
{
public:
    CBitmap();
    ~CBitmap() override;

    // A bitmap of width x height pixels for drawing compatible with dc (every surface of the
    // program draws 32-bit colour); filled white. False (and nothing made) for sizes below 1 or
    // above 16384, or when memory runs out.
    bool CreateCompatibleBitmap(CDC* dc, int width, int height);
    // The same without a device context.
    bool CreateBitmap(int width, int height);
    bool DeleteObject() override;

    // Size in pixels; (0, 0) when not created.
    SIZE GetBitmapDimension() const;
    // Pixel access in COLORREF values (0x00BBGGRR); out-of-range reads give 0, writes are ignored.
    COLORREF GetPixel(int x, int y) const;
    void SetPixel(int x, int y, COLORREF color);

    // For the platform's surfaces.
    const std::shared_ptr<TBitmapPixels>& GetPixels() const { return m_pixels; }

private:
    std::shared_ptr<TBitmapPixels> m_pixels;
};
