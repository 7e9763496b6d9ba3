// The task runner and the undo list: 32 levels, redo entries discarded by a new task, exact
// alternation between the two states, untouched bars, and a task that fails while it performs.
#include "TaskFixture.h"

namespace {

// A small task that raises the selected notes by one is run, undone and redone on this two-track
// score, which is built afresh for each test. Commands 57643 and 57644 are undo and redo. Pitches
// show which tasks are in force, saved copies of the score show that nothing else changed, and the
// list's count and index show what can still be undone or redone. Two variants of the task fail on
// purpose, one while it works and one while it saves its undo copy.
const std::initializer_list<const char*> kTwoTracks = {
    "tracks 2 bars 4", "0 0: n60 n62 n64 n65", "0 1: n67 r n69 r",
    "0 2: n72 n74",    "1 0: n48 n50",         "1 3: n55",
};

class UndoListTest : public TaskFixture
{
protected:
    void SetUp() override
    {
        TaskFixture::SetUp();
        Build(kTwoTracks);
    }
    // One raise task over bar `bar` of track 0.
    void RaiseBar(int bar)
    {
        // The task works on the selection and a run leaves that empty, so the bar has to be
        // selected again for each task.
        SelectBars(0, 0, bar, bar);
        Run(MakeTask());
    }
};

TEST_F(UndoListTest, ThirtyThreeTasksKeepThirtyTwoUndos)
{
    RaiseBar(0);
    const TBytes afterFirst = Saved();
    // These 32 runs and the one above make 33, taking the first note from 60 to 93. Undoing the 32
    // that are kept brings it down to 61, not 60.
    for (int n = 1; n < 33; ++n)
        RaiseBar(0);
    EXPECT_EQ(Doc().GetUndoCount(), 32);
    EXPECT_EQ(Doc().GetUndoIndex(), 32);
    int undos = 0;
    // The index counts the tasks still in force and drops with each undo, while the count also
    // includes the undone ones.
    while (Doc().GetUndoIndex() > 0) {
        Command(57643);
        ++undos;
    }
    EXPECT_EQ(undos, 32);
    // The oldest task fell off the list: its change stays.
    EXPECT_EQ(Saved(), afterFirst);
    EXPECT_EQ(PitchAt(0, 0, 0), 61);
}

TEST_F(UndoListTest, NewTaskAfterUndoDiscardsTheRedoEntries)
{
    RaiseBar(0);
    RaiseBar(1);
    RaiseBar(2);
    Command(57643);
    Command(57643);
    EXPECT_EQ(Doc().GetUndoIndex(), 1);
    EXPECT_EQ(Doc().GetUndoCount(), 3);
    // The two undone tasks are dropped before the new one is added: 3 - 2 + 1 = 2. The index then
    // equals the count, so nothing is left to redo.
    RaiseBar(3);
    EXPECT_EQ(Doc().GetUndoCount(), 2);
    EXPECT_EQ(Doc().GetUndoIndex(), 2);

    CMenu menu;
    menu.AppendCommand(57644, "&Redo\tCtrl+Shift+Z");
    CCmdUI request;
    request.m_nID = 57644;
    request.m_pMenu = &menu;
    // The handler works on the menu through the request. With nothing to redo it greys the item
    // and rewrites its text, keeping the shortcut after the tab.
    Doc().OnUpdateEdit(&request);
    EXPECT_EQ(menu.GetMenuState(0, MF_BYPOSITION) & MF_GRAYED, UINT(MF_GRAYED));
    EXPECT_EQ(menu.GetMenuText(0, MF_BYPOSITION), "&Redo \tCtrl+Shift+Z");
}

TEST_F(UndoListTest, UndoAndRedoAlternateBetweenExactlyTwoStates)
{
    const TBytes before = Saved();
    SelectBars(0, 1, 0, 1);
    Run(MakeTask());
    const TBytes after = Saved();
    // Had the task changed nothing, the rounds below would pass without proving anything.
    ASSERT_NE(before, after);
    EXPECT_TRUE(Doc().IsModified());
    for (int round = 0; round < 3; ++round) {
        Command(57643);
        EXPECT_EQ(Saved(), before) << "round " << round;
        Command(57644);
        EXPECT_EQ(Saved(), after) << "round " << round;
    }
    EXPECT_FALSE(Doc().GetUndoTask()->IsUndone());
}

TEST_F(UndoListTest, BarsTheTaskNeverTouchedKeepTheirCurrentContents)
{
    RaiseBar(0);
    // Bar 2 changes outside the task after it ran: undo and redo leave that change alone.
    CScoreTask* task = Doc().GetCurrentTask();
    // With no current task the edit belongs to none, so bar 2 does not become part of what the
    // first task gives back.
    Doc().SetCurrentTask(nullptr);
    auto& note = Items(0, 2)[0]->As<CRawNote>();
    THeadRec head = note.GetHead(0);
    head.pitch = 90;
    // `head` is a copy, so the new pitch reaches the note only here.
    note.SetHead(0, head);
    Doc().SetCurrentTask(task);

    Command(57643);
    EXPECT_EQ(PitchAt(0, 0, 0), 60);
    EXPECT_EQ(PitchAt(0, 2, 0), 90);
    Command(57644);
    EXPECT_EQ(PitchAt(0, 0, 0), 61);
    EXPECT_EQ(PitchAt(0, 2, 0), 90);
    EXPECT_EQ(PitchAt(1, 0, 0), 48);
}

TEST_F(UndoListTest, UndoBringsTheMusicBackWithoutTheSelection)
{
    SelectBars(0, 0, 0, 0);
    Run(MakeTask());
    EXPECT_EQ(Selection().GetItemCount(), 0);
    Command(57643);
    EXPECT_EQ(Selection().GetItemCount(), 0);
    // An empty selection is not enough: the restored items themselves must not carry the selected
    // flag either.
    for (CBarItem* item : Items(0, 0))
        EXPECT_EQ(item->Rec().flags & kItemSelected, 0);
    EXPECT_TRUE(m_shell.Received(kWindowPianoRoll, 4332));
}

// Raises the first selected note, then fails.
class CFailingTask : public CRaisePitchTask
{
public:
    void DoItem() override
    {
        // The first item goes through and the second fails, so one note is already raised and
        // there is a half-done change to take back.
        if (handled == 1)
            RaiseMemoryError();
        CRaisePitchTask::DoItem();
    }
};

TEST_F(UndoListTest, ATaskThatFailsIsUndoneSilentlyAndLeavesTheListAlone)
{
    // A task that succeeded goes first, so the list has an entry the failing one could wrongly
    // replace or remove.
    RaiseBar(1);
    CScoreTask* previous = Doc().GetUndoTask();
    SelectBars(0, 1, 0, 0);
    const TBytes before = Saved();
    ClearRecordedMessageBoxes();

    Run(MakeTask<CFailingTask>());

    EXPECT_EQ(gErrorCode, kErrOutOfMemory);
    EXPECT_EQ(Saved(), before);
    EXPECT_TRUE(GetRecordedMessageBoxes().empty());
    EXPECT_EQ(Doc().GetUndoCount(), 1);
    EXPECT_EQ(Doc().GetUndoTask(), previous);
    EXPECT_EQ(Doc().GetCurrentTask(), nullptr);
}

// A task whose undo copy cannot be had.
class CNoCopyTask : public CRaisePitchTask
{
public:
    bool SaveRange(int16_t, int16_t, int16_t, int16_t) override
    {
        // Nothing counts as saved and the result is false, which makes the runner ask the user
        // before it goes on.
        m_saved = 0;
        return false;
    }
};

TEST_F(UndoListTest, WithoutMemoryForTheCopyTheUserChoosesWhetherToGoOn)
{
    RaiseBar(2);
    CScoreTask* previous = Doc().GetUndoTask();
    SelectBars(0, 0, 0, 0);
    const TBytes before = Saved();

    Run(MakeTask<CNoCopyTask>(), {IDNO});
    EXPECT_EQ(gErrorCode, kErrCancelled);
    EXPECT_EQ(Saved(), before);
    ASSERT_EQ(GetRecordedMessageBoxes().size(), 1u);
    EXPECT_EQ(GetRecordedMessageBoxes()[0].text,
              "There is not enough memory to undo this operation. Do you wish to continue?");
    EXPECT_EQ(GetRecordedMessageBoxes()[0].caption, "Caution");

    SelectBars(0, 0, 0, 0);
    // After Yes the note is raised, 60 to 61, but the task does not join the list: the earlier
    // task remains the one to undo.
    Run(MakeTask<CNoCopyTask>(), {IDYES});
    EXPECT_EQ(Doc().GetCurrentTask(), nullptr);
    EXPECT_EQ(PitchAt(0, 0, 0), 61);
    EXPECT_EQ(Doc().GetUndoCount(), 1);
    EXPECT_EQ(Doc().GetUndoTask(), previous);
}

TEST_F(UndoListTest, ClearingTheListForgetsEveryTask)
{
    RaiseBar(0);
    RaiseBar(1);
    // One task is in force and one undone, so clearing has to forget both kinds. The redo below
    // then finds nothing, and bar 1 keeps its original 67.
    Command(57643);
    Doc().ClearUndoList();
    EXPECT_EQ(Doc().GetUndoCount(), 0);
    EXPECT_EQ(Doc().GetUndoIndex(), 0);
    Command(57644);
    EXPECT_EQ(PitchAt(0, 1, 0), 67);
}

} // namespace
