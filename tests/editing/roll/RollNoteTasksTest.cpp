// The piano roll's note edits as undoable tasks: a drawn note put into its bar (bars appended
// when it lies past the end), one dragged head given a new start, length and pitch, and the
// selected heads moved together; each checked on a small score, then undone to the same bytes.
#include "editing/TaskFixture.h"

#include "editing/roll/RollAddNoteTask.h"
#include "editing/roll/RollModifyNoteTask.h"
#include "editing/roll/RollMoveNotesTask.h"

namespace {

class RollNoteTasksTest : public TaskFixture
{
protected:
    static TNoteSpec Spec(int time, int length, int pitch, int velocity = 90)
    {
        TNoteSpec spec;
        spec.time = time;
        spec.length = length;
        spec.pitch = uint8_t(pitch);
        spec.velocity = uint8_t(velocity);
        return spec;
    }
    // The live notes and performed notes of a track-bar in run order.
    std::vector<CBarItem*> Notes(int t, int b)
    {
        std::vector<CBarItem*> found;
        for (CBarItem* item = Score().GetTrkBar(int16_t(t), int16_t(b))->GetItems();
             item && !item->IsEnd(); item = item->GetNext())
            if (!item->IsDeleted() && item->IsNoteOrRawNote())
                found.push_back(item);
        return found;
    }
    CRawNote& NoteAt(int t, int b, int n) { return Notes(t, b).at(std::size_t(n))->As<CRawNote>(); }
    // Runs the task; true when it went on the undo list.
    bool RunRoll(CScoreTask* task)
    {
        const int before = Doc().GetUndoCount();
        Run(task);
        return Doc().GetUndoCount() == before + 1;
    }
    void SelectHead(int t, int b, int n, int head)
    {
        Selection().SelectItem(Items(t, b).at(std::size_t(n)), int16_t(head),
                               Score().GetTrkBar(int16_t(t), int16_t(b)), false);
    }
};

TEST_F(RollNoteTasksTest, ADrawnNoteGoesIntoItsBarAsAPerformedNote)
{
    Build({"tracks 2 bars 3", "1 1: n60"});
    Doc().GetCursor().releaseVelocity = 70;
    const TBytes before = Saved();
    ASSERT_TRUE(RunRoll(CRollAddNoteTask::Create(Doc(), 1, Spec(1920 + 700, 300, 67))));
    EXPECT_EQ(Doc().GetUndoTask()->GetNameId(), 6620);
    ASSERT_EQ(Notes(1, 1).size(), 2u);
    CRawNote* added = nullptr;
    for (CBarItem* item : Notes(1, 1))
        if (item->Header().kind == CRawNote::kKind)
            added = &item->As<CRawNote>();
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->GetStartTime(0), 700);
    const THeadRec head = added->GetHead(0);
    EXPECT_EQ(head.pitch, 67);
    EXPECT_EQ(head.velocity, 90);
    EXPECT_EQ(head.performance, 70);
    EXPECT_EQ(head.duration, 300);
    EXPECT_EQ(Score().GetBarCount(), 3);
    Command(kCmdUndo);
    EXPECT_EQ(Saved(), before) << Difference(before, Saved());
}

TEST_F(RollNoteTasksTest, ANotePastTheEndAppendsBarsInOneUndoStep)
{
    Build({"tracks 2 bars 2", "0 0: n60", "1 1: n48"});
    const TBytes before = Saved();
    // Bars of 1920 ticks: time 5 * 1920 + 10 lies in the sixth bar.
    ASSERT_TRUE(RunRoll(CRollAddNoteTask::Create(Doc(), 0, Spec(5 * 1920 + 10, 480, 72))));
    EXPECT_EQ(Score().GetBarCount(), 6);
    ASSERT_EQ(Notes(0, 5).size(), 1u);
    EXPECT_EQ(NoteAt(0, 5, 0).GetStartTime(0), 10);
    EXPECT_EQ(Score().GetTrkBar(1, 5)->GetBarIndex(), 5);
    EXPECT_EQ(Doc().GetUndoCount(), 1);
    Command(kCmdUndo);
    EXPECT_EQ(Score().GetBarCount(), 2);
    EXPECT_EQ(Saved(), before) << Difference(before, Saved());
}

TEST_F(RollNoteTasksTest, ANoteWithoutTrackOrLengthChangesNothing)
{
    Build({"tracks 1 bars 2"});
    const TBytes before = Saved();
    EXPECT_FALSE(RunRoll(CRollAddNoteTask::Create(Doc(), 3, Spec(0, 480, 60))));
    EXPECT_FALSE(RunRoll(CRollAddNoteTask::Create(Doc(), 0, Spec(0, 0, 60))));
    EXPECT_FALSE(RunRoll(CRollAddNoteTask::Create(Doc(), 0, Spec(-1, 480, 60))));
    EXPECT_EQ(Saved(), before);
}

