// A printed page draws every beam's stems where the screen does, the first beam of the page
// included: the page drawing gives both artists the note metrics of each system before anything
// on it is drawn.
#include "model/DocTestSupport.h"

#include "model/Bar.h"
#include "model/Page.h"
#include "model/ScoreContextSaver.h"
#include "model/TrkBar.h"
#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "notation/Note.h"
#include "notation/PrArtist.h"
#include "platform/gdi/RecordingDC.h"

#include <algorithm>
#include <vector>

namespace {

// A score whose first bar holds eight beamed eighths below the middle line (stems up).
std::unique_ptr<CZinDoc> MakeBeamedScore()
{
    TScoreShape shape;
    shape.bars = 2;
    auto doc = MakeDocument(shape);
    CScore& score = doc->GetScore();
    CTrkBar& trkBar = *score.GetTrkBar(0, 0);
    trkBar.MakeCurrent();
    const int pitches[] = {62, 64, 65, 67, 69, 67, 65, 64};
    for (int n = 0; n < 8; ++n) {
        CBarItem* item = trkBar.InsertNewItem(CNote::kKind, int16_t(n * 240));
        auto& note = item->As<CRawNote>();
        note.SetValueCode(kValueEighth);
        note.Rec().headCount = 1;
        THeadRec head{};
        head.pitch = uint8_t(pitches[n]);
        head.velocity = 64;
        head.duration = 240;
        note.SetHead(0, head);
        note.SpellHead(0, 0, 0);
        note.SetStemDirection(0, false);
    }
    trkBar.Retime();
    for (int16_t b = 0; b < score.GetBarCount(); ++b) {
        score.GetBar(b)->MakeCurrent();
        score.GetBar(b)->Respace(0, 0);
    }
    // Evenly spread, whatever the spacing table gives.
    for (CBarItem* item = trkBar.GetItems(); !item->IsEnd(); item = item->GetNext())
        item->SetPosition(int16_t(item->GetTime() * 256 / 480 + 40));
    trkBar.MakeCurrent();
    EXPECT_TRUE(trkBar.AutoBeam(0, 0));
    return doc;
}

// The x of every stem drawn on page 0 by the artist, in the order drawn: the vertical lines
// between the first note and the bar's end, away from the barlines.
std::vector<int> DrawnStems(CZinDoc& doc, CArtist& artist, CRecordingDC& dc)
{
    // What the program holds before anything is drawn.
    gHeadWidth = 0;
    gStemPixels = 1;
    gStemWidth = 12;
    CArtist* saved = gCurrentArtist;
    gCurrentArtist = &artist;
    BeginDrawing(&dc);
    if (auto* printer = dynamic_cast<CPrArtist*>(&artist))
        printer->SetResolution(72, 72);
    CScore& score = doc.GetScore();
    {
        CScoreContextSaver saver;
        score.MakeCurrent();
        gScoreContext.zoom = doc.GetZoom();
        CPage* page = score.GetPage(0);
        page->SetUpdateRect();
        page->MakeCurrent();
        page->Draw();
    }
    EndDrawing();
    gCurrentArtist = saved;

    const CBar& bar = *score.GetBar(0);
    const int from = bar.PosToX(score.GetTrkBar(0, 0)->GetItems()->GetPosition()) - 2;
    const int to = bar.GetLeft() + bar.GetWidth() - 2;
    std::vector<int> stems;
    for (const TDrawRecord& r : dc.GetRecords()) {
        if (r.kind != TDrawRecord::kLine || r.points.size() != 2)
            continue;
        const POINT a = r.points[0];
        const POINT b = r.points[1];
        if (a.x == b.x && a.y != b.y && a.x > from && a.x < to)
            stems.push_back(a.x);
    }
    return stems;
}

TEST(PrintedBeam, StemsOfTheFirstBeamOfAPageStandWhereTheScreenDrawsThem)
{
    auto doc = MakeBeamedScore();

    CRecordingDC screenDC;
    CArtist screen;
    const std::vector<int> shown = DrawnStems(*doc, screen, screenDC);

    CRecordingDC printerDC(4096, 4096, 72, 72, true);
    CPrArtist printer;
    gPrinting = 1;
    const std::vector<int> printed = DrawnStems(*doc, printer, printerDC);
    gPrinting = 0;

    ASSERT_EQ(shown.size(), 8u);
    ASSERT_EQ(printed.size(), shown.size());
    for (std::size_t n = 0; n < shown.size(); ++n)
        EXPECT_NEAR(printed[n], shown[n], 1) << "stem " << n;
}

} // namespace
