// The pictures on the Heads and Clefs palettes' buttons, as the palettes show them: each button
// draws, with the music font, the head or clef it places.
#include "ReferenceImage.h"
#include "VisualFixture.h"

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/BitmapResource.h"

namespace {

constexpr int kShownScale = 4; // the 16-pixel pictures enlarged for a person to look at

class PaletteButtons : public VisualTest
{
protected:
    // The strip of pictures, enlarged.
    static QImage Strip(int id)
    {
        CBitmap bitmap;
        if (!LoadBitmapResource(id, bitmap))
            return QImage();
        const SIZE size = bitmap.GetBitmapDimension();
        QImage image(size.cx, size.cy, QImage::Format_RGB32);
        for (int y = 0; y < size.cy; ++y)
            for (int x = 0; x < size.cx; ++x) {
                const COLORREF c = bitmap.GetPixel(x, y);
                image.setPixel(x, y, qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
            }
        return image.scaled(size.cx * kShownScale, size.cy * kShownScale);
    }
};

TEST_F(PaletteButtons, HeadsAndClefsShowWhatTheyPlace)
{
    struct Case
    {
        int strip;
        const char* reference;
    };
    for (const Case& c : {Case{1400, "palette-heads"}, Case{2100, "palette-clefs"}}) {
        const QImage strip = Strip(c.strip);
        ASSERT_FALSE(strip.isNull()) << c.strip;
        EXPECT_TRUE(MatchesReference(strip, c.reference));
    }
}

} // namespace