TEST_F(RollNoteTasksTest, AModifiedHeadTakesTheNewStartLengthAndPitchInItsOwnItem)
{
    Build({"tracks 1 bars 3", "0 1: n60 n64+67"});
    const TBytes before = Saved();
    // The chord's upper head, selected like the lower one, goes 100 ticks later, 2 semitones
    // down and to 1000 ticks; the lower head keeps its pitch and its selection.
    SelectHead(0, 1, 1, 0);
    SelectHead(0, 1, 1, 1);
    CBarItem* chord = Items(0, 1).at(1);
    const int chordTime = chord->Rec().time;
    ASSERT_TRUE(RunRoll(CRollModifyNoteTask::Create(Doc(), 0, 1, chord, 1,
                                                    Spec(1920 + chordTime + 100, 1000, 65))));
    EXPECT_EQ(Doc().GetUndoTask()->GetNameId(), 35001);
    // The chord keeps its heads (in whatever order its layout puts them).
    CRawNote& note = NoteAt(0, 1, 1);
    ASSERT_EQ(note.GetHeadCount(), 2);
    const int moved = note.GetHead(0).pitch == 65 ? 0 : 1;
    const THeadRec upper = note.GetHead(moved);
    const THeadRec lower = note.GetHead(1 - moved);
    EXPECT_EQ(upper.pitch, 65);
    EXPECT_EQ(upper.startOffset, 100);
    EXPECT_EQ(upper.duration, 1000);
    EXPECT_FALSE(CRawNote::IsHeadSelected(upper));
    EXPECT_EQ(lower.pitch, 64);
    EXPECT_EQ(lower.startOffset, 0);
    EXPECT_TRUE(CRawNote::IsHeadSelected(lower));
    EXPECT_EQ(Items(0, 1).size(), 2u);
    Command(kCmdUndo);
    Selection().DeselectAll();
    EXPECT_EQ(Saved(), before) << Difference(before, Saved());
}

TEST_F(RollNoteTasksTest, AStartTooFarFromItsItemIsRefused)
{
    Build({"tracks 1 bars 30", "0 0: n60"});
    CBarItem* note = Items(0, 0).at(0);
    const TBytes before = Saved();
    // 32767 ticks after the item still fits; one more does not, nor anything before -32768.
    struct Case
    {
        int time;
        bool done;
    };
    const Case kCases[] = {{32768, false}, {-32769, false}, {32767, true}};
    for (const Case& c : kCases) {
        EXPECT_EQ(RunRoll(CRollModifyNoteTask::Create(Doc(), 0, 0, note, 0, Spec(c.time, 480, 60))),
                  c.done)
            << c.time;
    }
    EXPECT_EQ(note->As<CRawNote>().GetHead(0).startOffset, 32767);
    Command(kCmdUndo);
    EXPECT_EQ(Saved(), before);
}

TEST_F(RollNoteTasksTest, SelectedHeadsMoveTogetherAndUndoFromAnyBar)
{
    Build({"tracks 1 bars 4", "0 0: n60 n62", "0 2: n70+127"});
    SelectHead(0, 0, 1, 0);
    SelectHead(0, 2, 0, 0);
    SelectHead(0, 2, 0, 1);
    const TBytes before = Saved();
    // Three bars later and a semitone up: the note of bar 0 stays in bar 0 with a long offset;
    // pitch 127 cannot go up and keeps its pitch.
    ASSERT_TRUE(RunRoll(CRollMoveNotesTask::Create(Doc(), 0, 3 * 1920, 1)));
    EXPECT_EQ(NoteAt(0, 0, 0).GetHead(0).pitch, 60);
    EXPECT_EQ(NoteAt(0, 0, 0).GetHead(0).startOffset, 0);
    EXPECT_EQ(NoteAt(0, 0, 1).GetHead(0).pitch, 63);
    EXPECT_EQ(NoteAt(0, 0, 1).GetHead(0).startOffset, 3 * 1920);
    EXPECT_EQ(NoteAt(0, 2, 0).GetHead(0).pitch, 71);
    EXPECT_EQ(NoteAt(0, 2, 0).GetHead(1).pitch, 127);
    EXPECT_EQ(NoteAt(0, 2, 0).GetHead(1).startOffset, 3 * 1920);
    Command(kCmdUndo);
    EXPECT_EQ(Saved(), before) << Difference(before, Saved());
}

TEST_F(RollNoteTasksTest, AMoveThatWouldOverflowAnOffsetIsRefusedWhole)
{
    Build({"tracks 1 bars 2", "0 0: n60", "0 1: n62"});
    SelectHead(0, 0, 0, 0);
    SelectHead(0, 1, 0, 0);
    const TBytes before = Saved();
    EXPECT_FALSE(RunRoll(CRollMoveNotesTask::Create(Doc(), 0, 40000, 0)));
    EXPECT_FALSE(RunRoll(CRollMoveNotesTask::Create(Doc(), 0, 0, 0)));
    EXPECT_EQ(Saved(), before);
}

} // namespace
