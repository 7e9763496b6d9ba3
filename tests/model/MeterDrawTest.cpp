// A staff draws a time signature in the alternate meter font when the meter asks for it, and
// centres it between the outer lines of a tablature staff.
#include "StaffTestSupport.h"
#include "shell/FontListScope.h"

#include "model/Meter.h"
#include "notation/FontChoices.h"

#include <cstring>
#include <string>

namespace {

constexpr int kClefTablature = 13;
// 0x7E0 has bits 5 to 10 set, six bits for the six lines of the staff.
constexpr uint16_t kSixLines = 0x7E0;

// The record starts zeroed, so the composite fields not set here stay 0 and the signature reads
// 3+2 over a single 8. The four texts expected below follow from that.
TMeter CompositeMeter(uint8_t symbolFlags)
{
    TMeter meter{};
    meter.symbolFlags = symbolFlags;
    meter.displayFlags = kMeterShowComposite;
    meter.compositeNumerators[0] = 3;
    meter.compositeNumerators[1] = 2;
    meter.compositeDenominators[0] = 8;
    return meter;
}

TEST(MeterDraw, AlternateFontDrawsItsOwnDigitsAndPlusSizedForTheStaff)
{
    struct Case
    {
        const char* name;
        uint8_t symbolFlags;
        bool alternate; // the numbers come in the alternate font
    };
    // The music font case has to come first: it stores musicHeight, and the alternate case then
    // compares its own height with it.
    const Case kCases[] = {
        {"music font", 0, false},
        {"alternate font", kMeterAltFont, true},
    };
    // Sorted by name: the music font is face 0, the text face 1.
    CFontListScope fonts({"Brevalt New", "Times New Roman"});
    const TFontSpec savedMusic = gMusicFont;
    const TFontSpec savedMeter = gMeterFont;
    // The two specs differ in their first field alone, the face index into the sorted list. A
    // different digit height in the alternate case therefore comes from the drawing and not from
    // the specs.
    gMusicFont = {0, 24, 0, 0};
    gMeterFont = {1, 24, 0, 0};
    int musicHeight = 0; // the font height of the music font's digits
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        CDrawingFixture drawing;
        TStaffBuffer buffer;
        CStaff& staff = buffer.Staff();
        staff.SetGeometry(20, 200, 400);
        staff.DrawMeter(100, CompositeMeter(c.symbolFlags));
        const std::vector<TDrawRecord> texts = drawing.Records(TDrawRecord::kText);
        std::vector<std::string> drawn;
        for (const TDrawRecord& r : texts)
            drawn.push_back(r.text);
        // The music font has its plus at character code 203, while the text face uses the ordinary
        // character.
        const std::string plus = c.alternate ? "+" : std::string(1, char(203));
        EXPECT_EQ(drawn, (std::vector<std::string>{"3", plus, "2", "8"}));
        // Stops the test before texts[3] is read from a shorter list.
        ASSERT_EQ(texts.size(), 4u);
        EXPECT_STREQ(texts[0].font.lfFaceName, c.alternate ? "Times New Roman" : "Brevalt New");
        EXPECT_STREQ(texts[1].font.lfFaceName, c.alternate ? "Times New Roman" : "Brevalt New");
        if (!c.alternate) {
            musicHeight = texts[0].font.lfHeight;
            EXPECT_EQ(texts[0].points[0].y, staff.StepToY(2));
            EXPECT_EQ(texts[3].points[0].y, staff.StepToY(-2));
            continue;
        }
        // Sized so that a digit fills two spaces, each row standing on the line below it.
        EXPECT_NE(texts[0].font.lfHeight, musicHeight);
        EXPECT_EQ(texts[1].font.lfHeight, texts[0].font.lfHeight);
        // y grows downwards. The upper digits stand below step 2 but no lower than the middle, the
        // lower ones below step -2 but no lower than the bottom.
        EXPECT_GT(texts[0].points[0].y, staff.StepToY(2));
        EXPECT_LE(texts[0].points[0].y, staff.GetMiddleY());
        EXPECT_GT(texts[3].points[0].y, staff.StepToY(-2));
        EXPECT_LE(texts[3].points[0].y, staff.GetBottom());
        // Both rows shift by the same amount, so their distance is the one the music font's rows
        // have.
        EXPECT_EQ(texts[3].points[0].y - texts[0].points[0].y,
                  staff.StepToY(-2) - staff.StepToY(2));
    }
    gMusicFont = savedMusic;
    gMeterFont = savedMeter;
}

TEST(MeterDraw, CommonTimeKeepsTheMusicFontUnderTheAlternateBit)
{
    CDrawingFixture drawing;
    TStaffBuffer buffer;
    CStaff& staff = buffer.Staff();
    staff.SetGeometry(20, 200, 400);
    TMeter meter{};
    // With both bits set, the symbol wins: a single glyph on the middle is expected instead of
    // digits in the alternate font.
    meter.symbolFlags = kMeterCommonTime | kMeterAltFont;
    meter.displayFlags = kMeterShowMain;
    staff.DrawMeter(100, meter);
    ASSERT_EQ(drawing.Glyphs(138).size(), 1u);
    EXPECT_EQ(drawing.Glyphs(138)[0].points[0].y, staff.GetMiddleY());
}

TEST(MeterDraw, TablatureStaffCentresTheSignatureBetweenItsOuterLines)
{
    CDrawingFixture drawing;
    TStaffBuffer buffer;
    CStaff& staff = buffer.Staff();
    staff.Rec().clef = kClefTablature;
    staff.Rec().lineMask = kSixLines;
    staff.SetGeometry(20, 200, 400);
    // How far the midpoint of the outer lines lies from the staff's own middle. At 0 the checks
    // below would pass without any centring, hence the assertion.
    const int centring = (staff.GetTop() + staff.GetBottom()) / 2 - staff.GetMiddleY();
    ASSERT_NE(centring, 0);
    TMeter meter{};
    meter.numerator = 4;
    meter.denominator = 4;
    meter.displayFlags = kMeterShowMain;
    staff.DrawMeter(100, meter);
    const std::vector<TDrawRecord> texts = drawing.Records(TDrawRecord::kText);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].points[0].y, staff.StepToY(2) + centring);
    EXPECT_EQ(texts[1].points[0].y, staff.StepToY(-2) + centring);
}

} // namespace
