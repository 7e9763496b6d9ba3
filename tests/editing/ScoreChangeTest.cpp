// Changes made outside a task (the track list, the piano roll, note entry) open a plain score
// task: it keeps the range or the whole score for undo, goes on the document's undo list, marks
// the document modified and keeps the undo copies of what changes while it is the current task.
#include "TaskFixture.h"

#include "model/Track.h"

namespace {

class ScoreChangeTest : public TaskFixture
{
protected:
    void SetUp() override
    {
        TaskFixture::SetUp();
        Build({"tracks 2 bars 3", "0 1: n60 n62", "1 1: n48", "1 2: n50"});
        Doc().MarkModified(false);
    }
    void Raise(int track, int bar)
    {
        auto& note = Items(track, bar).at(0)->As<CRawNote>();
        THeadRec head = note.GetHead(0);
        ++head.pitch;
        note.SetHead(0, head);
    }
};

TEST_F(ScoreChangeTest, AChangeOfARangeIsUndoneAndRedoneFromTheUndoList)
{
    const TBytes before = Saved();
    CScoreTask* task = Score().BeginChange(4322, 0, 1, 0, 1);
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->GetNameId(), 4322);
    EXPECT_EQ(Doc().GetUndoTask(), task);
    EXPECT_EQ(Doc().GetCurrentTask(), task);
    EXPECT_TRUE(Doc().IsModified());
    Raise(0, 1);
    // Outside the range: kept by the change's own undo copies, as every change asks for them.
    ASSERT_TRUE(Doc().PrepareChange(2, Score().GetTrkBar(1, 2)));
    Raise(1, 2);
    task->Redraw();
    const TBytes after = Saved();
    ASSERT_NE(after, before);

    Command(kCmdUndo);
    EXPECT_EQ(Saved(), before) << Difference(before, Saved());
    Command(kCmdRedo);
    EXPECT_EQ(Saved(), after);
}

TEST_F(ScoreChangeTest, AChangeOfTheWholeScoreKeepsTheTracks)
{
    const TBytes before = Saved();
    CScoreTask* task = Score().BeginChange(0, 1, -1, 1, 2);
    ASSERT_NE(task, nullptr);
    Score().GetTrack(1)->SetTransposition(3);
    ASSERT_NE(Saved(), before);
    Command(kCmdUndo);
    EXPECT_EQ(Saved(), before) << Difference(before, Saved());
    EXPECT_EQ(Doc().GetUndoIndex(), 0);
}

} // namespace
