// The tool picture strip 104 and the small note picture DrawSymbolColumn draws from it.
#include "notation/Artist.h"
#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/BitmapResource.h"
#include "platform/gdi/PainterDC.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;

class SymbolColumnTest : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterToolBitmaps();
        m_image.fill(Qt::white);
        m_dc.SetAntialiasing(false);
        m_saved = gCurrentArtist;
        gCurrentArtist = &m_artist;
        BeginDrawing(&m_dc);
    }
    void TearDown() override
    {
        EndDrawing();
        gCurrentArtist = m_saved;
    }
    bool Ink(int x, int y) const { return m_image.pixel(x, y) == kBlack; }

    QImage m_image{64, 64, QImage::Format_RGB32};
    CPainterDC m_dc{&m_image};
    CArtist m_artist;
    CArtist* m_saved = nullptr;
};

TEST_F(SymbolColumnTest, StripHasSixteenPixelCellsOnSilver)
{
    CBitmap strip;
    ASSERT_TRUE(LoadBitmapResource(kToolBitmapStrip, strip));
    SIZE size = strip.GetBitmapDimension();
    EXPECT_EQ(size.cy, kToolImageSize);
    EXPECT_GE(size.cx, 4 * kToolImageSize);
    EXPECT_EQ(strip.GetPixel(0, 0), 0xC0C0C0u);
    EXPECT_EQ(strip.GetPixel(2 * kToolImageSize + 3, 6), 0u); // the head's middle
    EXPECT_EQ(strip.GetPixel(3 * kToolImageSize, 0), 0u);     // the stem's end
}

TEST_F(SymbolColumnTest, DrawsHeadAndStemTransparently)
{
    DrawSymbolColumn(0, RECT{0, 0, 24, 40});
    // Head centred on rect.top + 9 from x = 4; the stem from x + 6 at y - 1 downwards.
    EXPECT_TRUE(Ink(7, 9));
    EXPECT_TRUE(Ink(10, 8));
    EXPECT_TRUE(Ink(10, 15));
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_TRUE(m_image.pixel(x, y) == kWhite || m_image.pixel(x, y) == kBlack)
                << "silver shows at " << x << "," << y;
}

TEST_F(SymbolColumnTest, HighStepsGetLedgerLinesInsideTheRect)
{
    // Step 7: y = 9 + 3 + 1 = 13; one ledger line at y - 9 from x 8 to 14.
    DrawSymbolColumn(7, RECT{0, 0, 24, 40});
    EXPECT_TRUE(Ink(8, 4));
    EXPECT_TRUE(Ink(13, 4));
    EXPECT_FALSE(Ink(8, 1));

    // Nothing is drawn outside the rectangle.
    m_image.fill(Qt::white);
    DrawSymbolColumn(0, RECT{0, 0, 9, 40});
    for (int y = 0; y < 64; ++y)
        for (int x = 9; x < 64; ++x)
            ASSERT_EQ(m_image.pixel(x, y), kWhite) << x << "," << y;
}

TEST(ToolBitmaps, RegisteringKeepsAPictureAlreadyThere)
{
    constexpr int kId = kToolBitmapStrip;
    RegisterBitmapResource(kId, [](CBitmap& bitmap) { return bitmap.CreateBitmap(1, 1); });
    RegisterToolBitmaps();
    CBitmap bitmap;
    ASSERT_TRUE(LoadBitmapResource(kId, bitmap));
    EXPECT_EQ(bitmap.GetBitmapDimension().cx, 1);
    // Put the program's strip back for the other tests.
    RegisterBitmapResource(kId, {});
    RegisterToolBitmaps();
    ASSERT_TRUE(LoadBitmapResource(kId, bitmap));
    EXPECT_GE(bitmap.GetBitmapDimension().cx, 4 * kToolImageSize);
}

} // namespace
