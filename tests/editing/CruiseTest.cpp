// The selection walk: which items and voices it visits, compaction, clamping and the flags.
#include "TaskFixture.h"

#include <vector>

namespace {

// Runs a logging task over selected bars and checks which items and voices the walk reaches and
// what it leaves in the score. Walk makes a CLoggingCruise, points it at a local TWalkLog, runs it
// through the fixture and returns the log. The log must therefore be set before the task runs, and
// the task must be done with it when Run returns. Tests set the selection, and where needed the
// cursor's voice fields, before they call Walk.
struct TWalkLog
{
    std::vector<std::pair<int, int>> visits; // voice, time of each item handled
    std::vector<int> endedVoices;
    int compacted = 0;
};

// Logs every visit; with markDeleted it deletes each item it handles.
class CLoggingCruise : public CCruise
{
public:
    void DoItem() override
    {
        CCruise::DoItem();
        log->visits.emplace_back(int(m_voice), int(m_item->As<CBarItem>().Rec().time));
        if (markDeleted) {
            // Announces the change before the flag is set; the undo test relies on the old record
            // being restored.
            m_document->PrepareChange(m_barIndex, m_trkBar);
            m_item->As<CBarItem>().Rec().flags |= kItemDeleted;
        }
    }
    void EndVoice() override { log->endedVoices.push_back(m_voice); }
    void EndBar() override
    {
        ++log->compacted;
        CCruise::EndBar();
    }
    TWalkLog* log = nullptr;
    bool markDeleted = false;
};

class CruiseTest : public TaskFixture
{
protected:
    TWalkLog Walk(bool deselect = true, bool markDeleted = false)
    {
        TWalkLog log;
        auto* task = MakeTask<CLoggingCruise>(0);
        task->log = &log;
        task->markDeleted = markDeleted;
        task->SetDeselectItems(deselect);
        Run(task);
        return log;
    }
};

TEST_F(CruiseTest, OnlyTheCurrentVoiceIsWalkedWhenNotAllVoicesAreShown)
{
    Build({"0 0: n60 v3 n62 v5 n64", "0 1: v3 n65"});
    SelectBars(0, 0, 0, 1);
    Doc().GetCursor().voice = 3;
    Doc().GetCursor().allVoices = 0;
    const TWalkLog log = Walk();
    ASSERT_EQ(log.visits.size(), 2u);
    // n62 follows one quarter note, hence 480; n65 opens bar 1, hence 0. The notes in voices 0 and
    // 5 are skipped.
    EXPECT_EQ(log.visits[0], std::make_pair(3, 480));
    EXPECT_EQ(log.visits[1], std::make_pair(3, 0));
    // Items of other voices keep their selection marks.
    EXPECT_NE(Items(0, 0)[0]->Rec().flags & kItemSelected, 0);
    EXPECT_EQ(Items(0, 0)[1]->Rec().flags & kItemSelected, 0);
}

TEST_F(CruiseTest, WithAllVoicesShownEveryVoiceMetInTheBarIsWalkedInOrder)
{
    Build({"0 0: v5 n60 n62"});
    SelectBars(0, 0, 0, 0);
    const TWalkLog log = Walk();
    // Voice 0 is ended although it has no item here, while the unused voices 1 to 4 are not.
    EXPECT_EQ(log.endedVoices, (std::vector<int>{0, 5}));
    EXPECT_EQ(log.visits.size(), 2u);
}

TEST_F(CruiseTest, ABarWithDeletedRecordsIsCompactedEvenWhenTheTaskDeletedNothing)
{
    Build({"0 0: n60 n62 n64", "0 1: n65"});
    Items(0, 0)[1]->Rec().flags |= kItemDeleted;
    SelectBars(0, 0, 0, 1);
    const TWalkLog log = Walk();
    // Bar 0 holds the record flagged by hand and is compacted; bar 1 has none and is left alone,
    // so the count is 1 and not 2.
    EXPECT_EQ(log.compacted, 1);
    EXPECT_EQ(Items(0, 0).size(), 2u);
}

TEST_F(CruiseTest, DeletedItemsGoAndComeBackWithUndo)
{
    Build({"0 0: n60 n62 n64"});
    const TBytes before = Saved();
    SelectBars(0, 0, 0, 0);
    Walk(true, true);
    EXPECT_TRUE(Items(0, 0).empty());
    Command(57643);
    EXPECT_EQ(Saved(), before);
}

TEST_F(CruiseTest, ASelectionPastTheScoreIsClampedAndAnEmptyOneWalksNothing)
{
    Build({"0 2: n60", "0 3: n62"});
    SelectBars(0, 0, 2, 3);
    // Widens the range far past the music; the walk must still visit just the two notes.
    Selection().Range().lastBar = 40;
    Selection().Range().lastTrack = 9;
    EXPECT_EQ(Walk().visits.size(), 2u);

    Selection().Clear();
    EXPECT_TRUE(Walk().visits.empty());
}

TEST_F(CruiseTest, KeepingTheSelectionLeavesMarksCountersAndRange)
{
    Build({"0 0: n60 n62", "0 1: n64"});
    SelectBars(0, 0, 0, 1);
    // A copy, not a reference, so it keeps the range from before the walk.
    const TSelectRange range = Selection().GetRange();
    const int items = Selection().GetItemCount();
    Walk(false);
    EXPECT_EQ(Selection().GetItemCount(), items);
    EXPECT_EQ(Selection().GetRange().lastBar, range.lastBar);
    for (CBarItem* item : Items(0, 0))
        EXPECT_NE(item->Rec().flags & kItemSelected, 0);
}

} // namespace
