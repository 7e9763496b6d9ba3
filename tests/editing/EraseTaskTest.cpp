// The eraser's tasks as the page pane routes them: the hit left in gHitItem, gHitPart,
// gHitPartCode and gHitBar, the cursor on the hit bar and track, then the command.
#include "TaskFixture.h"

#include "editing/clip/EraseTask.h"
#include "model/BarHost.h"
#include "model/ScoreContext.h"
#include "notation/NoteMark.h"
#include "resources/CommandIds.h"

namespace {

constexpr int16_t kEraseTestHeadHit = 903;
constexpr int16_t kEraseTestMarkHit = 906;

class EraseTaskTest : public TaskFixture
{
protected:
    // Sets up the state the erase commands start from, so it has to run before each Command call.
    // The bar index serves both the cursor and gHitBar, which keeps the two on the same bar.
    void Hit(CScoreItem* item, int16_t part, int16_t code, int bar, int track = 0)
    {
        Doc().SetCurrentTrack(int16_t(track));
        Doc().SetCurrentBar(bar, false);
        gHitItem = item;
        gHitPart = part;
        gHitPartCode = code;
        gHitBar = Score().GetBar(int16_t(bar));
    }
};

TEST_F(EraseTaskTest, ABarlineIsErasedOneStepAtATime)
{
    Build({"tracks 1 bars 3", "0 0: n60 n62 n64 n65"});
    CBar& bar = *Score().GetBar(0);
    // Bar 1 shares bar 0's line, so the right edge being hit is not the end of a line.
    ASSERT_EQ(Score().GetBar(1)->GetLineIndex(), bar.GetLineIndex());
    bar.SetStartBarline(kBarlineStartRepeat);
    bar.SetEndBarline(kBarlineFinal);
    const TBytes before = Saved();
    struct Step
    {
        int start;
        int end;
    };
    // Each row is the state after one more command. From start repeat and final, the first takes
    // the start repeat, the second turns final into standard and the third makes standard
    // invisible.
    const Step kSteps[] = {{kBarlineStandard, kBarlineFinal},
                           {kBarlineStandard, kBarlineStandard},
                           {kBarlineStandard, kBarlineInvisible}};
    for (const Step& step : kSteps) {
        Hit(&bar, 0, kBarPartRightEdge, 0);
        Command(kCmdDeleteMeasurePart);
        CBar& now = *Score().GetBar(0);
        EXPECT_EQ(now.GetStartBarline(), step.start);
        EXPECT_EQ(now.GetEndBarline(), step.end);
    }
    // Each command adds its own undo entry, so three undos lead back to the saved bytes.
    EXPECT_EQ(Doc().GetUndoCount(), 3);
    for (int n = 0; n < 3; ++n)
        Command(kCmdUndo);
    EXPECT_EQ(Saved(), before);
}

TEST_F(EraseTaskTest, ErasingAMarkKeepsTheNoteAndTheLastHeadTakesTheNote)
{
    Build({"tracks 1 bars 1", "0 0: n60 n62 n64 n65"});
    CTrkBar& store = *Score().GetTrkBar(0, 0);
    store.MakeCurrent();
    TNoteMark mark{};
    mark.Init(24);
    ASSERT_NE(Items(0, 0)[1]->As<CRawHead>().AddMark(mark), nullptr);
    // Taken with the mark already on the note, so the undos must bring back both note and mark.
    const TBytes before = Saved();
    Hit(Items(0, 0)[1], 0, kEraseTestMarkHit, 0);
    Command(kCmdEraseItem);
    ASSERT_EQ(Items(0, 0).size(), 4u);
    EXPECT_EQ(Items(0, 0)[1]->As<CRawHead>().GetMarkCount(), 0);
    Hit(Items(0, 0)[1], 0, kEraseTestHeadHit, 0);
    Command(kCmdEraseItem);
    EXPECT_EQ(Items(0, 0).size(), 3u);
    // Without the 62 at index 1, the pitches are 60, 64, 65, so index 1 now holds 64.
    EXPECT_EQ(PitchAt(0, 0, 1), 64);
    Command(kCmdUndo);
    Command(kCmdUndo);
    EXPECT_EQ(Difference(Saved(), before), "same");
}

} // namespace
