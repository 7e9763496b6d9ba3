// Snapshots of a score task: copies on first touch, detached copies, bars past the end, and a
// task that changes the number of bars.
#include "TaskFixture.h"

#include "model/Bar.h"
#include "model/ScoreContext.h"
#include "editing/PageRect.h"
#include "model/TrkBar.h"

#include <cstring>
#include <functional>

namespace {

// A plain task that lets the test drive its snapshots and its change.
class CScriptTask : public CScoreTask
{
public:
    // An empty action is allowed and changes nothing, so tests that only call the save methods or
    // collect redraw rectangles pass nullptr.
    void Do() override
    {
        if (action)
            action(*this);
    }
    // Receives the task itself, so that a script can take its snapshots before it changes the
    // score.
    std::function<void(CScriptTask&)> action;
    using CScoreTask::SaveBar;
};

class ScoreTaskTest : public TaskFixture
{
protected:
    // Init ties the task to the document and makes it the current task. A test that does not hand
    // the task to Run has to delete it itself.
    CScriptTask* MakeScript(std::function<void(CScriptTask&)> action)
    {
        auto* task = new CScriptTask;
        task->Init(&Doc(), 0);
        task->action = std::move(action);
        return task;
    }
};

TEST_F(ScoreTaskTest, BarStoresAboveTheTracksAndPastTheBarsAreSavedWithoutCopying)
{
    Build({"tracks 2 bars 3", "0 0: n60"});
    CScriptTask* task = MakeScript(nullptr);
    // Every track's bar-store array, the empty ones above the track count included.
    EXPECT_TRUE(task->SaveTrackBarArrays(-5, 200));
    // With two tracks and three bars, only tracks 0 and 1 and bars 0 to 2 exist. Tracks 64, 40 and
    // -1 and bar 3 name nothing to copy, yet each call must report success; a false would count as
    // a failed snapshot.
    EXPECT_TRUE(task->SaveTrackBar(64, 0));
    EXPECT_TRUE(task->SaveTrackBar(40, 1));
    EXPECT_TRUE(task->SaveTrackBar(0, 3));
    EXPECT_TRUE(task->SaveTrackBar(-1, 0));
    EXPECT_TRUE(task->SaveTrackBar(1, 2));
    EXPECT_TRUE(task->IsSaved());
    delete task;
}

TEST_F(ScoreTaskTest, SaveLineOnTheLastSystemCopiesOnlyBarsThatExist)
{
    Build({"tracks 1 bars 4", "0 3: n60"});
    CScriptTask* task = MakeScript(nullptr);
    const int16_t last = int16_t(Score().GetLineCount() - 1);
    EXPECT_TRUE(task->SaveLine(last));
    EXPECT_TRUE(task->IsSaved());
    delete task;
}

TEST_F(ScoreTaskTest, SaveAllAloneDoesNotMakeBarContentsUndoable)
{
    Build({"0 1: n60"});
    Run(MakeScript([](CScriptTask& task) {
        // SaveAll leaves out what the bars contain, so the new pitch 70 outlives the undo below
        // although the task is on the undo list. A task that edits notes has to save their bar as
        // well.
        task.SaveAll();
        THeadRec head{};
        auto* note = task.GetDocument()->GetScore().GetTrkBar(0, 1)->GetItems();
        head = note->As<CRawNote>().GetHead(0);
        head.pitch = 70;
        note->As<CRawNote>().SetHead(0, head);
    }));
    ASSERT_EQ(Doc().GetUndoCount(), 1);
    Command(57643);
    EXPECT_EQ(PitchAt(0, 1, 0), 70);
}

TEST_F(ScoreTaskTest, UndoOfInsertedBarsRestoresTheCountAndTellsThePianoRoll)
{
    Build({"tracks 2 bars 2", "0 0: n60", "1 1: n62"});
    const TBytes before = Saved();
    Run(MakeScript([](CScriptTask& task) {
        // Both snapshots come before the first insertion: SaveAll alone does not cover bar
        // contents, and a new bar shifts the bars of both tracks. Undo has to bring back two bars
        // from four, byte for byte.
        task.SaveAll();
        task.SaveWholeTracks(0, 1);
        CScore& score = task.GetDocument()->GetScore();
        // A failed ASSERT leaves only this lambda; the test goes on after Run.
        ASSERT_NE(score.InsertBar(1), nullptr);
        ASSERT_NE(score.InsertBar(1), nullptr);
        score.PropagateAttributes();
    }));
    const TBytes after = Saved();
    ASSERT_EQ(Score().GetBarCount(), 4);
    // Emptied after the task has run, so that the piano roll message found below can only come
    // from the undo.
    m_shell.broadcasts.clear();
    Command(57643);
    EXPECT_EQ(Score().GetBarCount(), 2);
    EXPECT_TRUE(m_shell.Received(kWindowPianoRoll, 4319));
    EXPECT_EQ(Saved(), before);
    Command(57644);
    EXPECT_EQ(Score().GetBarCount(), 4);
    EXPECT_EQ(Saved(), after);
}

// Undo hands the arrays the score's current places lay in over to the task; once the task is
// freed those places must not be read: the current places are the score's own again.
TEST_F(ScoreTaskTest, AfterUndoTheCurrentPlacesLieInTheScoresOwnArrays)
{
    Build({"tracks 2 bars 2", "0 0: n60", "1 1: n62"});
    Run(MakeScript([](CScriptTask& task) {
        task.SaveAll();
        task.SaveWholeTracks(0, 1);
        CScore& score = task.GetDocument()->GetScore();
        ASSERT_NE(score.InsertBar(1), nullptr);
        score.PropagateAttributes();
        // Leaves the current place inside the arrays that the undo is about to take out of the
        // score.
        score.GetTrkBar(1, 1)->MakeCurrent();
    }));
    Command(57643);
    // Frees the task together with the arrays it took over. The checks below compare addresses, so
    // a current place still pointing into those arrays would show up as a difference.
    Doc().ClearUndoList();
    const TScorePos& cursor = Doc().GetCursor();
    EXPECT_EQ(gScoreContext.trkBar, Score().GetTrkBar(cursor.trackIndex, cursor.barIndex));
    EXPECT_EQ(gScoreContext.track, Score().GetTrack(cursor.trackIndex));
    EXPECT_EQ(gScoreContext.bar, Score().GetBar(cursor.barIndex));
}

TEST_F(ScoreTaskTest, ATaskEndsAsTheDocumentsCurrentTaskOnlyWhileItLives)
{
    Build({"0 0: n60"});
    auto* task = MakeScript(nullptr);
    EXPECT_EQ(Doc().GetCurrentTask(), task);
    // The destructor has to clear the document's current task, or the document would keep a
    // pointer to freed memory.
    delete task;
    EXPECT_EQ(Doc().GetCurrentTask(), nullptr);
}

TEST_F(ScoreTaskTest, RedrawRectanglesOfOnePageAreUnited)
{
    Build({"0 0: n60"});
    CScriptTask* task = MakeScript(nullptr);
    // The first two rectangles unite to left 10, top 5, right 40, bottom 20. The empty one must
    // add nothing, or left and top would become 0, and the one on page 1 gets an entry of its own,
    // which makes two.
    task->AddUpdateRect(RECT{10, 10, 20, 20}, 0);
    task->AddUpdateRect(RECT{30, 5, 40, 15}, 0);
    task->AddUpdateRect(RECT{0, 0, 0, 0}, 0);
    task->AddUpdateRect(RECT{1, 1, 2, 2}, 1);
    CStdArray& list = task->GetRedrawList();
    ASSERT_EQ(list.GetCount(), 2);
    TPageRect first;
    // The list belongs to the task, so the entry is copied out and checked before the task is
    // deleted.
    std::memcpy(&first, list.GetAt(0), sizeof first);
    EXPECT_EQ(first.page, 0);
    EXPECT_EQ(first.left, 10);
    EXPECT_EQ(first.top, 5);
    EXPECT_EQ(first.right, 40);
    EXPECT_EQ(first.bottom, 20);
    delete task;
}

} // namespace
