// A head shown on a neighbouring staff (Display on Next Staff) is drawn on that staff, where its
// pitch stands there: level with the same pitch entered in that staff's own track. Drawn on its
// own staff's lines, a C4 moved to the bass staff showed as an A5 above the treble staff.
#include "VisualFixture.h"

#include "editing/Select.h"
#include "editing/notes/NewStaffTask.h"
#include "notation/Artist.h"
#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "platform/gdi/RecordingDC.h"

#include <algorithm>

namespace {

using CrossStaffHead = VisualTest;

// The reference points of the glyph's records when the first page is drawn, left to right.
std::vector<POINT> GlyphPlaces(CZinDoc& doc, int glyph)
{
    CRecordingDC dc;
    CArtist artist;
    CArtist* saved = gCurrentArtist;
    gCurrentArtist = &artist;
    BeginDrawing(&dc);
    CPagePainter(doc).DrawPage(0, doc.GetZoomedPaper().GetPaperRect());
    EndDrawing();
    gCurrentArtist = saved;
    std::vector<POINT> places;
    for (const TDrawRecord& r : dc.GetRecords())
        if (r.kind == TDrawRecord::kText && r.text.size() == 1 &&
            static_cast<unsigned char>(r.text[0]) == glyph && !r.points.empty())
            places.push_back(r.points[0]);
    std::sort(places.begin(), places.end(),
              [](const POINT& a, const POINT& b) { return a.x < b.x; });
    return places;
}

TEST_F(CrossStaffHead, AHeadShownOnTheNextStaffIsDrawnOnThatStaff)
{
    NewScore(kNewScorePiano);
    Enter(0, 0, "60/2 r/2");
    Enter(1, 0, "r/2 60/2");
    Settle();
    auto& moved = Item(0, 0, 0).As<CRawNote>();
    const int glyph = moved.GetHeadGlyph(moved.GetHead(0));
    const std::vector<POINT> before = GlyphPlaces(Doc(), glyph);
    ASSERT_EQ(before.size(), 2u);
    ASSERT_NE(before[0].y, before[1].y); // C4 on the treble staff, C4 on the bass staff

    Doc().GetSelect().SelectSpan(0, 0, 0, 0, 0, 480);
    Doc().DoCommand(CNewStaffTask::kNextStaff);
    ASSERT_EQ(CRawNote::GetStaffOffset(Item(0, 0, 0).As<CRawNote>().GetHead(0)), 1);
    const std::vector<POINT> after = GlyphPlaces(Doc(), glyph);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0].y, after[1].y);
    EXPECT_EQ(after[0].x, before[0].x);
}

} // namespace
