// Grace notes (1020, 35709): heads moved into a grace note before their note, the time it takes,
// Hold Timing, and grace notes made in two bars.
#include "editing/notes/NoteTaskFixture.h"

#include "model/HoldTiming.h"

namespace {

class GraceTaskTest : public NoteTaskFixture
{
protected:
    void TearDown() override
    {
        // Hold Timing is a global, so it is switched off here for the tests that expect grace
        // notes to steal time.
        gHoldTiming = 0;
        NoteTaskFixture::TearDown();
    }
    std::vector<CRawNote*> Graces(int t, int b)
    {
        // The pointers lead into the bar's own items, so the tests gather them after the command
        // and read them before the next edit.
        std::vector<CRawNote*> found;
        for (CBarItem* item : Items(t, b))
            if (item->IsNote() && item->As<CRawNote>().IsGrace())
                found.push_back(&item->As<CRawNote>());
        return found;
    }
};

TEST_F(GraceTaskTest, TopHeadOfAChordBecomesAGraceNoteBeforeIt)
{
    Build({"tracks 1 bars 1", "0 0: n60 n62 n64 n65"});
    Settle();
    AddHeads(0, 0, 67);
    CRawNote& chord = NoteAt(0, 0, 1);
    ASSERT_EQ(chord.GetHeadCount(), 2);
    // The index of the head with pitch 67 is looked up because the chord may store its heads in
    // either order.
    const int top = chord.GetHead(0).pitch == 67 ? 0 : 1;
    const TBytes original = Saved();
    Selection().DeselectAll();
    // Only that one head is selected, which makes the command split the chord; kAllHeads would
    // turn the whole note into a grace note.
    Selection().SelectItem(&chord, int16_t(top), &TrkBar(0, 0), false);
    Command(1020);
    const std::vector<CRawNote*> graces = Graces(0, 0);
    ASSERT_EQ(graces.size(), 1u);
    const CRawNote& grace = *graces[0];
    ASSERT_EQ(grace.GetHeadCount(), 1);
    EXPECT_EQ(grace.GetHead(0).pitch, 67);
    EXPECT_FALSE(CRawNote::IsHeadSelected(grace.GetHead(0)));
    EXPECT_EQ(grace.Header().sizePercent, 60);
    // The grace note plays before the chord by the time it steals: its own length, at most half
    // the chord's (a quarter: 240).
    EXPECT_EQ(grace.GetTime() + grace.GetHead(0).startOffset, 480 - 240);
    // The chord keeps the other head.
    const std::vector<CBarItem*> items = Items(0, 0);
    // Searches for the note at 480 that is not a grace note, so that the new grace note cannot be
    // taken for the chord by mistake.
    const auto kept = std::find_if(items.begin(), items.end(), [](CBarItem* item) {
        return item->IsNote() && !item->As<CRawNote>().IsGrace() && item->GetTime() == 480;
    });
    ASSERT_NE(kept, items.end());
    EXPECT_EQ((*kept)->As<CRawNote>().GetHeadCount(), 1);
    // Besides sounding earlier, the grace note must stand to the left of the chord on the page.
    EXPECT_LT(grace.GetPosition(), (*kept)->GetPosition());
    EXPECT_EQ((*kept)->As<CRawNote>().GetHead(0).pitch, 62);
    Command(kCmdUndo);
    EXPECT_EQ(Saved(), original);
}

TEST_F(GraceTaskTest, WithHoldTimingAWholeNoteGivesItsTimeToTheNotesAfterIt)
{
    gHoldTiming = 1;
    Build({"tracks 1 bars 1", "0 0: n60 n62 n64 n65"});
    Settle();
    Selection().DeselectAll();
    Selection().SelectItem(Items(0, 0).at(1), kAllHeads, &TrkBar(0, 0), false);
    // All heads are selected, so no ordinary note is left at 480 and its quarter of time becomes
    // free.
    Command(35709);
    const std::vector<CRawNote*> graces = Graces(0, 0);
    ASSERT_EQ(graces.size(), 1u);
    EXPECT_EQ(graces[0]->GetHead(0).pitch, 62);
    EXPECT_EQ(graces[0]->GetHead(0).startOffset, 0);
    // The note is gone; the later notes still sound when they did.
    std::vector<int> heard;
    for (CBarItem* item : Items(0, 0))
        if (item->IsNote() && !item->As<CRawNote>().IsGrace())
            heard.push_back(item->GetTime() + item->As<CRawNote>().GetHead(0).startOffset);
    // Time and start offset are added because the item's time may move to fill the gap; the sum is
    // what must stay at 960 and 1440. The 480 of the removed note is missing from the list.
    EXPECT_EQ(heard, (std::vector<int>{0, 960, 1440}));
}

TEST_F(GraceTaskTest, EachBarGetsOnlyItsOwnGraceNotes)
{
    Build({"tracks 1 bars 2", "0 0: n60 n62 n64 n65", "0 1: n67 n69 n71 n72"});
    Settle();
    AddHeads(0, 0, 79);
    AddHeads(0, 1, 79);
    Selection().DeselectAll();
    for (int b = 0; b < 2; ++b) {
        CRawNote& note = NoteAt(0, b, 2);
        const int top = note.GetHead(0).pitch == 79 ? 0 : 1;
        // The flag is false for bar 0, which starts a new selection, and true for bar 1, which
        // adds to it, so one command gets a head from each bar.
        Selection().SelectItem(&note, int16_t(top), &TrkBar(0, b), b > 0);
    }
    Command(1020);
    for (int b = 0; b < 2; ++b) {
        SCOPED_TRACE(b);
        const std::vector<CRawNote*> graces = Graces(0, b);
        // If heads gathered for bar 0 were carried over into bar 1, the second bar would show an
        // extra grace note or an extra head.
        ASSERT_EQ(graces.size(), 1u);
        EXPECT_EQ(graces[0]->GetHeadCount(), 1);
    }
}

} // namespace
