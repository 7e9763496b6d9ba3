// Note values (1000-1008), Notes to Rest (4908), Notes to Tuplet (4909) and Add Dot (4004).
#include "editing/notes/NoteTaskFixture.h"

#include "editing/notes/DurationTask.h"
#include "model/KindRegistry.h"
#include "notation/Rest.h"
#include "notation/Tuplet.h"

namespace {

class DurationTaskTest : public NoteTaskFixture
{
protected:
    void Pick(int t, int b, int n)
    {
        // Clearing first means the command sees just this note, whatever an earlier step left
        // selected.
        Selection().DeselectAll();
        Selection().SelectItem(Items(t, b).at(std::size_t(n)), kAllHeads, &TrkBar(t, b), false);
    }
};

TEST_F(DurationTaskTest, PlayedTicksFollowValueDotsAndRatio)
{
    struct TCase
    {
        int index, dots, ratio, ticks;
    };
    // Index 0 lasts 3840 ticks and each further index halves it, so 3 gives 480 and 8 gives 15.
    // Dots add half, then a quarter: 480 + 240 + 120 = 840. The ratio holds 3 in its high byte and
    // 2 in its low byte, so an eighth plays 240 * 2 / 3 = 160. Index -1 shows that the result does
    // not fall below 1.
    const TCase cases[] = {
        {3, 0, 0, 480}, {3, 1, 0, 720},      {3, 2, 0, 840},     {0, 0, 0, 3840},
        {8, 0, 0, 15},  {4, 0, 0x0302, 160}, {-1, 0, 0x0302, 1},
    };
    Build({"tracks 1 bars 1"});
    for (const TCase& c : cases) {
        CDurationTask task;
        task.SetDuration(c.index, c.dots, c.ratio);
        EXPECT_EQ(task.GetPlayedTicks(), c.ticks) << c.index << " " << c.dots << " " << c.ratio;
    }
}

TEST_F(DurationTaskTest, QuarterOnADottedTripletEighthClearsDotsAndRatio)
{
    Build({"tracks 1 bars 2", "0 0: n60/4 n62/4 n64/4 n65/4"});
    Settle();
    for (int n = 0; n < 2; ++n) {
        CRawNote& note = NoteAt(0, 0, n);
        note.SetDots(1);
        // Three in the time of two, on top of the dot, so the command has both a dot and a ratio
        // to clear.
        note.Rec().head.tupletDivisor = 3;
        note.Rec().head.tupletMultiplier = 2;
    }
    // The second note keeps its played timing.
    NoteAt(0, 0, 1).Rec().notation |= kNotationPerformed;
    // Taken after the note is marked as performed, since this is the length the command must leave
    // alone.
    const int keptDuration = HeadAt(0, 0, 1).duration;
    const TBytes original = Saved();
    Selection().DeselectAll();
    Selection().SelectItem(Items(0, 0).at(0), kAllHeads, &TrkBar(0, 0), false);
    // The last argument, true, adds to the selection; false would replace the first note.
    Selection().SelectItem(Items(0, 0).at(1), kAllHeads, &TrkBar(0, 0), true);
    // The note value commands are 1000 plus the value index, so 1003 is the quarter and 1004 the
    // eighth.
    Command(1003);
    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE(n);
        const CRawNote& note = NoteAt(0, 0, n);
        EXPECT_EQ(note.GetValueCode(), kValueQuarter);
        EXPECT_EQ(note.GetDots(), 0);
        EXPECT_EQ(note.Rec().head.tupletDivisor, 0);
        EXPECT_EQ(note.Rec().head.tupletMultiplier, 0);
    }
    // The first note takes the new value's sounding length, 80 percent of the 480 ticks; the
    // performed one changes its look only.
    EXPECT_EQ(HeadAt(0, 0, 0).duration, 384);
    EXPECT_EQ(HeadAt(0, 0, 1).duration, keptDuration);
    Command(kCmdUndo);
    EXPECT_EQ(Saved(), original);
}

TEST_F(DurationTaskTest, NoteValueTurnsAPerformedChordIntoANote)
{
    Build({"tracks 1 bars 1", "0 0: n60 n62"});
    Settle();
    // Rebuilds the first item as a plain CRawNote where it stands, so the bar holds one performed
    // chord beside one normal note.
    ConstructItemOfKind(CRawNote::kKind, Items(0, 0).at(0));
    CBarItem* raw = nullptr;
    // The walk goes through the bar's own list up to its end item and picks the chord by its kind,
    // not by its index.
    for (CBarItem* item = TrkBar(0, 0).GetItems(); item && !item->IsEnd(); item = item->GetNext())
        if (item->IsRawNote())
            raw = item;
    ASSERT_NE(raw, nullptr);
    Selection().DeselectAll();
    Selection().SelectItem(raw, kAllHeads, &TrkBar(0, 0), false);
    Command(1004);
    // The converted item takes the place of the raw one: none of the old kind is left, and both
    // notes are now CNote.
    EXPECT_EQ(Count(0, 0, CRawNote::kKind), 0);
    ASSERT_EQ(Count(0, 0, CNote::kKind), 2);
    EXPECT_EQ(NoteAt(0, 0, 0).GetValueCode(), kValueEighth);
    // 80 percent of an eighth's 240 ticks, as with the quarter in the test above.
    EXPECT_EQ(HeadAt(0, 0, 0).duration, 192);
}

