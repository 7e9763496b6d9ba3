// Insert Track and Delete Track: where the new tracks go, the staff limit, the channels and
// presets new tracks get, and undo giving the old score back.
#include "TaskFixture.h"

#include "editing/ToolState.h"
#include "editing/TrackTask.h"
#include "model/InstrumentEntry.h"
#include "model/InstrumentHost.h"
#include "model/Line.h"
#include "model/Staff.h"
#include "model/Track.h"
#include "platform/ui/DialogAnswers.h"
#include "resources/CommandIds.h"
#include "shell/dialogs/AddTrackDlg.h"

namespace {

// These tests send the insert and delete commands to the document as the program would and read
// the resulting score back. The current track comes from the document's cursor and the dialog's
// choices from a queued answer, so both must be set before the command goes out. Where a change
// must be undone or refused, the whole saved score is compared byte for byte with a copy taken
// earlier, which also catches damage to tracks the test does not look at.
class TrackTaskTest : public TaskFixture
{
protected:
    void TearDown() override
    {
        // Answers a test left in the queue are dropped here, or the next test's dialog could take
        // them.
        ClearDialogAnswers();
        TaskFixture::TearDown();
    }
    // Insert Track... with the dialog's answers.
    void InsertTrack(std::vector<std::pair<int, std::string>> values, int track = 0)
    {
        Doc().GetCursor().trackIndex = int16_t(track);
        // Each pair is a control's number and the value put into it, and `true` closes the dialog
        // with OK. Controls not named keep what the dialog itself sets.
        QueueDialogAnswer({CAddTrackDlg::kTemplateId, std::move(values), true, "test"});
        Command(kCmdInsertTrack);
    }
    std::string Name(int t)
    {
        // The returned string takes its own copy of the text, so the local buffer may go.
        char buffer[64];
        return Score().GetTrack(int16_t(t))->GetName(buffer, true);
    }
};

TEST_F(TrackTaskTest, NewTracksGoBeforeOrAfterTheCurrentTrack)
{
    Build({"tracks 2 bars 2", "0 0: n60", "1 1: n48"});
    Score().GetTrack(0)->SetName("First");
    Score().GetTrack(1)->SetName("Last");
    const TBytes before = Saved();
    // With no control answered the new track goes before the current one: "First" moves from 0 to
    // 1.
    InsertTrack({}, 0);
    ASSERT_EQ(Score().GetTrackCount(), 3);
    EXPECT_EQ(Name(1), "First");
    EXPECT_EQ(PitchAt(1, 0, 0), 60); // the music moved with its track
    // Control 9 set to "1" puts the new track after the current one. "Last" is at 2 since the
    // first insertion and stays there, and the empty track becomes 3.
    InsertTrack({{9, "1"}}, 2);
    ASSERT_EQ(Score().GetTrackCount(), 4);
    EXPECT_EQ(Name(2), "Last");
    EXPECT_EQ(PitchAt(2, 1, 0), 48);
    EXPECT_TRUE(Items(3, 1).empty());
    // Each insertion is its own undo step, so two are needed to get back to two tracks.
    Command(kCmdUndo);
    Command(kCmdUndo);
    EXPECT_EQ(Saved(), before);
    EXPECT_TRUE(m_shell.Received(kWindowTrackList, kCmdScoreChanged));
}

TEST_F(TrackTaskTest, TheToolBoxInsertTakesItsButtonsTypeAndThePointersSide)
{
    Build({"tracks 2 bars 1"});
    // The chosen tool button is global state, so it is put back after the command for the tests
    // that follow.
    const int16_t button = gToolButton;
    gToolButton = CTrackTask::kPercussion;
    // Above the middle of the current staff the new track goes after it.
    Doc().GetCursor().trackIndex = 0;
    Doc().GetCursor().staffOffset = -120;
    Command(kCmdInsertTrackRequest);
    gToolButton = button;
    ASSERT_EQ(Score().GetTrackCount(), 3);
    EXPECT_TRUE(Score().GetTrack(1)->IsPercussion());
    EXPECT_EQ(Doc().GetUndoCount(), 1);
}

TEST_F(TrackTaskTest, TheStaffLimitRefusesAPianoPairAtSixtyThreeTracks)
{
    Build({"tracks 63 bars 1"});
    const TBytes before = Saved();
    ClearRecordedMessageBoxes();
    // Control 4 asks for a piano, which takes two tracks: 63 + 2 = 65 is refused as a whole, not
    // cut down to one staff. The single track below still fits, as 63 + 1 = 64.
    InsertTrack({{4, "1"}});
    EXPECT_EQ(Score().GetTrackCount(), 63);
    ASSERT_EQ(GetRecordedMessageBoxes().size(), 1u);
    EXPECT_NE(GetRecordedMessageBoxes()[0].text.find("limit of 16 staves"), std::string::npos);
    EXPECT_EQ(Saved(), before);
    EXPECT_EQ(Doc().GetUndoCount(), 0);
    InsertTrack({});
    EXPECT_EQ(Score().GetTrackCount(), 64);
}

TEST_F(TrackTaskTest, KindsOfTrackGetTheirPresetsAndChannels)
{
    Build({"tracks 1 bars 1"});
    // Control 5 asks for percussion. Each insertion in this test goes after the track named by the
    // last argument, so the tracks already checked keep their numbers.
    InsertTrack({{5, "1"}, {9, "1"}});
    ASSERT_EQ(Score().GetTrackCount(), 2);
    const CTrack& drums = *Score().GetTrack(1);
    EXPECT_TRUE(drums.IsPercussion());
    EXPECT_EQ(drums.GetChannel(0), 9);
    EXPECT_EQ(Name(1), "Percussion");
    // The pair makes 2 + 2 = 4 tracks, at 2 and 3. Both staves belong to one instrument and so
    // share a channel, which must not be the percussion channel 9.
    InsertTrack({{4, "1"}, {9, "1"}}, 1);
    ASSERT_EQ(Score().GetTrackCount(), 4);
    EXPECT_EQ(Name(2), "Piano");
    EXPECT_EQ(Score().GetTrack(2)->GetChannel(0), Score().GetTrack(3)->GetChannel(0));
    EXPECT_NE(Score().GetTrack(2)->GetChannel(0), 9);
    EXPECT_EQ(Score().GetTrack(3)->GetClef(), 1); // the pair's bass staff
    // Control 6 asks for tablature, placed after the pair's lower staff.
    InsertTrack({{6, "1"}, {9, "1"}}, 3);
    ASSERT_EQ(Score().GetTrackCount(), 5);
    EXPECT_TRUE(Score().GetTrack(4)->IsTablature());
    EXPECT_EQ(Score().GetTrack(4)->GetProgram(0), 26);
}

TEST_F(TrackTaskTest, ALibraryInstrumentComesWithItsNameAndClef)
{
    Build({"tracks 1 bars 1"});
    IInstrumentHost& instruments = GetInstrumentHost();
    ASSERT_GT(instruments.GetInstrumentCount(), 1);
    TInstrumentEntry entry;
    ASSERT_TRUE(instruments.GetInstrument(1, entry));
    // The list holds the treble and bass staves first, then the library's entries.
    InsertTrack({{7, "3"}, {9, "1"}});
    ASSERT_EQ(Score().GetTrackCount(), 2);
    EXPECT_EQ(Name(1), entry.name);
    EXPECT_EQ(Score().GetTrack(1)->GetClef(), entry.clef);
    // The clef is held by the staff on the score's line as well as by the track, and the two must
    // agree.
    EXPECT_EQ(Score().GetLine(0)->GetStaff(1)->Rec().clef, entry.clef);
    InsertTrack({{7, "1"}, {9, "1"}}, 1);
    EXPECT_EQ(Score().GetTrack(2)->GetClef(), 1); // "Bass Clef Staff"
}

TEST_F(TrackTaskTest, FreeChannelsShareAProgramAndSkipThePercussionChannel)
{
    Build({"tracks 11 bars 1"});
    // Tracks 0 to 9 get channels 0 to 9 and programs 40 to 49. Track 10, the one a channel is
    // sought for, starts on channel 0 with program 50.
    for (int16_t t = 0; t < 11; ++t) {
        CTrack& track = *Score().GetTrack(t);
        track.SetChannel(-1, t < 10 ? t : 0);
        track.SetProgram(-1, 40 + t, false);
        track.Rec().programByte = uint8_t(40 + t);
    }
    // Track 10's program is track 3's: it shares channel 3.
    Score().GetTrack(10)->Rec().programByte = 43;
    EXPECT_EQ(FindFreeChannel(Score(), 10), 3);
    // With channels 0-9 taken by other pitched tracks, the next one is 10, never 9.
    Score().GetTrack(10)->Rec().programByte = 90;
    // No other track has program 90, so nothing can be shared. Track 9 now holds channel 10, which
    // leaves 9 unused, yet the answer is 11: channel 9 is passed over even when free. Once track 9
    // moves to channel 0, 10 is the first one left.
    Score().GetTrack(9)->SetChannel(-1, 10);
    EXPECT_EQ(FindFreeChannel(Score(), 10), 11);
    Score().GetTrack(9)->SetChannel(-1, 0);
    EXPECT_EQ(FindFreeChannel(Score(), 10), 10);
    // A track whose program plays only on the percussion channel does not lend it.
    Score().GetTrack(9)->SetChannel(-1, 9);
    // Program 49 is track 9's, so the two match, but the match sits on channel 9 and must not be
    // shared.
    Score().GetTrack(10)->Rec().programByte = 49;
    EXPECT_NE(FindFreeChannel(Score(), 10), 9);
}

TEST_F(TrackTaskTest, DeletingRemovesTheCurrentTrackButNeverTheOnlyOne)
{
    Build({"tracks 3 bars 2", "0 0: n60", "1 0: n62", "2 0: n64"});
    const TBytes before = Saved();
    Doc().GetCursor().trackIndex = 1;
    Command(kCmdDeleteTrack);
    ASSERT_EQ(Score().GetTrackCount(), 2);
    // Track 2 moves up into the gap and brings its pitch 64 along.
    EXPECT_EQ(PitchAt(1, 0, 0), 64);
    Command(kCmdUndo);
    EXPECT_EQ(Saved(), before);

    Build({"tracks 1 bars 2", "0 0: n60"});
    const TBytes single = Saved();
    // With one track left the request must change nothing, and it must not leave an empty step on
    // the undo list either.
    Command(kCmdDeleteTrackRequest);
    EXPECT_EQ(Score().GetTrackCount(), 1);
    EXPECT_EQ(Saved(), single);
    EXPECT_EQ(Doc().GetUndoCount(), 0);
}

} // namespace
