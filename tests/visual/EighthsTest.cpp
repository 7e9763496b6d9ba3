// Eight eighths entered one after another into a 4/4 bar: eight places of their own, left to
// right, and the page shows eight stems apart.
#include "ImageStems.h"
#include "VisualFixture.h"

namespace {

using Eighths = VisualTest;

TEST_F(Eighths, EnteredInABarStandApartOnThePage)
{
    NewScore(kNewScoreSingleStaff);
    Enter(0, 0, "67/4 65/4 64/4 62/4 64/4 65/4 67/4 69/4");
    Enter(0, 1, "67/1");
    Settle();

    std::vector<int> positions;
    for (CBarItem* item : Items(0, 0))
        positions.push_back(item->GetPosition());
    // A wrong count ends the test here, because positions.front() below needs at least one entry.
    ASSERT_EQ(positions.size(), 8u);
    for (std::size_t n = 1; n < positions.size(); ++n)
        EXPECT_GT(positions[n], positions[n - 1]) << n;

    const QImage page = Screen(100);
    EXPECT_TRUE(MatchesReference(page, "eighths-100"));
    const CBar& bar = *Score().GetBar(0);
    const CStaff& staff = *bar.GetStaff(0);
    const int space = staff.GetLineSpacing();
    // Layout coordinates serve directly as pixels, which holds because the picture is taken at 100
    // percent.
    TStemScan scan;
    scan.left = bar.PosToX(positions.front()) - space;
    // Stopping half a space short of the bar's end keeps a barline there from counting as a ninth
    // stem; with a spacing of 9 the margin is 4 pixels.
    scan.right = bar.GetLeft() + bar.GetWidth() - space / 2;
    scan.top = staff.GetTop() - 4 * space;
    scan.bottom = staff.GetBottom() + 4 * space;
    scan.minRun = 2 * space;
    const std::vector<double> stems = FindStems(page, scan);
    // Stems whose dark columns touch merge into one span, so a collision lowers this count.
    ASSERT_EQ(stems.size(), 8u) << "eight stems in the bar";
    for (std::size_t n = 1; n < stems.size(); ++n)
        EXPECT_GE(stems[n] - stems[n - 1], space) << "stems " << n - 1 << " and " << n;
}

} // namespace