TEST_F(DurationTaskTest, NotesToTupletSetsTheRatioWithoutATupletItem)
{
    Build({"tracks 1 bars 1", "0 0: n60/4 r/4 n64/4"});
    Settle();
    NoteAt(0, 0, 0).SetDots(1);
    // Both the note and the rest get a dot, so the different treatment of the two shows in the
    // result.
    Items(0, 0).at(1)->As<CRest>().SetDots(1);
    SelectBars(0, 0, 0, 0);
    Command(4909);
    for (CBarItem* item : Items(0, 0)) {
        const auto& head = item->As<CRawHead>();
        EXPECT_EQ(head.Rec().tupletDivisor, 3);
        EXPECT_EQ(head.Rec().tupletMultiplier, 2);
    }
    // A note keeps its dots, a rest loses them.
    EXPECT_EQ(Items(0, 0).at(0)->As<CRawHead>().GetDots(), 1);
    EXPECT_EQ(Items(0, 0).at(1)->As<CRawHead>().GetDots(), 0);
    // The ratio lives in the heads alone; no bracket item is put in the bar.
    EXPECT_EQ(Count(0, 0, CTuplet::kKind), 0);
}

TEST_F(DurationTaskTest, NotesToRestPlacesTheRestByItsValueAndTheHeadLine)
{
    struct TCase
    {
        int code;
        int line; // of the note's first head
        int restLine;
    };
    const TCase cases[] = {
        {kValueQuarter, 0, 0}, {kValueQuarter, 3, 8}, {kValueEighth, 4, 9},
        {5, -3, -1},           {7, -4, -11},          {8, 2, -4},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.code * 100 + c.line);
        const std::string line = "0 0: n60/" + std::to_string(c.code);
        Build({"tracks 1 bars 1", line.c_str()});
        Settle();
        THeadRec head = HeadAt(0, 0, 0);
        head.line = int8_t(c.line);
        NoteAt(0, 0, 0).SetHead(0, head);
        SelectBars(0, 0, 0, 0);
        Command(4908);
        ASSERT_TRUE(Items(0, 0).at(0)->IsRest());
        const CRest& rest = Items(0, 0).at(0)->As<CRest>();
        EXPECT_EQ(rest.Rec().line, c.restLine);
        EXPECT_EQ(rest.GetValueCode(), c.code);
        // The record must have the size of a rest, not that of the note it replaces, because the
        // items of a bar carry their own lengths.
        EXPECT_EQ(rest.Header().length, CRest::kLength);
    }
}

TEST_F(DurationTaskTest, NotesToRestDropsTheTieIntoTheNoteAndUndoBringsItBack)
{
    Build({"tracks 1 bars 2", "0 0: n60 n60 n60 n60", "0 1: n60 n62 n64 n65"});
    Settle();
    // The tie is stored in bar 0 while the note that becomes a rest is in bar 1, so the command
    // and its Undo must both cover a bar that holds nothing selected.
    Tie(0, 0, *Items(0, 0).at(3), 1, *Items(0, 1).at(0), true);
    ASSERT_EQ(Count(0, 0, CTie::kKind), 1);
    const TBytes original = Saved();
    Pick(0, 1, 0);
    Command(4908);
    EXPECT_TRUE(Items(0, 1).at(0)->IsRest());
    EXPECT_EQ(Count(0, 0, CTie::kKind), 0);
    Command(kCmdUndo);
    EXPECT_EQ(Count(0, 0, CTie::kKind), 1);
    EXPECT_EQ(Saved(), original);
}

TEST_F(DurationTaskTest, FourDotsGiveTheNoteBack)
{
    Build({"tracks 1 bars 1", "0 0: n60/4 n62/4"});
    Settle();
    const int before = HeadAt(0, 0, 0).duration;
    // The dots go round: one, two, three, then none. The note is picked afresh before each step.
    const int expected[] = {1, 2, 3, 0};
    for (int dots : expected) {
        Pick(0, 0, 0);
        Command(4004);
        EXPECT_EQ(NoteAt(0, 0, 0).GetDots(), dots);
        if (dots == 1) {
            EXPECT_EQ(HeadAt(0, 0, 0).duration, 360);
        }
    }
    // A dotted eighth was 240 + 120 = 360 on the way; once the dots are gone the length must be
    // the one the note started with.
    EXPECT_EQ(HeadAt(0, 0, 0).duration, before);
}

} // namespace
