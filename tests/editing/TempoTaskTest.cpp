// Set Tempo: a mark placed in the cursor's bar or an existing one edited, the tempo kept within
// 10-500, the shown parts remembered for the next mark, and a stale hit never written through.
#include "TaskFixture.h"

#include "editing/AddTempoTask.h"
#include "model/ItemArray.h"
#include "model/ScoreContext.h"
#include "notation/Tempo.h"
#include "platform/ui/DialogAnswers.h"
#include "platform/ui/MouseState.h"
#include "resources/CommandIds.h"
#include "shell/dialogs/TempoDlg.h"

#include <QAbstractButton>

namespace {

// Runs the Set Tempo command against small built scores and checks the marks it leaves, the bar
// tempos and the undo. A test places the cursor, which gives the command its bar and time, then
// queues the dialog's answer and issues the command, then reads the marks back from the bar's item
// list. The hit item and the two show flags are globals that outlive a document, so they are put
// back after each test. The last two tests leave the command out and work on the dialog and its
// cell encoding directly.
class TempoTaskTest : public TaskFixture
{
protected:
    void TearDown() override
    {
        // Cleared before the base class destroys the document, since the hit may point at one of
        // its items. The show flags would otherwise preset the first new mark of the next test.
        gHitItem = nullptr;
        gTempoShowText = 0;
        gTempoShowMetronome = 0;
        ClearDialogAnswers();
        TaskFixture::TearDown();
    }
    void PlaceCursor(int track, int bar, int time)
    {
        TScorePos& cursor = Doc().GetCursor();
        cursor.trackIndex = int16_t(track);
        cursor.barIndex = int16_t(bar);
        cursor.time = time;
        // Scales a time in a 1920-long bar to 1024 steps, rounding down: 960 gives 512, 1600 gives
        // 853.
        cursor.position = int16_t(time * 1024 / 1920);
    }
    // Values pair a control id with its entry; control 4 takes the tempo. An empty list accepts
    // the dialog as it opened, and ok = false cancels it. The answer has to be queued before the
    // command runs.
    void SetTempo(std::vector<std::pair<int, std::string>> values, bool ok = true)
    {
        QueueDialogAnswer({CTempoDlg::kTemplateId, std::move(values), ok, "test"});
        Command(kCmdSetTempo);
    }
    // The kind is checked before the cast, and a bar without a list gives no marks. The pointers
    // belong to the current document, so fetch them again after Build.
    std::vector<CTempo*> Marks(int bar)
    {
        std::vector<CTempo*> marks;
        CItemArray* list = Score().GetBar(int16_t(bar))->GetItems();
        for (int16_t i = 0; list && i < list->GetCount(); ++i) {
            auto* item = static_cast<CBarItem*>(list->GetAt(i));
            if (!item->IsEnd() && !item->IsDeleted() && item->Header().kind == CTempo::kKind)
                marks.push_back(&item->As<CTempo>());
        }
        return marks;
    }
};

TEST_F(TempoTaskTest, ANewMarkInAnEmptyBarStandsAtTheStartWithTheBarsTempo)
{
    Build({"tracks 1 bars 3"});
    const int16_t barTempo = Score().GetBar(1)->Rec().tempo;
    // The cursor stands mid-bar, yet the mark is expected at 0 because no music comes before it.
    PlaceCursor(0, 1, 960);
    const TBytes before = Saved();
    SetTempo({});
    ASSERT_EQ(Marks(1).size(), 1u);
    EXPECT_EQ(Marks(1)[0]->Rec().item.time, 0);
    EXPECT_EQ(Marks(1)[0]->Rec().tempo, barTempo);
    Command(kCmdUndo);
    EXPECT_EQ(Saved(), before);
    // A new tempo reaches the following bars.
    SetTempo({{4, "84"}});
    EXPECT_EQ(Score().GetBar(2)->Rec().tempo, 84);
    Command(kCmdUndo);
    EXPECT_EQ(Saved(), before);
}

TEST_F(TempoTaskTest, TheMarkLandsWhereTheMusicBeforeTheCursorEnds)
{
    Build({"0 0: n60 n62/2 v1 n48/2"});
    Settle();
    // Voice 0 ends at 480 + 960 = 1440 and voice 1 at 960; the cursor is past both, so the later
    // end wins.
    PlaceCursor(0, 0, 1600);
    SetTempo({{4, "72"}});
    ASSERT_EQ(Marks(0).size(), 1u);
    EXPECT_EQ(Marks(0)[0]->Rec().item.time, 1440); // the half note from 480 ends last
    EXPECT_EQ(Marks(0)[0]->Rec().tempo, 72);
}

TEST_F(TempoTaskTest, AMarkAtTheSameTimeIsEditedInsteadOfAdded)
{
    Build({"tracks 1 bars 2"});
    PlaceCursor(0, 0, 0);
    SetTempo({{4, "100"}});
    SetTempo({{4, "132"}});
    ASSERT_EQ(Marks(0).size(), 1u);
    EXPECT_EQ(Marks(0)[0]->Rec().tempo, 132);
    EXPECT_EQ(Score().GetBar(1)->Rec().tempo, 132);
}

TEST_F(TempoTaskTest, TempoIsKeptWithinItsRange)
{
    struct Case
    {
        const char* typed;
        int16_t stored;
    };
    // Each limit is paired with the value just outside it.
    const Case kCases[] = {{"9", 10}, {"10", 10}, {"500", 500}, {"501", 500}};
    for (const Case& c : kCases) {
        Build({"tracks 1 bars 1"});
        PlaceCursor(0, 0, 0);
        SetTempo({{4, c.typed}});
        ASSERT_EQ(Marks(0).size(), 1u) << c.typed;
        EXPECT_EQ(Marks(0)[0]->Rec().tempo, c.stored) << c.typed;
    }
}

TEST_F(TempoTaskTest, ShownPartsArePresetForTheNextNewMark)
{
    Build({"tracks 1 bars 2"});
    PlaceCursor(0, 0, 0);
    // A new mark shows neither part at first; text on and marking on are remembered.
    SetTempo({{10, "1"}, {11, "Allegro"}, {5, "1"}});
    ASSERT_EQ(Marks(0).size(), 1u);
    EXPECT_TRUE(Marks(0)[0]->IsTextShown());
    EXPECT_TRUE(Marks(0)[0]->IsMarkShown());
    EXPECT_EQ(Marks(0)[0]->GetText(), "Allegro");
    PlaceCursor(0, 1, 0);
    // Nothing is entered here, so the shown parts can come only from what the previous command
    // remembered.
    SetTempo({});
    ASSERT_EQ(Marks(1).size(), 1u);
    EXPECT_TRUE(Marks(1)[0]->IsTextShown());
    EXPECT_TRUE(Marks(1)[0]->IsMarkShown());
}

TEST_F(TempoTaskTest, CancelLeavesTheScoreAlone)
{
    Build({"tracks 1 bars 2"});
    const TBytes before = Saved();
    SetTempo({{4, "200"}}, false);
    EXPECT_EQ(Saved(), before);
    // The undo count also catches a cancelled command that records an empty step.
    EXPECT_EQ(Doc().GetUndoCount(), 0);
}

TEST_F(TempoTaskTest, TheHitMarkIsEditedInItsOwnBarAndAStaleHitAddsANewMark)
{
    Build({"tracks 1 bars 3"});
    PlaceCursor(0, 2, 0);
    SetTempo({{4, "90"}});
    ASSERT_EQ(Marks(2).size(), 1u);
    // The cursor has moved to bar 0, the hit is the mark in bar 2: that mark changes.
    gHitItem = Marks(2)[0];
    PlaceCursor(0, 0, 0);
    SetTempo({{4, "60"}});
    EXPECT_EQ(Marks(0).size(), 0u);
    ASSERT_EQ(Marks(2).size(), 1u);
    EXPECT_EQ(Marks(2)[0]->Rec().tempo, 60);
    // A hit that no longer names a live mark (here a note record) is ignored.
    Build({"0 0: n60"});
    // Build has destroyed the document that held the earlier hit, so the hit must be set anew
    // before the next command.
    gHitItem = Items(0, 0)[0];
    PlaceCursor(0, 0, 480);
    SetTempo({{4, "70"}});
    ASSERT_EQ(Marks(0).size(), 1u);
    EXPECT_EQ(Marks(0)[0]->Rec().tempo, 70);
}

TEST_F(TempoTaskTest, ClicksInTheRowsChooseTheNotesAndTheDot)
{
    Build({"tracks 1 bars 1"});
    alignas(8) unsigned char memory[CTempo::kLength] = {};
    CTempo& mark = *CTempo::MakeDefault(memory, 100);
    CTempoDlg dlg(mark);
    ASSERT_TRUE(dlg.Create(CTempoDlg::kTemplateId));
    // The point lies 5 pixels inside the cell. The mouse source must be set before the click is
    // sent, as the dialog finds the cell from the mouse position, and is put back afterwards.
    auto clickCell = [&dlg](int16_t row, int cell) {
        const QRect rect = dlg.GetItemRect(row);
        const QPoint screen = dlg.ClientToScreen(
            QPoint(rect.left() + cell * CTempoDlg::kCellWidth + 5, rect.top() + 5));
        CMouseState::SetSource([screen] { return CMouseState::TSample{screen, true, false}; });
        dlg.SendCommand(unsigned(row), BN_CLICKED);
        CMouseState::SetSource({});
    };
    clickCell(3, 2);                   // a quarter
    clickCell(3, CTempoDlg::kDotCell); // dotted
    clickCell(9, 4);                   // = a sixteenth: note = note
    // Clicking in the second note's row is enough to switch the choice from control 7 to 8.
    EXPECT_TRUE(dlg.IsChecked(8));
    EXPECT_FALSE(dlg.IsChecked(7));
    static_cast<QAbstractButton*>(dlg.GetDlgItem(IDOK))->click();
    EXPECT_EQ(dlg.GetResult(), IDOK);
    // Stored values are the cell plus one: cell 2 gives 3, and cell 4 below gives 5.
    EXPECT_EQ(mark.GetBeatValue(), 3);
    EXPECT_TRUE(mark.IsDotted());
    EXPECT_TRUE(mark.ShowsSecondNote());
    EXPECT_EQ(mark.GetSecondValue(), 5);
    EXPECT_FALSE(mark.IsSecondDotted());
    // A dotted quarter at 100 is 150 quarters a minute.
    EXPECT_EQ(mark.GetQuarterTempo(), 150);
}

TEST(TempoDlgCells, BeatAndSecondNoteGoIntoBothFlagBytes)
{
    TTempoRec rec{};
    // The old values 7 and 5 in the high bits must be replaced, not merged: 0x70 | 0x30 would stay
    // 0x70. The shown and detached flags must survive.
    rec.mark = kTempoTextShown | kTempoMarkShown | 0x70;
    rec.modulation = kTempoDetached | 0x50;
    // A dotted quarter (cell 2) = an eighth (cell 3), note = note.
    CTempoDlg::StoreCells(rec, 2, true, 3, false, true);
    EXPECT_EQ(rec.mark, (3 << 4) | kTempoDotted | kTempoTextShown | kTempoMarkShown);
    EXPECT_EQ(rec.modulation, (4 << 4) | kTempoSecondNote | kTempoDetached);
    // The second call shows that flags are cleared too: the beat loses its dot and note = note
    // goes off, while the second note's value is still stored, cell 5 as 6.
    CTempoDlg::StoreCells(rec, 0, false, 5, true, false);
    EXPECT_EQ(rec.mark, (1 << 4) | kTempoTextShown | kTempoMarkShown);
    EXPECT_EQ(rec.modulation, (6 << 4) | kTempoSecondDotted | kTempoDetached);
}

} // namespace
