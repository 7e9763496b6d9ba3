// CArtist::DrawBitmapResource with the state drawing flags.
#include "notation/Artist.h"
#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/BitmapResource.h"
#include "platform/gdi/PainterDC.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

constexpr int kPicture = 29201;
// A COLORREF holds blue in its high byte and red in its low one, so this equals the QColor(0x99,
// 0x66, 0x33) that fills the surface.
constexpr COLORREF kGround = 0x336699; // the surface's colour before drawing
// One row: ink (black, red), paper (white), ink (black).
const COLORREF kRow[] = {0x000000, 0x0000FF, 0xFFFFFF, 0x000000};

// Qt keeps red and blue the other way round from a COLORREF, so the pixel is rebuilt before it is
// compared with the tables.
COLORREF At(const QImage& image, int x, int y)
{
    QRgb p = image.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

TEST(BitmapResourceDrawing, StateFlags)
{
    RegisterBitmapResource(kPicture, [](CBitmap& bitmap) {
        if (!bitmap.CreateBitmap(4, 1))
            return false;
        for (int x = 0; x < 4; ++x)
            bitmap.SetPixel(x, 0, kRow[x]);
        return true;
    });
    CArtist artist;
    CArtist* saved = gCurrentArtist;
    // The artist is local to the test, so the global pointer must be put back before it goes out
    // of scope.
    gCurrentArtist = &artist;
    const COLORREF red = artist.GetColorValue(kColorRed);
    const COLORREF light = artist.GetColorValue(kColorButtonHighlight);
    const COLORREF shadow = artist.GetColorValue(kColorButtonShadow);
    const COLORREF g = kGround;
    struct Case
    {
        UINT state;
        COLORREF row0[5]; // x 10-14 of row 20
        COLORREF row1[5]; // x 10-14 of row 21
    };
    // DSS_MONO draws each pixel that is not white in the current colour and leaves the ground
    // under white ones. DSS_DISABLED draws that shape twice: in highlight one pixel right and
    // down, in shadow at the place itself. The paper at x 12 therefore leaves a gap at x 13 of row
    // 21.
    const Case kCases[] = {
        {DSS_NORMAL, {0x000000, 0x0000FF, 0xFFFFFF, 0x000000, g}, {g, g, g, g, g}},
        {DSS_MONO, {red, red, g, red, g}, {g, g, g, g, g}},
        // Every other pixel of the checkerboard (x + y odd) keeps the ground.
        {DSS_UNION, {0x000000, g, 0xFFFFFF, g, g}, {g, g, g, g, g}},
        {DSS_DISABLED, {shadow, shadow, g, shadow, g}, {g, light, light, g, light}},
    };
    for (const Case& c : kCases) {
        QImage image(40, 40, QImage::Format_RGB32);
        image.fill(QColor(0x99, 0x66, 0x33));
        CPainterDC dc(&image);
        BeginDrawing(&dc);
        // Only the DSS_MONO row shows this colour; the others must come out the same despite it.
        artist.SetColor(kColorRed);
        artist.DrawBitmapResource(10, 20, kPicture, int(c.state));
        artist.SetColor(kColorBlack);
        EndDrawing();
        for (int x = 0; x < 5; ++x) {
            EXPECT_EQ(At(image, 10 + x, 20), c.row0[x]) << "state " << c.state << " x " << x;
            EXPECT_EQ(At(image, 10 + x, 21), c.row1[x]) << "state " << c.state << " x " << x;
        }
    }
    gCurrentArtist = saved;
}

TEST(BitmapResourceDrawing, MissingPictureDrawsNothing)
{
    CArtist artist;
    CArtist* saved = gCurrentArtist;
    gCurrentArtist = &artist;
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    // copy() takes pixels of its own, so drawing on image cannot alter the picture it is compared
    // with.
    const QImage before = image.copy();
    CPainterDC dc(&image);
    BeginDrawing(&dc);
    artist.DrawBitmapResource(0, 0, 29299, DSS_NORMAL);
    EndDrawing();
    EXPECT_TRUE(image == before);
    gCurrentArtist = saved;
}

} // namespace
