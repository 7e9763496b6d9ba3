// Setup Track: the dialog edits the tracks live (Prev and Next, Alt for every track), Cancel puts
// every track back, OK brings the staves of every system into line, and undo restores the score.
#include "TaskFixture.h"

#include "editing/SetupTrackTask.h"
#include "model/InstrumentEntry.h"
#include "model/Line.h"
#include "model/Staff.h"
#include "model/Track.h"
#include "notation/DrawingContext.h"
#include "platform/KeyState.h"
#include "platform/gdi/RecordingDC.h"
#include "platform/gdi/ScreenDC.h"
#include "platform/ui/DialogAnswers.h"
#include "resources/CommandIds.h"
#include "shell/dialogs/TrackDlg.h"

#include <QAbstractButton>
#include <QLineEdit>

namespace {

class SetupTrackTest : public TaskFixture
{
protected:
    // The Alt key, the queued answers and the failure handler are global. An answer left in the
    // queue would be given to the next test's dialog.
    void TearDown() override
    {
        NoteKeyState(int(VK_MENU), false);
        ClearDialogAnswers();
        SetDialogAnswerFailureHandler({});
        TaskFixture::TearDown();
    }
    // Queues the answer before the command, because the dialog takes it while the command is still
    // running. Each pair is a control's id and the text to enter; ok false closes the dialog with
    // Cancel.
    void SetupTrack(std::vector<std::pair<int, std::string>> values, bool ok = true)
    {
        QueueDialogAnswer({CTrackDlg::kTemplateId, std::move(values), ok, "test"});
        Command(kCmdSetupTrack);
    }
    std::string Name(int t)
    {
        char buffer[64];
        // The name is copied into the returned string before the local buffer goes out of scope.
        return Score().GetTrack(int16_t(t))->GetName(buffer, true);
    }
    // The cast is not checked, so id must name a button. Qt ignores click() on a disabled button,
    // so such a click changes nothing.
    static void Click(CTrackDlg& dlg, int id)
    {
        static_cast<QAbstractButton*>(dlg.GetDlgItem(id))->click();
    }
};

TEST_F(SetupTrackTest, AltSetsAnOptionOnEveryTrackAndCancelPutsEveryTrackBack)
{
    Build({"tracks 3 bars 2", "0 0: n60"});
    // Sets the option on all three tracks first, so that clearing it through the dialog is a real
    // change on each of them.
    for (int16_t t = 0; t < 3; ++t)
        Score().GetTrack(t)->Rec().staffFlags |= kStaffFilledRests;
    const TBytes before = Saved();
    NoteKeyState(int(VK_MENU), true);
    SetupTrack({{13, "0"}, {3, "Flute"}}, false);
    // The dialog writes to the tracks while it is open, so Cancel must put back all three and not
    // just the one shown.
    EXPECT_EQ(Saved(), before);
    for (int16_t t = 0; t < 3; ++t)
        EXPECT_NE(Score().GetTrack(t)->Rec().staffFlags & kStaffFilledRests, 0) << t;

    // The same answer, this time with OK. Alt has to stay down until the command returns, as it is
    // read while the dialog is being answered.
    SetupTrack({{13, "0"}, {3, "Flute"}});
    NoteKeyState(int(VK_MENU), false);
    for (int16_t t = 0; t < 3; ++t)
        EXPECT_EQ(Score().GetTrack(t)->Rec().staffFlags & kStaffFilledRests, 0) << t;
    EXPECT_EQ(Name(0), "Flute");
    // Alt spreads the option to every track, but the name goes only to the track shown: track 1
    // stays unnamed.
    EXPECT_EQ(Name(1), "");
    Command(kCmdUndo);
    // The bytes date from before the cancelled dialog too, so one undo has to be enough to get
    // back to them.
    EXPECT_EQ(Saved(), before);
}

// With no page on screen (a script, the headless tool) the name is still measured, so the first
// system makes room for it left of the staves and their brackets.
TEST_F(SetupTrackTest, ALongNameGetsItsRoomLeftOfTheFirstSystemWithoutAWindow)
{
    Build({"tracks 2 bars 2"});
    Score().GetTrack(0)->Rec().trackFlags |= kTrackShowName;
    // The brace spans both tracks and takes up room left of the staves, so the name has to end
    // left of the brace and not merely left of the staves.
    Score().GetLine(0)->AddBracket(kBracketBrace, 0, 1, true);
    SetupTrack({{3, "Soprano Saxophone"}});
    CLine& first = *Score().GetLine(0);
    // The saver puts the current places back when the test ends, as MakeCurrent below changes
    // them. The scope provides a device to measure text with, and both rectangles are asked for
    // while it is open.
    CScoreContextSaver saver;
    CDrawingScope measuring(GetScreenDC());
    first.MakeCurrent();
    const RECT name = Score().GetTrack(0)->GetNameRect(true);
    const RECT brace = first.GetBracketRect(0, 0);
    // Guards the next check: a name measured as nearly empty would lie left of the brace without
    // any room having been made.
    ASSERT_GT(name.right - name.left, 50);
    EXPECT_LT(name.right, brace.left);
}

TEST_F(SetupTrackTest, PrevAndNextEditTrackAfterTrack)
{
    Build({"tracks 3 bars 1"});
    // One byte for each possible track, owned by the caller. The dialog marks tracks in it, so it
    // is declared before the dialog and outlives it.
    uint8_t kindChanged[CScore::kMaxTracks] = {};
    CTrackDlg dlg(Score(), 0, kindChanged);
    ASSERT_TRUE(dlg.Create(CTrackDlg::kTemplateId));
    // Control 32 steps back and 33 steps forward. Each is disabled where there is no track to go
    // to: 32 on the first track, 33 on the last.
    EXPECT_FALSE(dlg.GetDlgItem(32)->isEnabled());
    static_cast<QLineEdit*>(dlg.GetDlgItem(3))->setText("Oboe");
    // Leaving a track must store what was typed for it before the next track's values fill the
    // same controls; otherwise "Oboe" would be lost.
    Click(dlg, 33);
    EXPECT_EQ(dlg.GetTrackIndex(), 1);
    static_cast<QLineEdit*>(dlg.GetDlgItem(3))->setText("Horn");
    Click(dlg, 33);
    EXPECT_EQ(dlg.GetTrackIndex(), 2);
    EXPECT_FALSE(dlg.GetDlgItem(33)->isEnabled());
    // Back from track 2 to track 1, whose name field has to show the stored "Horn" again.
    Click(dlg, 32);
    EXPECT_EQ(static_cast<QLineEdit*>(dlg.GetDlgItem(3))->text().toStdString(), "Horn");
    Click(dlg, IDOK);
    EXPECT_EQ(Name(0), "Oboe");
    EXPECT_EQ(Name(1), "Horn");
    dlg.DestroyWindow();
}

// A percussion track's drum grid names its columns in the header band above the rows.
TEST_F(SetupTrackTest, TheDrumGridShowsItsColumnTitles)
{
    Build({"tracks 1 bars 1"});
    TInstrumentEntry drums;
    std::strcpy(drums.name, "Kit");
    drums.kind = kTrackPercussion;
    drums.clef = 11;
    // Applied before the dialog is created, so that it opens on a track that is already
    // percussion.
    CTrackDlg::ApplyInstrument(*Score().GetTrack(0), drums, false);
    uint8_t kindChanged[CScore::kMaxTracks] = {};
    CTrackDlg dlg(Score(), 0, kindChanged);
    ASSERT_TRUE(dlg.Create(CTrackDlg::kTemplateId));
    constexpr int16_t kDrumGrid = 30;
    const int rowsTop = dlg.GetItemRect(kDrumGrid).top() + 3 + 18; // frame, header band
    CRecordingDC dc(800, 800);
    // DrawPanel paints to the device opened here, so the pair must enclose it. The records are
    // read afterwards, and only text starting above the rows counts as a title.
    BeginDrawing(&dc);
    dlg.DrawPanel(kDrumGrid);
    EndDrawing();
    std::vector<std::string> titles;
    for (const TDrawRecord& r : dc.GetRecords())
        if (r.kind == TDrawRecord::kText && r.points[0].y < rowsTop)
            titles.push_back(r.text);
    // Compares the order as well as the words: the titles must be drawn in this sequence.
    EXPECT_EQ(titles, (std::vector<std::string>{"Pitch", "Name", "Head", "Pos", "Voice"}));
    dlg.DestroyWindow();
}

TEST_F(SetupTrackTest, ASizeOutsideItsRangeRefusesOk)
{
    Build({"tracks 1 bars 1"});
    // Remembered because the dialog edits live: a refused value must not stay behind in the track.
    const int16_t size = Score().GetTrack(0)->Rec().staffSize;
    for (const char* typed : {"24", "251"}) {
        SetupTrack({{16, typed}});
        ASSERT_FALSE(GetDialogAnswerResults().empty());
        // Refused means that OK did not close the dialog. The last result is the one for the
        // answer just queued, so each typed value is judged on its own.
        EXPECT_EQ(GetDialogAnswerResults().back().outcome, EDialogAnswerOutcome::kRefused) << typed;
        EXPECT_EQ(Score().GetTrack(0)->Rec().staffSize, size) << typed;
    }
    SetupTrack({{16, "80"}});
    EXPECT_EQ(Score().GetTrack(0)->Rec().staffSize, 80);
}

TEST_F(SetupTrackTest, StaffOptionsReachEverySystem)
{
    Build({"tracks 1 bars 24"});
    // Without a second system, the loop below could not tell the first system from the later ones.
    ASSERT_GT(Score().GetLineCount(), 1);
    // Barlines off; staff key signatures hidden after the first system.
    SetupTrack({{9, "0"}, {34, "1"}});
    for (int16_t l = 0; l < Score().GetLineCount(); ++l) {
        const CStaff& staff = *Score().GetLine(l)->GetStaff(0);
        EXPECT_EQ(staff.Rec().flagsA & kStaffABarlines, 0) << l;
        EXPECT_NE(staff.Rec().flagsB & kStaffBKeys, 0) << l;
        // Keys stay switched on in every system; only the start key is suppressed, and only from
        // the second system on. For l = 0 both sides are false, for l = 1 both are true.
        EXPECT_EQ((staff.Rec().flagsB & kStaffBNoStartKey) != 0, l > 0) << l;
    }
}

TEST_F(SetupTrackTest, AWrittenTranspositionMovesTheNotesOnlyWhileTransposedPartsAreShown)
{
    for (const bool transposed : {false, true}) {
        Build({"tracks 1 bars 2", "0 0: n60", "0 1: n64"});
        if (transposed)
            Score().ToggleTransposed();
        // Taken after the switch to transposed parts, so the undo is measured against the score as
        // this pass shows it.
        const TBytes before = Saved();
        SetupTrack({{22, "2"}});
        // The track takes the transposition in both passes. Only the written notes differ: with a
        // value of 2, 60 becomes 62 and 64 becomes 66 when transposed parts are shown, and they
        // stay put otherwise.
        EXPECT_EQ(Score().GetTrack(0)->GetTransposition(), 2) << transposed;
        // Shown transposed, the notes are written a whole step higher.
        EXPECT_EQ(PitchAt(0, 0, 0), transposed ? 62 : 60);
        EXPECT_EQ(PitchAt(0, 1, 0), transposed ? 66 : 64);
        Command(kCmdUndo);
        EXPECT_EQ(Saved(), before) << transposed;
    }
}

TEST_F(SetupTrackTest, InstrumentsSetTheKindLayout)
{
    Build({"tracks 1 bars 1"});
    CTrack& track = *Score().GetTrack(0);
    TInstrumentEntry drums;
    std::strcpy(drums.name, "Kit");
    drums.kind = kTrackPercussion;
    drums.clef = 11;
    // The third and fourth values come back below as the drum's pitch, 36, and its voice, 1.
    drums.drums[0] = TInstrumentDrumNote{-4, 2, 36, 1};
    EXPECT_TRUE(CTrackDlg::ApplyInstrument(track, drums, false));
    EXPECT_TRUE(track.IsPercussion());
    EXPECT_EQ(track.Rec().drumPitches[0], 36);
    EXPECT_EQ(track.Rec().drumVoices[0], 1);
    EXPECT_EQ(track.Rec().staffFlags & kStaffKeySignature, 0);
    EXPECT_NE(track.Rec().staffFlags & kStaffFlatBeams, 0);
    EXPECT_EQ(track.GetHighNote(), 127);

    TInstrumentEntry guitar;
    std::strcpy(guitar.name, "Guitar");
    // Only the name and the clef are set and the kind keeps its default, yet the track has to turn
    // from percussion into tablature.
    guitar.clef = 13;
    track.SetName("Mine");
    EXPECT_TRUE(CTrackDlg::ApplyInstrument(track, guitar, true));
    EXPECT_TRUE(track.IsTablature());
    EXPECT_EQ(Name(0), "Mine"); // Shift keeps a name the track has
    // 2016 is 2048 - 32, which sets six neighbouring bits of the mask, 5 to 10.
    EXPECT_EQ(track.Rec().lineMask, 2016);
    EXPECT_EQ(track.Rec().staffSize, 125);
    EXPECT_EQ(track.Rec().staffFlags & (kStaffKeySignature | kStaffTimeSignature), 0);
}

TEST_F(SetupTrackTest, AChangedKindAtOkGivesTheKindsClefAndTheStavesFollow)
{
    Build({"tracks 2 bars 8"});
    uint8_t kindChanged[CScore::kMaxTracks] = {};
    CTrackDlg dlg(Score(), 1, kindChanged);
    ASSERT_TRUE(dlg.Create(CTrackDlg::kTemplateId));
    TInstrumentEntry guitar;
    guitar.clef = 13;
    // Changes the track behind the open dialog, which does not learn of it until the track is
    // shown anew. That is why the test steps away to track 0 and back before it looks at
    // kindChanged.
    CTrackDlg::ApplyInstrument(*Score().GetTrack(1), guitar, false);
    Click(dlg, 32);
    Click(dlg, 33); // back to the tablature track: its kind layout marks it
    EXPECT_EQ(kindChanged[1], 1);
    Click(dlg, IDOK);
    // Read after OK, when the clef must be the one that belongs to the new kind.
    EXPECT_EQ(Score().GetTrack(1)->GetClef(), 13);
    dlg.DestroyWindow();
}

} // namespace
