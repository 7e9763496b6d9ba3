// The pictures on the palettes' buttons, as the palettes show them: each button draws what it
// places (the Heads and Clefs palettes with the music font).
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

TEST_F(PaletteButtons, EachShowsWhatItPlaces)
{
    struct Case
    {
        int strip;
        const char* reference;
    };
    const Case kCases[] = {
        {1100, "palette-groups"},   {1200, "palette-ornaments"}, {1300, "palette-articulations"},
        {1400, "palette-heads"},    {1500, "palette-tablature"}, {1600, "palette-guitar"},
        {1700, "palette-jazz"},     {1800, "palette-dynamics"},  {2000, "palette-graphics"},
        {2100, "palette-clefs"},    {2200, "palette-staves"},
    };
    for (const Case& c : kCases) {
        const QImage strip = Strip(c.strip);
        ASSERT_FALSE(strip.isNull()) << c.strip;
        EXPECT_TRUE(MatchesReference(strip, c.reference));
    }
}

} // namespace
