// Display on Prev/Next Staff (35600, 35601) and Move to Prev/Next Track (35602, 35603).
#include "editing/notes/NoteTaskFixture.h"

#include "editing/notes/NewStaffTask.h"
#include "notation/Tie.h"

namespace {

// Checks two ways of sending notes to a neighbouring staff: showing a head there while it stays in
// its own track, and really moving it into the other track. The first changes only the head's
// staff offset; the second removes the head from one bar and adds it to the other. Both act on the
// selected heads, so the tests choose a whole note or one head of a chord before the command.
class MoveTaskTest : public NoteTaskFixture
{
protected:
    // Keeps only the notes, in bar order, so an index here differs from one for Items or PickNote,
    // which count rests too.
    std::vector<CBarItem*> NotesOf(int t, int b)
    {
        std::vector<CBarItem*> notes;
        for (CBarItem* item : Items(t, b))
            if (item->IsNote())
                notes.push_back(item);
        return notes;
    }
};

TEST_F(MoveTaskTest, DisplayOnNextStaffMovesOnlyTheChosenHead)
{
    Build({"tracks 2 bars 1", "0 0: n72 n74", "1 0: n48 n50"});
    Settle();
    AddHeads(0, 0, 79);
    CRawNote& chord = NoteAt(0, 0, 0);
    // The head's index is found by pitch, since the place AddHeads gives the new head is not
    // assumed.
    const int top = chord.GetHead(0).pitch == 79 ? 0 : 1;
    Selection().DeselectAll();
    Selection().SelectItem(&chord, int16_t(top), &TrkBar(0, 0), false);
    Command(35601);
    const CRawNote& after = NoteAt(0, 0, 0);
    // The heads are told apart by pitch again: 79 must read offset 1 and 72 must stay at 0.
    for (int h = 0; h < after.GetHeadCount(); ++h)
        EXPECT_EQ(CRawNote::GetStaffOffset(after.GetHead(h)), after.GetHead(h).pitch == 79 ? 1 : 0);
    // On the lowest track there is no next staff.
    PickNote(1, 0, 0);
    Command(35601);
    EXPECT_EQ(CRawNote::GetStaffOffset(HeadAt(1, 0, 0)), 0);
}

// A head is drawn at most two staves from its own, however many tracks lie beyond.
TEST_F(MoveTaskTest, AHeadStaysWithinTwoStavesOfItsOwn)
{
    Build({"tracks 6 bars 1", "0 0: n72", "5 0: n48"});
    Settle();
    // Four steps are twice the limit, and each note has five tracks on the side it moves towards,
    // so only the two-staff limit can stop it.
    for (int n = 0; n < 4; ++n) {
        PickNote(0, 0, 0);
        Command(CNewStaffTask::kNextStaff);
        PickNote(5, 0, 0);
        Command(CNewStaffTask::kPrevStaff);
    }
    EXPECT_EQ(CRawNote::GetStaffOffset(HeadAt(0, 0, 0)), 2);
    EXPECT_EQ(CRawNote::GetStaffOffset(HeadAt(5, 0, 0)), -2);
}

TEST_F(MoveTaskTest, AnUntiedNoteMovesWholeAndRestsFillTheGap)
{
    Build({"tracks 2 bars 1", "0 0: n72 n74 n76 n77", "1 0: r r r r"});
    Settle();
    const TBytes original = Saved();
    PickNote(0, 0, 1);
    Command(35603);
    std::vector<int> times;
    for (CBarItem* note : NotesOf(0, 0))
        times.push_back(note->GetTime());
    // Quarters start at 0, 480, 960 and 1440; the second one has left, and the others must keep
    // their times.
    EXPECT_EQ(times, (std::vector<int>{0, 960, 1440}));
    bool restAt480 = false;
    for (CBarItem* item : Items(0, 0))
        restAt480 = restAt480 || (item->IsRest() && item->GetTime() == 480);
    EXPECT_TRUE(restAt480);
    const std::vector<CBarItem*> moved = NotesOf(1, 0);
    // Track 1 held only rests, so its single note must be the one that moved, at its old time and
    // pitch.
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0]->GetTime(), 480);
    EXPECT_EQ(moved[0]->As<CRawNote>().GetHead(0).pitch, 74);
    Command(kCmdUndo);
    EXPECT_EQ(Saved(), original);
}

TEST_F(MoveTaskTest, TheTopHeadOfAChordMovesAlone)
{
    Build({"tracks 2 bars 1", "0 0: n72 n74", "1 0: n60 n62"});
    Settle();
    AddHeads(0, 0, 79);
    CRawNote& chord = NoteAt(0, 0, 0);
    const int top = chord.GetHead(0).pitch == 79 ? 0 : 1;
    Selection().DeselectAll();
    Selection().SelectItem(&chord, int16_t(top), &TrkBar(0, 0), false);
    Command(35603);
    ASSERT_EQ(NoteAt(0, 0, 0).GetHeadCount(), 1);
    EXPECT_EQ(NoteAt(0, 0, 0).GetHead(0).pitch, 72);
    // It joins the note already at that time in the next track.
    std::vector<int> pitches;
    // The vector is a temporary, but it holds pointers to the score's items, so the reference
    // outlives it.
    const CRawNote& joined = NotesOf(1, 0).at(0)->As<CRawNote>();
    for (int h = 0; h < joined.GetHeadCount(); ++h)
        pitches.push_back(joined.GetHead(h).pitch);
    // Sorted because only the set of pitches matters, not the order of heads in the chord.
    std::sort(pitches.begin(), pitches.end());
    EXPECT_EQ(pitches, (std::vector<int>{60, 79}));
}

TEST_F(MoveTaskTest, NothingMovesAboveTheFirstTrack)
{
    Build({"tracks 2 bars 1", "0 0: n72 n74", "1 0: n60 n62"});
    Settle();
    PickNote(0, 0, 0);
    Command(35602);
    EXPECT_EQ(PitchAt(0, 0, 0), 72);
    // Even though nothing moves, the command still ends with the note deselected.
    EXPECT_FALSE(Items(0, 0).at(0)->Rec().flags & kItemSelected);
}

} // namespace
