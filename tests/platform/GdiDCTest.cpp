// The device context's own rules: ternary raster operations on pixels, inverting mix modes,
// clipping with save and restore, and the window origin.
#include <gtest/gtest.h>

#include <QImage>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/PainterDC.h"
#include "platform/gdi/Pen.h"
#include "platform/gdi/RecordingDC.h"
#include "platform/gdi/Rgn.h"

namespace {

TEST(GdiDC, BlitRasterOperationsOnPixels)
{
    struct Case
    {
        DWORD rop;
        COLORREF source;
        COLORREF target;
        COLORREF brush;
        COLORREF result;
    };
    // SRCINVERT is an exclusive or: 0F0F0F with 00FF00 gives 0FF00F. MERGECOPY ands source and
    // brush: 00FFFF with 0000FF gives 0000FF. MERGEPAINT ors the inverted source into the target,
    // so white adds nothing and black sets every bit.
    const Case kCases[] = {
        {SRCCOPY, 0x123456, 0xABCDEF, 0xFFFFFF, 0x123456},
        {SRCINVERT, 0x0F0F0F, 0x00FF00, 0xFFFFFF, 0x0FF00F},
        {MERGECOPY, 0x00FFFF, 0xABCDEF, 0x0000FF, 0x0000FF},  // source and brush
        {MERGEPAINT, 0xFFFFFF, 0x123456, 0xFFFFFF, 0x123456}, // white source keeps the target
        {MERGEPAINT, 0x000000, 0x123456, 0xFFFFFF, 0xFFFFFF}, // black source turns white
    };
    for (const Case& c : kCases) {
        QImage image(8, 8, QImage::Format_RGB32);
        CPainterDC target(&image);
        target.FillSolidRect(RECT{0, 0, 8, 8}, c.target);
        std::unique_ptr<CDC> memory = target.CreateCompatibleDC();
        CBitmap bitmap;
        ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&target, 8, 8));
        // The bitmap must be selected before the fill, since a memory context draws into the
        // bitmap it holds.
        memory->SelectObject(&bitmap);
        memory->FillSolidRect(RECT{0, 0, 8, 8}, c.source);
        // The pattern of a raster operation comes from the brush of the destination context, so it
        // is selected into target and not into memory.
        CBrush brush(c.brush);
        target.SelectObject(&brush);
        target.BitBlt(0, 0, 8, 8, memory.get(), 0, 0, c.rop);
        EXPECT_EQ(target.GetPixel(3, 3), c.result) << std::hex << c.rop;
    }
}

TEST(GdiDC, NotMixModeAndInvertRectAreTheirOwnInverse)
{
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(qRgb(200, 100, 50));
    const QImage original = image.copy();
    CPainterDC dc(&image);
    // The red must not show: R2_NOT looks only at what is already on the surface.
    CPen pen(PS_SOLID, 3, 0x0000FF);
    dc.SelectObject(&pen);
    dc.SetROP2(R2_NOT);
    dc.MoveTo(2, 2);
    dc.LineTo(35, 30);
    dc.Rectangle(5, 5, 30, 20);
    // The right and bottom edges are exclusive, so (29, 19) is the last pixel inside. Inverted
    // once, 200, 100, 50 becomes 55, 155, 205; if two sides each inverted the corner, it would be
    // back at the old colour.
    EXPECT_EQ(dc.GetPixel(29, 19), RGB(55, 155, 205)); // the rectangle's corner, once
    // The same figures again must undo the first pass, even where the line crosses the rectangle
    // and pixels were inverted twice in one pass.
    dc.MoveTo(2, 2);
    dc.LineTo(35, 30);
    dc.Rectangle(5, 5, 30, 20);
    dc.InvertRect(RECT{0, 0, 10, 10});
    dc.InvertRect(RECT{0, 0, 10, 10});
    EXPECT_TRUE(image == original);
}

// A pen's exact width (1/20 unit) is what a smoothing surface draws; one that does not smooth
// draws the whole units. The ink across a horizontal line adds up to the width drawn.
TEST(GdiDC, ExactPenWidthsOnSmoothingSurfaces)
{
    struct Case
    {
        bool antialias;
        POINT width; // whole units, exact width in 1/20 unit
        double ink;  // pixels of ink across the line
    };
    // With smoothing, an exact width of 10 draws 10/20 = 0.5 pixel and 30 draws 1.5, whatever the
    // whole units say. An exact width of 0 falls back to the whole units, here 2.
    const Case kCases[] = {
        {true, {1, 10}, 0.5}, {true, {1, 30}, 1.5}, {true, {2, 0}, 2.0},
        {false, {1, 10}, 1.0}, {false, {2, 30}, 2.0},
    };
    for (const Case& c : kCases) {
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(Qt::white);
        CPainterDC dc(&image);
        dc.SetAntialiasing(c.antialias);
        CPen pen;
        pen.CreatePenIndirect(LOGPEN{PS_SOLID, c.width, 0x000000});
        dc.SelectObject(&pen);
        dc.MoveTo(2, 10);
        dc.LineTo(36, 10);
        double ink = 0;
        // Adds up one column far from both line ends. A black pixel counts 1, a half-covered one
        // about 0.5 and the white ground 0.
        for (int y = 0; y < image.height(); ++y)
            ink += (255 - qGray(image.pixel(20, y))) / 255.0;
        EXPECT_NEAR(ink, c.ink, 0.1) << c.antialias << " " << c.width.x << "/" << c.width.y;
    }
}

