// A sloped beam is one solid band at every zoom: across its whole length each column of it is
// dark from its upper edge to its lower edge, with no lighter stripes where one row of the beam
// meets the next.
#include "ImageStems.h"
#include "VisualFixture.h"

#include <algorithm>
#include <vector>

namespace {

using SlopedBeam = VisualTest;

constexpr int kInk = 96;    // grey below which a pixel is ink
constexpr int kPaper = 224; // grey from which a pixel is paper

// The pixels of a column inside the beam that are lighter than ink: the longest run of pixels
// that are not paper within top..bottom is taken for the beam where it crosses the column, and
// its inside reaches from its first ink pixel to its last, the rows of staff lines (lineRow) not
// counted as the beam's ink (so the smoothed edges, and a staff line touching the beam, are not
// inside).
int LightPixelsInside(const QImage& page, int x, int top, int bottom,
                      const std::vector<bool>& lineRow)
{
    int bestStart = 0;
    int bestLength = 0;
    for (int y = top; y < bottom;) {
        if (qGray(page.pixel(x, y)) >= kPaper) {
            ++y;
            continue;
        }
        const int start = y;
        while (y < bottom && qGray(page.pixel(x, y)) < kPaper)
            ++y;
        if (y - start > bestLength) {
            bestStart = start;
            bestLength = y - start;
        }
    }
    int first = bestStart + bestLength;
    int last = bestStart - 1;
    for (int y = bestStart; y < bestStart + bestLength; ++y)
        if (!lineRow[std::size_t(y)] && qGray(page.pixel(x, y)) < kInk) {
            first = std::min(first, y);
            last = y;
        }
    int light = 0;
    for (int y = first + 1; y < last; ++y)
        light += !lineRow[std::size_t(y)] && qGray(page.pixel(x, y)) >= kInk;
    return light;
}

TEST_F(SlopedBeam, IsSolidAcrossAtEveryZoom)
{
    NewScore(kNewScoreSingleStaff);
    // Rising eighths, stems up: the first group's beam climbs over the staff, above its heads.
    Enter(0, 0, "60/4 62/4 64/4 65/4 67/4 65/4 64/4 62/4");
    Enter(0, 1, "60/1");
    Settle();
    const std::vector<CBarItem*> notes = Items(0, 0);
    ASSERT_EQ(notes.size(), 8u);
    const CBar& bar = *Score().GetBar(0);
    const CStaff& staff = *bar.GetStaff(0);
    const int space = staff.GetLineSpacing();
    const int firstX = bar.PosToX(notes[0]->GetPosition());
    const int fourthX = bar.PosToX(notes[3]->GetPosition());

    for (const int zoom : {100, 200, 400}) {
        const QImage page = Screen(zoom).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(page.isNull()) << zoom;
        TStemScan scan;
        scan.left = (firstX - space) * zoom / 100;
        scan.right = (fourthX + 2 * space) * zoom / 100;
        scan.top = (staff.GetTop() - 4 * space) * zoom / 100;
        scan.bottom = (staff.GetBottom() + 4 * space) * zoom / 100;
        scan.minRun = 2 * space * zoom / 100;
        const std::vector<double> stems = FindStems(page, scan);
        ASSERT_GE(stems.size(), 4u) << zoom << " percent: the first group's stems";
        // The staff lines' rows, where the second bar ends and the staff is all there is.
        const CBar& second = *Score().GetBar(1);
        const int alone = (second.GetLeft() + second.GetWidth() - space) * zoom / 100;
        std::vector<bool> lineRow(std::size_t(page.height()), false);
        for (int y = 0; y < page.height(); ++y)
            lineRow[std::size_t(y)] = qGray(page.pixel(alone, y)) < kPaper;
        // Between each two stems, clear of the stems, and above the highest head (F on the
        // first space, its top on the second line): the beam and the staff lines it crosses.
        const int clear = std::max(3, space * zoom / 200);
        const int bottom = (staff.GetBottom() - space) * zoom / 100 - 2;
        int columns = 0;
        for (std::size_t n = 1; n < 4; ++n)
            for (int x = int(stems[n - 1]) + clear; x < int(stems[n]) - clear; ++x) {
                ++columns;
                EXPECT_EQ(LightPixelsInside(page, x, scan.top, bottom, lineRow), 0)
                    << zoom << " percent, column " << x;
            }
        EXPECT_GT(columns, 3 * space * zoom / 100) << zoom;
    }
}

} // namespace
