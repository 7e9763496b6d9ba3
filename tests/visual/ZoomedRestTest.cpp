// A rest is drawn at its staff's size whatever the zoom: at 200 percent its glyph is twice as
// tall as at 100 percent, like the staff it stands on (the staff's height already holds the zoom;
// scaling it by the zoom again drew rests four times as large).
#include "VisualFixture.h"

#include "notation/Artist.h"
#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "notation/Rest.h"
#include "platform/gdi/RecordingDC.h"

#include <cstdlib>

namespace {

using ZoomedRest = VisualTest;

// The font height of the quarter rest's glyph when the page is drawn at the zoom; 0 if none.
int QuarterRestHeight(CZinDoc& doc, int zoom)
{
    doc.SetZoom(int16_t(zoom), false);
    CRecordingDC dc;
    CArtist artist;
    CArtist* saved = gCurrentArtist;
    gCurrentArtist = &artist;
    BeginDrawing(&dc);
    const RECT sheet = doc.GetZoomedPaper().GetPaperRect();
    CPagePainter(doc).DrawPage(0, sheet);
    EndDrawing();
    gCurrentArtist = saved;
    doc.SetZoom(100, false);
    for (const TDrawRecord& r : dc.GetRecords())
        if (r.kind == TDrawRecord::kText && r.text.size() == 1 &&
            static_cast<unsigned char>(r.text[0]) == CRest::GetGlyph(kValueQuarter))
            return std::abs(int(r.font.lfHeight));
    return 0;
}

TEST_F(ZoomedRest, RestGlyphGrowsWithTheZoomAsItsStaffDoes)
{
    NewScore(kNewScoreSingleStaff);
    Enter(0, 0, "67/2 r 72");
    Settle();
    const int atHundred = QuarterRestHeight(Doc(), 100);
    const int atTwoHundred = QuarterRestHeight(Doc(), 200);
    ASSERT_GT(atHundred, 0);
    EXPECT_NEAR(atTwoHundred, 2 * atHundred, 1);
}

} // namespace
