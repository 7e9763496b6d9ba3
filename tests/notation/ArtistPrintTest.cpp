// The printing artist turns page units (72 per inch) into printer dots and measures back; the
// print dialog's page choice.
#include "ArtistTestSupport.h"

#include "notation/MyPrintDialog.h"
#include "notation/PrArtist.h"

namespace {

// Runs the printing artist on a recording device context and checks the dots that reach it, then
// checks which pages the print dialog lets through. Each fixture test first sets a resolution,
// then draws or measures in page units and reads the records back by kind. A coordinate c lands on
// dot c * resolution / 72, so 36 at 600 dots per inch becomes 300. The dialog test at the end
// needs no artist: it sends button commands to a dialog object and asks a static function about
// pages 1 to 6.
class ArtistPrintTest : public CArtistOnRecording<CPrArtist>
{
protected:
    void SetResolution(int x, int y)
    {
        m_artist.SetResolution(x, y);
        // Tests count records exactly, so nothing recorded before this point may remain.
        m_dc.ClearRecords();
    }
};

TEST_F(ArtistPrintTest, PointsAndPensInDots)
{
    SetResolution(600, 600);
    m_artist.MoveTo(72, 36);
    m_artist.LineTo(144, 36);
    auto lines = Records(TDrawRecord::kLine);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].points[0], (POINT{600, 300}));
    EXPECT_EQ(lines[0].points[1], (POINT{1200, 300}));

    m_artist.SetLineWidth(20);
    // The 167 is 20 * 600 / 72 rounded: the width is scaled to dots first and divided by 20
    // afterwards.
    EXPECT_EQ(m_dc.GetCurrentLogPen().lopnWidth.x, 8); // (167 + 6) / 20
    EXPECT_EQ(m_artist.GetPenWidth(), 1);
}

TEST_F(ArtistPrintTest, MeasuresComeBackInPageUnits)
{
    SetResolution(600, 600);
    m_dc.SetCharWidthRule([](const LOGFONT&, unsigned char) { return 50; });
    // The rule answers in dots: 50 * 72 / 600 = 6 page units.
    EXPECT_EQ(m_artist.GetCharWidth('x'), 6);
    m_artist.SetFont(-1, 12, 0);
    TFontSpec spec;
    m_artist.GetFont(spec);
    EXPECT_EQ(spec.size, 12);
    POINT at;
    m_artist.MoveTo(72, 72);
    m_artist.GetCurrentPosition(at);
    EXPECT_EQ(at, (POINT{72, 72}));
}

TEST_F(ArtistPrintTest, RectangleOutlinesBothEdges)
{
    SetResolution(300, 300);
    m_artist.DrawRect(RECT{0, 0, 72, 72});
    auto rects = Records(TDrawRecord::kRectangle);
    ASSERT_EQ(rects.size(), 1u);
    // 72 units are 300 dots; the right and bottom edges lie 4 dots further out, about one page
    // unit (300 / 72 = 4.17).
    EXPECT_EQ(rects[0].rect, (RECT{0, 0, 304, 304}));
}

TEST_F(ArtistPrintTest, DashedLineAtUnequalResolutions)
{
    SetResolution(600, 300);
    m_artist.DrawStyledLine(0, 0, 72, 72, 1);
    auto dashes = Records(TDrawRecord::kLine);
    ASSERT_FALSE(dashes.empty());
    EXPECT_EQ(dashes.front().points[0], (POINT{0, 0}));
    for (const TDrawRecord& d : dashes) {
        EXPECT_LE(d.points[1].x, 600);
        EXPECT_LE(d.points[1].y, 300);
        // every dash lies on the line from (0, 0) to (600, 300)
        EXPECT_NEAR(d.points[1].y * 2.0, d.points[1].x, 2.0);
    }
}

TEST_F(ArtistPrintTest, GlyphsAtTheConvertedPoint)
{
    SetResolution(600, 600);
    m_artist.DrawCharAt(72, 72, 'A');
    auto texts = Records(TDrawRecord::kText);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].points[0], (POINT{600, 600}));
    // TA_BASELINE is made of two bits, one of them TA_BOTTOM, so the masked value is compared with
    // the whole constant; a test for non-zero would accept bottom alignment too.
    EXPECT_EQ(texts[0].align & TA_BASELINE, TA_BASELINE);
}

TEST_F(ArtistPrintTest, BarlinesAreAlwaysFilledWhenPrinting)
{
    SetResolution(600, 600);
    gPrinting = 1;
    m_artist.DrawBarline(72, 0, 72, 0, 0);
    EXPECT_TRUE(Records(TDrawRecord::kLine).empty());
    auto fills = Records(TDrawRecord::kFillRect);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].rect.left, 600);
}

TEST(PrintDialog, PagesOfTheChosenParity)
{
    struct Case
    {
        bool odd;
        bool even;
        const char* printed;
    };
    const Case kCases[] = {{true, false, "135"},
                           {false, true, "246"},
                           {true, true, "123456"},
                           {false, false, "123456"}};
    for (const Case& c : kCases) {
        // The choice outlives the dialog object, since IsPageIncluded is asked without one. A new
        // dialog for each case clears it; otherwise the odd choice of the first case would still
        // count in the second.
        CMyPrintDialog dialog(false, 0, nullptr);
        if (c.odd) {
            EXPECT_TRUE(dialog.OnCommand(CMyPrintDialog::kIdOddPages));
        }
        if (c.even) {
            EXPECT_TRUE(dialog.OnCommand(CMyPrintDialog::kIdEvenPages));
        }
        std::string printed;
        for (int page = 1; page <= 6; ++page)
            if (CMyPrintDialog::IsPageIncluded(page))
                printed += char('0' + page);
        EXPECT_EQ(printed, c.printed) << c.odd << c.even;
    }
    CMyPrintDialog again(false, 0, nullptr); // a new dialog starts with neither choice
    EXPECT_TRUE(CMyPrintDialog::IsPageIncluded(2));
    // A command that is neither of the two page choices is reported as not handled.
    EXPECT_FALSE(again.OnCommand(1));
}

} // namespace
