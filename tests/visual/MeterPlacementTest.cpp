// A time signature stands on its staff: its two numbers fill the staff from the top line to the
// bottom line, centred on the middle line, on screen and in print.
#include "VisualFixture.h"

#include "notation/Artist.h"
#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "platform/gdi/RecordingDC.h"

#include <algorithm>

namespace {

using MeterPlacement = VisualTest;

// The x of the first music-font digit '4' the page draws (the meter's), or -1.
int MeterDigitX(CZinDoc& doc)
{
    CRecordingDC dc;
    CArtist artist;
    CArtist* saved = gCurrentArtist;
    gCurrentArtist = &artist;
    BeginDrawing(&dc);
    CPagePainter(doc).DrawPage(0, doc.GetZoomedPaper().GetPaperRect());
    EndDrawing();
    gCurrentArtist = saved;
    for (const TDrawRecord& r : dc.GetRecords())
        if (r.kind == TDrawRecord::kText && r.text == "4" && !r.points.empty())
            return int(r.points[0].x);
    return -1;
}

// The first and last rows of the picture holding a dark pixel in columns left..right-1 between
// rows top and bottom-1; {-1, -1} when there is none.
std::pair<int, int> InkRows(const QImage& picture, int left, int right, int top, int bottom)
{
    std::pair<int, int> rows{-1, -1};
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (qGray(picture.pixel(x, y)) < 128) {
                if (rows.first < 0)
                    rows.first = y;
                rows.second = y;
                break;
            }
    return rows;
}

TEST_F(MeterPlacement, NumbersFillTheStaffCentredOnItsMiddleLine)
{
    NewScore(kNewScoreSingleStaff);
    Settle();
    const int x = MeterDigitX(Doc());
    ASSERT_GE(x, 0);
    const CStaff& staff = *Score().GetBar(0)->GetStaff(0);
    const int space = staff.GetLineSpacing();
    std::string why;
    const QImage printed = Printed("meter", 72, why);
    ASSERT_FALSE(printed.isNull()) << why;
    struct Case
    {
        const char* what;
        QImage picture;
    };
    const Case kCases[] = {{"screen", Screen(100)}, {"print", printed}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // Columns inside the digits (the staff lines run through them too: they lie inside
        // the staff's height and do not move the ink's ends).
        const auto [first, last] = InkRows(c.picture, x + 1, x + space, staff.GetTop() - 3 * space,
                                           staff.GetBottom() + 3 * space);
        ASSERT_GE(first, 0);
        EXPECT_GE(first, staff.GetTop() - 1) << "the top number reaches above the staff";
        EXPECT_LE(last, staff.GetBottom() + 1) << "the bottom number reaches below the staff";
        EXPECT_NEAR((first + last) / 2.0, staff.GetMiddleY(), 1.5);
    }
}

} // namespace
