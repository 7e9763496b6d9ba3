// A key change carries through the following bars of its track: the notes move to the new key
// and the beams that hold them are laid out again for their new lines.
#include "DocTestSupport.h"

#include "model/Bar.h"
#include "model/TrkBar.h"
#include "notation/Beam.h"
#include "notation/Beamer.h"
#include "notation/Note.h"

#include <vector>

namespace {

constexpr int kKeyDMajor = 9; // two sharps
constexpr int kUpAWholeTone = 2;

// Bars 1 and 2 of the track hold eight beamed eighths each (C, D, E, D, twice) in the treble
// clef.
std::unique_ptr<CZinDoc> MakeBeamedBars()
{
    TScoreShape shape;
    shape.bars = 3;
    auto doc = MakeDocument(shape);
    CScore& score = doc->GetScore();
    const int pitches[] = {60, 62, 64, 62, 60, 62, 64, 62};
    for (int16_t b = 1; b < 3; ++b) {
        CTrkBar& trkBar = *score.GetTrkBar(0, b);
        trkBar.MakeCurrent();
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
            note.SetPosition(int16_t(n * 128 + 40));
        }
        trkBar.Retime();
        EXPECT_TRUE(trkBar.AutoBeam(0, 0));
    }
    return doc;
}

std::vector<CBeam*> Beams(CTrkBar& trkBar)
{
    std::vector<CBeam*> found;
    for (CBarItem* item = trkBar.GetItems(); !item->IsEnd(); item = item->GetNext())
        if (item->IsBeam() && !item->IsDeleted())
            found.push_back(&item->As<CBeam>());
    return found;
}

std::vector<int> Lines(CTrkBar& trkBar)
{
    std::vector<int> lines;
    for (CBarItem* item = trkBar.GetItems(); !item->IsEnd(); item = item->GetNext())
        if (item->IsNote() && !item->IsDeleted())
            lines.push_back(item->As<CRawNote>().GetHead(0).line);
    return lines;
}

TEST(KeyChange, NotesMovedToTheNewKeyTakeTheirBeamsAlong)
{
    auto doc = MakeBeamedBars();
    CScore& score = doc->GetScore();
    std::vector<int> before[2];
    for (int16_t b = 1; b < 3; ++b)
        before[b - 1] = Lines(*score.GetTrkBar(0, b));

    CTrkBar& first = *score.GetTrkBar(0, 1);
    first.MakeCurrent();
    ASSERT_TRUE(first.SetKeySignature(0, kKeyDMajor, kUpAWholeTone, false, 0, false));

    for (int16_t b = 1; b < 3; ++b) {
        SCOPED_TRACE(b);
        CTrkBar& trkBar = *score.GetTrkBar(0, b);
        std::vector<int> moved = before[b - 1];
        for (int& line : moved)
            ++line; // a step up: C to D, D to E, E to F sharp
        EXPECT_EQ(Lines(trkBar), moved);
        // Laying a beam out again finds it where it already is.
        for (CBeam* beam : Beams(trkBar)) {
            const int startLine = beam->Rec().startLine;
            const int endLine = beam->Rec().endLine;
            EXPECT_EQ(beam->Rec().item.workFlags & kWorkRelayout, 0);
            gBeamer.Begin(&trkBar, true, 0);
            CBeam* again = gBeamer.RebuildBeam(beam, 3);
            ASSERT_NE(again, nullptr);
            EXPECT_EQ(again->Rec().startLine, startLine);
            EXPECT_EQ(again->Rec().endLine, endLine);
        }
    }
}

} // namespace