TEST(GdiDC, ClipSavedAndRestored)
{
    CRecordingDC dc(200, 100);
    RECT box;
    EXPECT_EQ(dc.GetClipBox(&box), SIMPLEREGION);
    EXPECT_EQ(box, (RECT{0, 0, 200, 100}));
    int saved = dc.SaveDC();
    dc.IntersectClipRect(10, 10, 50, 50);
    // A hole inside the clip leaves its bounding box at 10 to 50 but makes the region complex, so
    // only PtVisible can show that the hole is there.
    dc.ExcludeClipRect(20, 20, 30, 30);
    EXPECT_EQ(dc.GetClipBox(&box), COMPLEXREGION);
    EXPECT_EQ(box, (RECT{10, 10, 50, 50}));
    EXPECT_FALSE(dc.PtVisible(25, 25));
    EXPECT_TRUE(dc.PtVisible(15, 25));
    EXPECT_TRUE(dc.RestoreDC(saved));
    // Restoring removes the hole and the narrower rectangle together.
    EXPECT_TRUE(dc.PtVisible(25, 25));
    EXPECT_FALSE(dc.RestoreDC(saved)); // already restored
}

TEST(GdiDC, WindowOriginMovesDrawingAndClipping)
{
    CRecordingDC dc;
    // The origin is subtracted from each point on its way to the device: (110, 60) is recorded as
    // (10, 10).
    dc.SetWindowOrg(100, 50);
    dc.MoveTo(100, 50);
    dc.LineTo(110, 60);
    ASSERT_EQ(dc.GetRecords().size(), 1u);
    EXPECT_EQ(dc.GetRecords()[0].points[0], (POINT{0, 0}));
    EXPECT_EQ(dc.GetRecords()[0].points[1], (POINT{10, 10}));
    dc.IntersectClipRect(100, 50, 120, 70);
    RECT box;
    dc.GetClipBox(&box);
    EXPECT_EQ(box, (RECT{100, 50, 120, 70}));
    // The clip is kept in device units, 120 - 100 = 20 and 70 - 50 = 20, while GetClipBox adds the
    // origin back for the caller.
    EXPECT_EQ(dc.GetState().clip.front(), (RECT{0, 0, 20, 20}));
}

TEST(GdiDC, TextIgnoresTheMixModeAndUpdatesThePosition)
{
    CRecordingDC dc;
    // A fixed width of 7 makes the results independent of installed fonts: "abc" moves the
    // position from 10 to 10 + 3 * 7 = 31, and "abcd" measures 28.
    dc.SetCharWidthRule([](const LOGFONT&, unsigned char) { return 7; });
    dc.SetROP2(R2_NOT);
    dc.SetTextAlign(TA_BASELINE | TA_UPDATECP);
    dc.MoveTo(10, 20);
    // With TA_UPDATECP the text starts at the current position and the 0, 0 passed here is
    // ignored.
    dc.TextOut(0, 0, "abc");
    EXPECT_EQ(dc.GetCurrentPosition(), (POINT{31, 20}));
    EXPECT_EQ(dc.GetRecords().back().points[0], (POINT{10, 20}));
    EXPECT_EQ(dc.GetTextExtent("abcd").cx, 28);
}

TEST(GdiDC, BitmapsRefuseUnreasonableSizes)
{
    CBitmap bitmap;
    EXPECT_FALSE(bitmap.CreateBitmap(0, 10));
    EXPECT_FALSE(bitmap.CreateBitmap(100000, 10));
    EXPECT_TRUE(bitmap.CreateBitmap(4, 4));
    // A new bitmap reads as white, so the 0 for the point outside cannot be mistaken for one of
    // its pixels.
    EXPECT_EQ(bitmap.GetPixel(1, 1), 0xFFFFFFu);
    EXPECT_EQ(bitmap.GetPixel(9, 9), 0u); // outside: nothing read
}

} // namespace
