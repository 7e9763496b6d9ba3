// What hangs on notes and rests follows them through the document: a deleted note takes its ties
// (also across the bar line) and a deleted rest flags its beam; a note moved along the bar
// carries its slur, tuplet, beam entry, tie and lyric; heads moved in pitch take their ties'
// ends along. Every change is undone to the bytes saved before.
#include "NoteLinkFixture.h"

#include <string>

namespace {

class NoteLinksTest : public NoteLinkFixture
{
};

TEST_F(NoteLinksTest, DeletingATiedNoteRemovesItsTieAndClearsTheOtherEnd)
{
    struct Case
    {
        const char* name;
        bool acrossBar;  // the tie runs from bar 0's last note into bar 1
        bool deleteFrom; // the tie's start note is deleted, else its end note
    };
    const Case kCases[] = {{"start note, same bar", false, true},
                           {"end note, same bar", false, false},
                           {"start note, across the bar line", true, true},
                           {"end note, across the bar line", true, false}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        if (c.acrossBar)
            Build({"tracks 1 bars 2", "0 0: r r r n64", "0 1: n64 r r r"});
        else
            Build({"tracks 1 bars 2", "0 0: n64 n64 r r", "0 1: r r r r"});
        Settle();
        const int fromBar = 0;
        const int toBar = c.acrossBar ? 1 : 0;
        const int fromIndex = c.acrossBar ? 3 : 0;
        const int toIndex = c.acrossBar ? 0 : 1;
        Tie(0, fromBar, *Items(0, fromBar).at(fromIndex), toBar, *Items(0, toBar).at(toIndex),
            true);
        PointAt(0, 0);
        const TBytes before = Saved();

        const int bar = c.deleteFrom ? fromBar : toBar;
        SelectOnly(0, bar, *Items(0, bar).at(c.deleteFrom ? fromIndex : toIndex));
        RunOnSelection([](CBarItem& item) { item.DeleteSelection(); });

        EXPECT_EQ(Count(0, fromBar, CTie::kKind), 0);
        // The note that stays keeps no end of the tie.
        const int otherBar = c.deleteFrom ? toBar : fromBar;
        int notes = 0;
        for (CBarItem* item : Items(0, otherBar)) {
            if (!item->IsNote())
                continue;
            ++notes;
            EXPECT_EQ(item->As<CRawNote>().GetHead(0).ties & (kHeadTieStart | kHeadTieEnd), 0);
        }
        EXPECT_EQ(notes, 1);
        ASSERT_EQ(Doc().GetUndoCount(), 1);
        Doc().UndoLastTask();
        EXPECT_EQ(Saved(), before);
    }
}

TEST_F(NoteLinksTest, DeletingABeamedRestFlagsItsBeamForANewLayout)
{
    Build({"tracks 1 bars 1", "0 0: r/4 n62/4 n64/4 n65/4 r r"});
    Settle();
    CTrkBar& trkBar = TrkBar(0, 0);
    trkBar.MakeCurrent();
    ASSERT_TRUE(trkBar.AutoBeam(0, 0));
    CBeam* beam = Find<CBeam>(0, 0, CBeam::kKind);
    ASSERT_NE(beam, nullptr);
    // The beam starts at the rest, as a beam drawn over a rest does.
    CBarItem& rest = *Items(0, 0).at(0);
    ASSERT_TRUE(rest.IsRest());
    rest.As<CRawHead>().SetBeamed(true);
    beam->Rec().item.position = beam->Rec().primary.startPos = rest.GetPosition();
    beam->Rec().item.workFlags &= uint8_t(~kWorkRelayout);
    PointAt(0, 0);
    const TBytes before = Saved();

    SelectOnly(0, 0, rest);
    RunOnSelection([](CBarItem& item) { item.MarkDeleted(); });

    EXPECT_EQ(Items(0, 0).size(), 5u); // the rest is gone
    beam = Find<CBeam>(0, 0, CBeam::kKind);
    ASSERT_NE(beam, nullptr);
    EXPECT_NE(beam->Rec().item.workFlags & kWorkRelayout, 0);
    ASSERT_EQ(Doc().GetUndoCount(), 1);
    Doc().UndoLastTask();
    EXPECT_EQ(Saved(), before);
}

// Four beamed eighths: a slur and a triplet from the first to the third, a lyric under the
// first, a tie from the third to the fourth. Whichever note is nudged, everything stays on it.
TEST_F(NoteLinksTest, NudgedNoteCarriesItsSlurTupletBeamEntryTieAndLyric)
{
    struct Case
    {
        const char* name;
        int note;
        int steps; // distinct positions, right positive
    };
    const Case kCases[] = {
        {"first note right", 0, 1}, {"third note left", 2, -1}, {"fourth note left", 3, -1}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Build({"tracks 1 bars 1", "0 0: n60/4 n62/4 n64/4 n64/4 r r r"});
        Settle();
        CTrkBar& trkBar = TrkBar(0, 0);
        trkBar.MakeCurrent();
        ASSERT_TRUE(trkBar.AutoBeam(0, 0));
        ASSERT_NE(Find<CBeam>(0, 0, CBeam::kKind), nullptr);
        {
            std::vector<CBarItem*> notes = Items(0, 0);
            Tie(0, 0, *notes[2], 0, *notes[3], true);
        }
        {
            std::vector<CBarItem*> notes = Items(0, 0);
            Slur(0, 0, *notes[0], *notes[2]);
        }
        {
            std::vector<CBarItem*> notes = Items(0, 0);
            Lyric(0, 0, *notes[0]);
        }
        {
            std::vector<CBarItem*> notes = Items(0, 0);
            Triplet(0, 0, *notes[0], *notes[2]);
        }
        const int16_t old = Items(0, 0).at(std::size_t(c.note))->GetPosition();
        PointAt(0, 0);
        const TBytes before = Saved();

        SelectOnly(0, 0, *Items(0, 0).at(std::size_t(c.note)));
        RunOnSelection([&c](CBarItem& item) { item.Nudge(c.steps, 0); });

        const std::vector<CBarItem*> notes = Items(0, 0);
        const int16_t moved = notes.at(std::size_t(c.note))->GetPosition();
        EXPECT_EQ(moved > old, c.steps > 0);
        EXPECT_NE(moved, old);
        auto at = [&](int n) { return notes.at(std::size_t(n))->GetPosition(); };
        const CSlur* slur = Find<CSlur>(0, 0, CSlur::kKind);
        const CTuplet* tuplet = Find<CTuplet>(0, 0, CTuplet::kKind);
        const CBeam* beam = Find<CBeam>(0, 0, CBeam::kKind);
        const CTie* tie = Find<CTie>(0, 0, CTie::kKind);
        const CLyric* lyric = Find<CLyric>(0, 0, CLyric::kKind);
        ASSERT_TRUE(slur && tuplet && beam && tie && lyric);
        EXPECT_EQ(slur->Rec().curve.item.position, at(0));
        EXPECT_EQ(slur->Rec().curve.endPosition, at(2));
        EXPECT_EQ(tuplet->Rec().curve.item.position, at(0));
        EXPECT_EQ(tuplet->Rec().curve.endPosition, at(2));
        EXPECT_EQ(beam->Rec().item.position, at(0));
        EXPECT_EQ(beam->Rec().primary.startPos, at(0));
        EXPECT_EQ(beam->Rec().primary.endPos, at(3));
        EXPECT_EQ(tie->Rec().curve.item.position, at(2));
        EXPECT_EQ(tie->Rec().curve.endPosition, at(3));
        EXPECT_EQ(lyric->Rec().item.position, at(0));
        // The moved note keeps its links.
        const auto& head = notes.at(std::size_t(c.note))->As<CRawHead>();
        EXPECT_TRUE(head.IsBeamed());
        EXPECT_EQ(head.IsInTuplet(), c.note < 3);
        ASSERT_EQ(Doc().GetUndoCount(), 1);
        Doc().UndoLastTask();
        EXPECT_EQ(Saved(), before);
    }
}

// Transposing tied notes moves the tie's ends with their heads, so the tie is still found on
// them.
TEST_F(NoteLinksTest, TransposedTiedNotesTakeTheirTieAlong)
{
    Build({"tracks 1 bars 1", "0 0: n64 n64 r r"});
    Settle();
    {
        std::vector<CBarItem*> notes = Items(0, 0);
        Tie(0, 0, *notes[0], 0, *notes[1], true);
    }
    const int line = NoteAt(0, 0, 0).GetHead(0).line;
    PointAt(0, 0);
    const TBytes before = Saved();

    SelectBars(0, 0, 0, 0);
    RunOnSelection([](CBarItem& item) {
        if (item.IsNote())
            item.Nudge(0, 3); // three semitones up: E to G
    });

    CRawNote& first = NoteAt(0, 0, 0);
    CRawNote& second = NoteAt(0, 0, 1);
    EXPECT_EQ(first.GetHead(0).pitch, 67);
    EXPECT_EQ(first.GetHead(0).line, line + 2);
    const CTie* tie = Find<CTie>(0, 0, CTie::kKind);
    ASSERT_NE(tie, nullptr);
    EXPECT_EQ(tie->Rec().curve.startLine, first.GetHead(0).line);
    EXPECT_EQ(tie->Rec().curve.endLine, second.GetHead(0).line);
    TrkBar(0, 0).MakeCurrent();
    EXPECT_EQ(TrkBar(0, 0).FindTieFrom(first, 0), tie);
    EXPECT_NE(first.GetHead(0).ties & kHeadTieStart, 0);
    EXPECT_NE(second.GetHead(0).ties & kHeadTieEnd, 0);
    ASSERT_EQ(Doc().GetUndoCount(), 1);
    Doc().UndoLastTask();
    EXPECT_EQ(Saved(), before);
}

} // namespace
