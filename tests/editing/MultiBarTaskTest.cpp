// Multi-measure rests: empty bars combined from the cursor's bar, a count of 1 dissolving the
// rest, an edit changing only how the rest is drawn, and the count the dialog accepts.
#include "TaskFixture.h"

#include "editing/MultiBarTask.h"
#include "model/LiveItems.h"
#include "notation/MultiRest.h"
#include "platform/ui/DialogAnswers.h"
#include "editing/TrackTask.h"
#include "resources/CommandIds.h"
#include "shell/dialogs/AddTrackDlg.h"
#include "shell/dialogs/MultiBarDlg.h"

namespace {

// Drives the multi-measure rest commands through the task fixture, with queued answers standing in
// for the user at the dialog. A test builds a score, points the cursor at a bar, queues an answer
// and runs the command, then reads the outcome from two places: the span in the bar's record and
// the rest item in each track. Saved bytes compared before and after show that Undo, or a command
// with nothing to act on, leaves the score unchanged.
class MultiBarTaskTest : public TaskFixture
{
protected:
    void TearDown() override
    {
        ClearDialogAnswers();
        SetDialogAnswerFailureHandler({});
        TaskFixture::TearDown();
    }
    // The answer is queued before the command runs, since the dialog opens inside it. Only the
    // cursor's bar is set here; the track and hit object stay as the caller left them, which the
    // edit test relies on.
    void MultiRest(int bar, std::vector<std::pair<int, std::string>> values,
                   int command = CMultiBarTask::kCommand)
    {
        Doc().GetCursor().barIndex = int16_t(bar);
        QueueDialogAnswer({CMultiBarDlg::kTemplateId, std::move(values), true, "test"});
        Command(command);
    }
    int16_t Span(int bar) { return Score().GetBar(int16_t(bar))->Rec().multiRestSpan; }
    CMultiRest* Rest(int track, int bar)
    {
        CLiveItems items(*Score().GetTrkBar(int16_t(track), int16_t(bar)));
        while (CBarItem* item = items.Next())
            if (item->IsMultiRest())
                return &item->As<CMultiRest>();
        return nullptr;
    }
};

TEST_F(MultiBarTaskTest, EmptyBarsCombineAndACountOfOneDissolves)
{
    Build({"tracks 2 bars 12", "0 1: n60", "1 10: n48"});
    const TBytes before = Saved();
    MultiRest(2, {{3, "8"}});
    // Track 0 has a note in bar 1 and track 1 in bar 10, so bars 2 to 9 are empty in both and
    // eight bars just fit.
    EXPECT_EQ(Span(2), 8);
    ASSERT_NE(Rest(0, 2), nullptr);
    ASSERT_NE(Rest(1, 2), nullptr);
    EXPECT_EQ(Rest(0, 2)->Rec().inset, 240);
    Command(kCmdUndo);
    EXPECT_EQ(Saved(), before);
    Command(kCmdRedo);
    EXPECT_EQ(Span(2), 8);

    MultiRest(2, {{3, "1"}});
    EXPECT_EQ(Span(2), 0);
    EXPECT_EQ(Rest(0, 2), nullptr);
    // Bars 3 to 9 are the rest of the old span after its first bar; none may stay marked as
    // covered.
    for (int16_t b = 3; b < 10; ++b)
        EXPECT_EQ(Score().GetBar(b)->Rec().barFlags & kBarInMultiRest, 0) << b;
}

// Tracks inserted into combined bars (one staff or a piano pair, before or after the others)
// show the multi-measure rest there like the other staves; undo takes them away again.
TEST_F(MultiBarTaskTest, TracksInsertedIntoCombinedBarsShowTheRest)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<int, std::string>> answers;
        int current;
        std::vector<int> added;
    };
    const Case kCases[] = {
        {"one staff before", {}, 0, {0}},
        {"a piano pair after", {{4, "1"}, {9, "1"}}, 1, {2, 3}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        Build({"tracks 2 bars 6", "0 0: n60"});
        MultiRest(1, {{3, "4"}});
        ASSERT_EQ(Span(1), 4);
        // Taken after the bars are combined, so Undo must remove the new tracks yet keep the rest.
        const TBytes before = Saved();
        Doc().GetCursor().trackIndex = int16_t(c.current);
        QueueDialogAnswer({CAddTrackDlg::kTemplateId, c.answers, true, "test"});
        Command(kCmdInsertTrack);
        ASSERT_EQ(Score().GetTrackCount(), 2 + int(c.added.size()));
        for (int t = 0; t < Score().GetTrackCount(); ++t) {
            SCOPED_TRACE(t);
            ASSERT_NE(Rest(t, 1), nullptr);
            // Compares with a staff that was there before: track 1 when the new one went in at 0,
            // otherwise track 0.
            EXPECT_EQ(Rest(t, 1)->Rec().inset, Rest(c.added[0] == 0 ? 1 : 0, 1)->Rec().inset);
            EXPECT_EQ(Rest(t, 1)->CBarItem::Rec().flags & (kItemSelected | kItemNew), 0);
            // The item stands only in the first bar of the span.
            EXPECT_EQ(Rest(t, 2), nullptr);
        }
        Command(kCmdUndo);
        EXPECT_EQ(Saved(), before);
    }
}

