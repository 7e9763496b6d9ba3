// A printed page draws its first beamed group where the screen does: a page whose first system
// begins with eight beamed eighths, printed to PDF and rasterized at one pixel per point, shows
// every stem of that beam at the place the screen shows it at 100 percent, on its head. File >
// Print and `zintool render` print one and the same page. And a printed flag stands on its stem.
#include "ImageStems.h"
#include "VisualFixture.h"

#include <algorithm>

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

// Eighths alone in their beats, stem up and stem down, printed and rasterized finely (400 dots
// per inch): along the space next to each stem's tip, where the flag joins it, no ink lies more
// than a quarter of a point left of the stem (a flag beside its stem shows a second stem line).
TEST_F(PrintedPage, FlagsStandOnTheirStems)
{
    NewScore(kNewScoreSingleStaff);
    Enter(0, 0, "60/4 67/3 72/4 67/3 60/3");
    Enter(0, 1, "60/1");
    Settle();
    const std::vector<CBarItem*> notes = Items(0, 0);
    ASSERT_EQ(notes.size(), 5u);

    constexpr int kDotsPerInch = 400;
    std::string why;
    const QImage printed =
        Printed("printed-flags", kDotsPerInch, why).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(printed.isNull()) << why;
    const CBar& bar = *Score().GetBar(0);
    const CStaff& staff = *bar.GetStaff(0);
    const double dots = kDotsPerInch / 72.0; // per point
    const int space = staff.GetLineSpacing();
    const int reach = int(space * dots);
    const struct
    {
        int note;
        bool up;
    } kFlagged[] = {{0, true}, {2, false}};
    for (const auto& flagged : kFlagged) {
        const int x = bar.PosToX(notes[std::size_t(flagged.note)]->GetPosition());
        TStemScan scan;
        scan.left = int((x - space) * dots);
        scan.right = int((x + 5 * space / 2) * dots);
        scan.top = int((staff.GetTop() - 5 * space) * dots);
        scan.bottom = int((staff.GetBottom() + 5 * space) * dots);
        scan.minRun = int(5 * space * dots / 4);
        // The stem is the leftmost long dark band; the flag's tail may make another to its right.
        const std::vector<TStemSpan> spans = FindStemSpans(printed, scan);
        ASSERT_FALSE(spans.empty()) << "note " << flagged.note;
        const TStemSpan stem = spans.front();
        const int middle = (stem.first + stem.last) / 2;
        int tip = flagged.up ? scan.bottom : scan.top;
        for (int y = scan.top; y < scan.bottom; ++y)
            if (qGray(printed.pixel(middle, y)) < 128)
                tip = flagged.up ? std::min(tip, y) : std::max(tip, y);
        // Per row, the ink that runs on from the stem to the left; a staff line crossing the
        // stem runs on all the way and is not the flag.
        int widest = 0;
        const int from = flagged.up ? tip : tip - reach;
        for (int y = from; y <= from + reach; ++y) {
            int run = 0;
            while (run < reach && qGray(printed.pixel(stem.first - 1 - run, y)) < 128)
                ++run;
            if (run < reach)
                widest = std::max(widest, run);
        }
        EXPECT_LE(widest, 0.25 * dots) << "note " << flagged.note << ": ink left of the stem";
    }
}

} // namespace
