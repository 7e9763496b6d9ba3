// A printed page draws its first beamed group where the screen does: a page whose first system
// begins with eight beamed eighths, printed to PDF and rasterized at one pixel per point, shows
// every stem of that beam at the place the screen shows it at 100 percent, on its head. File >
// Print and `zintool render` print one and the same page.
#include "ImageStems.h"
#include "VisualFixture.h"

namespace {

using PrintedPage = VisualTest;

TEST_F(PrintedPage, FirstBeamOfThePageStandsWhereTheScreenDrawsIt)
{
    NewScore(kNewScoreSingleStaff);
    Enter(0, 0, "60/4 62/4 64/4 65/4 67/4 65/4 64/4 62/4");
    Enter(0, 1, "60/1");
    Settle();

    const QImage screen = Screen(100);
    std::string why;
    const QImage printed = Printed("printed-beam", 72, why);
    ASSERT_FALSE(printed.isNull()) << why;
    ASSERT_EQ(printed.size(), screen.size());
    EXPECT_TRUE(MatchesReference(screen, "printed-beam-screen"));
    EXPECT_TRUE(MatchesReference(printed, "printed-beam-pdf"));

    const CBar& bar = *Score().GetBar(0);
    const CStaff& staff = *bar.GetStaff(0);
    const int space = staff.GetLineSpacing();
    TStemScan scan;
    scan.left = bar.PosToX(Items(0, 0).front()->GetPosition()) - space;
    scan.right = bar.GetLeft() + bar.GetWidth() - space / 2;
    scan.top = staff.GetTop() - 4 * space;
    scan.bottom = staff.GetBottom() + 4 * space;
    scan.minRun = 2 * space;
    const std::vector<double> shown = FindStems(screen, scan);
    const std::vector<double> print = FindStems(printed, scan);
    ASSERT_EQ(shown.size(), 8u);
    ASSERT_EQ(print.size(), shown.size()) << "the printed beam keeps every stem";
    for (std::size_t n = 0; n < shown.size(); ++n)
        EXPECT_NEAR(print[n], shown[n], 1.0) << "stem " << n;

    const QImage rendered = Rendered("printed-beam", 72, why);
    ASSERT_FALSE(rendered.isNull()) << why;
    EXPECT_EQ(CountDifferingPixels(rendered, printed), 0)
        << "zintool render prints the page File > Print prints";
}

} // namespace
