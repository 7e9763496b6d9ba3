// Inverting feedback is exact: each primitive drawn twice with each inverting operation, with
// and without antialiasing requested, leaves every pixel of the window image as it was.
#include <gtest/gtest.h>

#include <QImage>

#include <string>

#include "notation/Artist.h"
#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "notation/FontList.h"
#include "notation/Offscreen.h"
#include "platform/gdi/PainterDC.h"

namespace {

enum class EPrimitive
{
    kText,
    kGlyph,
    kLine,
    kRectangle,
    kEllipse,
    kCurve
};
// The ways of inverting under test: a draw mode, a buffer combined with the target, and a plain
// rectangle.
enum class EInversion
{
    kMixNot,
    kSourceInvert,
    kInvertRect
};

// A busy picture, so that a pixel left changed cannot hide.
QImage MakeWindowImage()
{
    // The masks wrap the values at 256: at x = 37, y = 0 red is 259 & 0xFF = 3. Green changes with
    // y only, red and blue with both coordinates.
    QImage image(160, 100, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((x * 7 + y) & 0xFF, (y * 5 + 40) & 0xFF, (x ^ y) & 0xFF));
    return image;
}

// Text and glyph use the font the caller has set on the artist; the coordinates all lie within the
// 160 by 100 image.
void DrawPrimitive(CArtist& artist, EPrimitive primitive)
{
    switch (primitive) {
    case EPrimitive::kText:
        artist.DrawText(20, 60, "Allegro");
        break;
    case EPrimitive::kGlyph:
        artist.DrawGlyph(70, 60, 'g');
        break;
    case EPrimitive::kLine:
        artist.DrawLineWidth(10, 10, 140, 83, 60);
        break;
    case EPrimitive::kRectangle:
        artist.DrawRectWidth(RECT{15, 15, 120, 70}, 40);
        break;
    case EPrimitive::kEllipse:
        artist.DrawEllipse(RECT{20, 10, 130, 90});
        break;
    case EPrimitive::kCurve: {
        const POINT points[4] = {{10, 80}, {50, 5}, {100, 5}, {150, 80}};
        artist.DrawCurve(points, 60, true, 0);
        break;
    }
    }
}

void DrawInverted(CArtist& artist, EPrimitive primitive, EInversion inversion)
{
    switch (inversion) {
    case EInversion::kMixNot:
        // The flag and the draw mode are both put back after the primitive, so the second call
        // starts from the same state as the first.
        gDragFeedback = 1;
        artist.SetDrawMode(R2_NOT);
        DrawPrimitive(artist, primitive);
        artist.SetDrawMode(R2_COPYPEN);
        gDragFeedback = 0;
        break;
    case EInversion::kSourceInvert: {
        COffscreen buffer;
        // Begin makes another device context current, so the primitive goes into the buffer and
        // reaches the target through End(1). A failed ASSERT leaves only this function, and the
        // calling test goes on.
        ASSERT_TRUE(buffer.Begin(RECT{0, 0, 160, 100}));
        DrawPrimitive(artist, primitive);
        buffer.End(1);
        break;
    }
    case EInversion::kInvertRect:
        // The primitive plays no part here; the same rectangle is inverted for each of them.
        artist.InvertRect(RECT{5, 5, 150, 95});
        break;
    }
}

TEST(ArtistInversion, DrawingTwiceRestoresEveryPixel)
{
    CFontList fonts;
    fonts.Build();
    CFontList* savedFonts = gFontList;
    // The global points to a local list from here on, so the saved pointer is put back at the end
    // of the test.
    gFontList = &fonts;
    int face = fonts.FindFace("DejaVu Sans", true);

    const EPrimitive kPrimitives[] = {EPrimitive::kText,    EPrimitive::kGlyph,
                                      EPrimitive::kLine,    EPrimitive::kRectangle,
                                      EPrimitive::kEllipse, EPrimitive::kCurve};
    const EInversion kInversions[] = {EInversion::kMixNot, EInversion::kSourceInvert,
                                      EInversion::kInvertRect};
    for (bool antialias : {false, true})
        for (EPrimitive primitive : kPrimitives)
            for (EInversion inversion : kInversions) {
                QImage image = MakeWindowImage();
                // A deep copy, so drawing into image cannot change the picture it is compared
                // with.
                const QImage original = image.copy();
                CPainterDC dc(&image);
                dc.SetAntialiasing(antialias);
                CArtist artist;
                CArtist* savedArtist = gCurrentArtist;
                // The artist lives for one pass of the loop, so the global pointer is restored
                // before the pass ends.
                gCurrentArtist = &artist;
                BeginDrawing(&dc);
                artist.SetFont(face, 36, 0);
                DrawInverted(artist, primitive, inversion);
                // Taken between the two drawings. Without it, an operation that draws nothing
                // would pass the comparison with the original.
                bool changed = image != original;
                DrawInverted(artist, primitive, inversion);
                EndDrawing();
                gCurrentArtist = savedArtist;
                std::string what = "primitive " + std::to_string(int(primitive)) + " inversion " +
                                   std::to_string(int(inversion)) + " antialias " +
                                   std::to_string(antialias);
                EXPECT_TRUE(changed) << what;
                EXPECT_TRUE(image == original) << what;
            }
    gFontList = savedFonts;
}

// A buffer in which nothing is drawn must not alter the target when End(1) combines them. The test
// also shows that Begin redirects gCurrentDC and that End points it back to the window's context.
TEST(ArtistInversion, EmptyBufferLeavesTheTargetAlone)
{
    QImage image = MakeWindowImage();
    const QImage original = image.copy();
    CPainterDC dc(&image);
    BeginDrawing(&dc);
    COffscreen buffer;
    ASSERT_TRUE(buffer.Begin(RECT{10, 10, 90, 60}));
    EXPECT_NE(gCurrentDC, &dc);
    buffer.End(1);
    EXPECT_EQ(gCurrentDC, &dc);
    EndDrawing();
    EXPECT_TRUE(image == original);
}

} // namespace