TEST_F(MultiBarTaskTest, TheCountBoundsTheRestAmongMoreEmptyBars)
{
    Build({"tracks 1 bars 16"});
    MultiRest(2, {{3, "4"}});
    EXPECT_EQ(Span(2), 4);
    // Bar 6 is empty too, but the count of 4 ends the rest at bar 5.
    EXPECT_EQ(Span(6), 0);
}

TEST_F(MultiBarTaskTest, AnEditChangesOnlyHowTheRestIsDrawn)
{
    Build({"tracks 1 bars 12", "0 0: n60", "0 9: n60"});
    MultiRest(1, {{3, "8"}});
    ASSERT_EQ(Span(1), 8);
    Doc().GetCursor().trackIndex = 0;
    Doc().GetCursor().hitObject = Rest(0, 1);
    // The answer gives no count, so the span must stay 8.
    MultiRest(1, {{8, "1"}, {11, "1"}, {5, "1"}}, kCmdEditMultiRest);
    ASSERT_NE(Rest(0, 1), nullptr);
    EXPECT_TRUE(Rest(0, 1)->IsSlanted());
    EXPECT_TRUE(Rest(0, 1)->ShowsRange());
    EXPECT_EQ(Rest(0, 1)->GetStrokeStyle(), kMultiRestNoStrokes);
    EXPECT_EQ(Span(1), 8);
    // Anything else at the cursor is no rest to edit.
    const TBytes before = Saved();
    Doc().GetCursor().hitObject = nullptr;
    MultiRest(1, {{7, "1"}}, kCmdEditMultiRest);
    EXPECT_EQ(Saved(), before);
    ClearDialogAnswers();
}

TEST_F(MultiBarTaskTest, ACountOutsideItsRangeKeepsTheDialogOpen)
{
    Build({"tracks 1 bars 12"});
    MultiRest(0, {{3, "0"}});
    ASSERT_FALSE(GetDialogAnswerResults().empty());
    EXPECT_EQ(GetDialogAnswerResults().back().outcome, EDialogAnswerOutcome::kRefused);
    EXPECT_EQ(Span(0), 0);
}

TEST(MultiBarDlgText, TheRangeShowsTheFirstAndLastBarNumbers)
{
    TMultiRestRec rec{};
    EXPECT_EQ(CMultiBarDlg::NumberText(rec, 8, 11), "8");
    rec.style = kMultiRestShowRange;
    // Bar indices count from 0: index 11 is bar 12, and eight bars from there end at 12 + 8 - 1 =
    // 19.
    EXPECT_EQ(CMultiBarDlg::NumberText(rec, 8, 11), "12 - 19");
}

} // namespace
