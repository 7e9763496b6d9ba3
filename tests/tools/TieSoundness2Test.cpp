// Edits through zintool edit that once left a tie ending past the next note of its voice, or
// dropped a tie its notes still needed (the score checker runs after every step of a test run).
#include "EditSoundnessFixture.h"
#include "editing/AddTieTask.h"
#include "editing/CommandIds.h"
#include "editing/NotateAsTask.h"
#include "editing/RebarTask.h"
#include "editing/ToolState.h"
#include "editing/notes/MoveTrackTask.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "notation/RawNote.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class TieSoundness2 : public EditSoundnessFixture
{
protected:
    // The live notes of one voice of a track-bar, in time order, each with its first head.
    struct TVoiceNote
    {
        int time;
        int pitch;
        uint8_t ties;
    };
    static std::vector<TVoiceNote> VoiceNotes(CZinDoc& doc, int track, int bar, int voice)
    {
        std::vector<TVoiceNote> notes;
        CTrkBar& trkBar = *doc.GetScore().GetTrkBar(int16_t(track), int16_t(bar));
        trkBar.MakeCurrent();
        for (CBarItem* item = trkBar.GetItems(); item && !item->IsEnd(); item = item->GetNext())
            if (!item->IsDeleted() && item->IsNote() && item->GetVoice() == voice) {
                const THeadRec head = item->As<CRawNote>().GetHead(0);
                notes.push_back({item->Rec().time, head.pitch, head.ties});
            }
        return notes;
    }
};

// Move to Prev Track with the tied notes of two voices: the rest of each tied chain follows its
// start into the voice that took it, and never into a voice whose notes stand there already
// (voice 0, where the heads moved out of their notes travel, once took a note over a tied pair,
// and its retiming pushed the note between the tie's two notes). The ties are made again on
// the lines the heads stand on in the target's clef, and only to the next note of the voice: a
// note arriving before a rest of it is left untied (it was tied over the rest to a later note of
// the pitch).
TEST_F(TieSoundness2, MoveToTrackKeepsEachVoicesTiedNotesTogether)
{
    const std::string scale = std::string(ZIN_TESTDATA_DIR) + "/midi/test-c-major-scale.mid";
    const std::string notes = " --tool " + std::to_string(kToolIdNotes);
    const std::string twoVoices =
        "--fill '1 0: n52/4 n52/4 r r/2 v3 n59 n59 r/2' --select 1-1:0-0" +
        Command(CAddTieTask::kTie) + " --select 1-1:0-0" + Command(CMoveTrackTask::kPrevTrack);
    const Case kCases[] = {
        {"two voices, tied notes in each, from the bass to the treble", Path("piano.zin"),
         twoVoices},
        {"a tied chain in voice 4 moved with a tied pair of voice 1", scale,
         notes + ":4 --click 0:2:960:0 --click 0:2:1440:-2 --select 0-0:1-2:720-1920" +
             Command(kCmdVoiceFirst + 3) + notes +
             ":2 --click 0:2:1440:-4 --answer 303 5=1 8=1 ok" + Command(kCmdInsertTrack) +
             " --tool 915:4 --click 1:2:960:-5 --select 2-2:0-2:480-720" +
             Command(CNotateAsTask::kTwoTiedNotes) + " --select 2-2:0-2:720-1920" +
             Command(CMoveTrackTask::kPrevTrack)},
        {"a tied note moved before a rest, the pitch after it", Path("piano.zin"),
         "--fill '0 0: r/2 r n52' --fill '1 0: n52/4 n52/4 r r/2' --select 1-1:0-0:0-480" +
             Command(CAddTieTask::kTie) + " --select 1-1:0-0:0-240" +
             Command(CMoveTrackTask::kPrevTrack)},
    };
    RunCases(kCases);

    // In the treble, E3's eighths and B3's quarters each stay tied in a voice of their own.
    auto doc = Edit(twoVoices);
    ASSERT_TRUE(doc);
    int tiedPairs = 0;
    for (int voice = 0; voice < 8; ++voice) {
        const std::vector<TVoiceNote> voiceNotes = VoiceNotes(*doc, 0, 0, voice);
        if (voiceNotes.size() < 2)
            continue;
        SCOPED_TRACE("voice " + std::to_string(voice));
        EXPECT_EQ(voiceNotes[0].pitch, voiceNotes[1].pitch);
        EXPECT_TRUE(voiceNotes[0].ties & kHeadTieStart);
        EXPECT_TRUE(voiceNotes[1].ties & kHeadTieEnd);
        ++tiedPairs;
    }
    EXPECT_EQ(tiedPairs, 2);
}

// Set to Voice brings notes into a voice after its last note, which is tied on into the next
// bar: they stand between the tie's two notes, and the tie goes (it was left joining the note to
// one past the next of its voice). The soak's steps on the public file: a paste and a merge leave
// a lone note of voice 8 tied on from its bar, and Set to Voice 8 brings the bar's others to it.
TEST_F(TieSoundness2, SetToVoiceTakesOffATieThatTheNotesItBringsStandIn)
{
    const std::string scale = std::string(ZIN_TESTDATA_DIR) + "/midi/test-c-major-scale.mid";
    const std::string tiedOn = "--tool 903:2 --click 0:1:1680:-8 --select 0-0:1-2" +
                               Command(kCmdCopy) +
                               " --tool 903:14 --click 0:2:960:3 --select 0-0:1-1"
                               " --answer '269 3=1 4=0 5=1 6=1 7=0 8=0 ok'" +
                               Command(kCmdPasteSpecial) + " --select 0-0:2-3" +
                               Command(kCmdMerge) + " --select 0-0:4-4" +
                               Command(kCmdVoiceLast);
    const Case kCases[] = {
        {"to voice 8", scale, tiedOn},
        {"undone and done again", scale, tiedOn + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);
}

// Rebar carries an arpeggio's chord, which holds a pitch twice on one line, over a barline: the
// chord is tied on with one tie a line, which the heads of the line share (a tie for each head
// left two on a line, and spacing the bar again moved only the first of them with the chord).
TEST_F(TieSoundness2, RebarTiesAChordHoldingAPitchTwiceOnceALine)
{
    const std::string karaoke = std::string(ZIN_TESTDATA_DIR) + "/midi/test-karaoke-kar.mid";
    const int tremoloThirtySeconds = kCmdTremoloEighths + 2;
    const Case kCases[] = {
        {"an arpeggio rebarred after a tremolo", karaoke,
         "--select 0-0:0-0:0-1200" + Command(tremoloThirtySeconds) + " --select 0-0:3-3" +
             Command(CNotateAsTask::kArpeggio) + " --cursor 0:0:480" +
             Command(CRebarTask::kCommand)},
    };
    RunCases(kCases);
}

// Notes to Rests on a note tied over the barline takes the tie end off the note in the next bar:
// undo gives that bar back with the tie end too (the bar was not kept, and the restored tie
// led to a note without its end).
TEST_F(TieSoundness2, UndoOfNotesToRestsGivesTheTiedNoteOfTheNextBarItsEndBack)
{
    const std::string tied = "--fill '0 0: n62/2 n62/2' --fill '0 1: n62/2 r/2' --select 0-0:0-1" +
                             Command(CAddTieTask::kTie);
    const Case kCases[] = {
        {"the bar", Path("piano.zin"),
         tied + " --select 0-0:0-0" + Command(kCmdNotesToRests) + Command(kCmdUndo)},
        {"the tied note alone, undone and done again", Path("piano.zin"),
         tied + " --select 0-0:0-0:960-1920" + Command(kCmdNotesToRests) + Command(kCmdUndo) +
             Command(kCmdRedo) + Command(kCmdUndo)},
    };
    RunCases(kCases);
}

// Rebar after a bar whose second voice lasts three bars: the first voice's note tied over the
// old barline and the note it was tied to now stand bars apart, with silence between them, and
// the tie goes with its marks on both heads (it once spanned the bars between).
TEST_F(TieSoundness2, RebarDropsATieWhoseNotesTheNewBarsSetApart)
{
    const std::string overfull =
        "--fill '0 0: n60/2 n62/2 v1 n64/1 n64/1 n64/1' --fill '0 1: n62/2 r/2' "
        "--select 0-0:0-1:960-480" +
        Command(CAddTieTask::kTie) + " --cursor 0:0:0" + Command(CRebarTask::kCommand);
    const Case kCases[] = {
        {"the voice of three bars on a new score", Path("piano.zin"), overfull},
        {"a song's voice made fuller by a paste",
         std::string(ZIN_TESTDATA_DIR) + "/midi/test-karaoke-kar.mid",
         "--select 0-0:2-2" + Command(kCmdVoiceFirst + 1) + " --select 0-0:0-3:480-480" +
             Command(kCmdCopy) + " --select 0-0:2-2" + Command(kCmdDurationFirst + 1) + " --tool " +
             std::to_string(kToolIdNotes) + ":12 --select 0-0:1-1:0-480" +
             Command(kCmdTremoloEighths) + " --click 0:1:0:-3 --click 0:0:480:-9 --cursor 0:1:480" +
             Command(kCmdPaste) + " --cursor 0:0:480" + Command(CRebarTask::kCommand) +
             Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);

    auto doc = Edit(overfull);
    ASSERT_TRUE(doc);
    for (int bar = 0; bar < 4; ++bar)
        for (const TVoiceNote& note : VoiceNotes(*doc, 0, bar, 0))
            EXPECT_EQ(note.ties & (kHeadTieStart | kHeadTieEnd), 0)
                << "bar " << bar << " time " << note.time;
}

// Notate As Triplets on three quarters from beat 2: triplet quarters end the voice before the
// barline, and the last one's tie into the next bar goes (it joined the notes across silence,
// and Set to Voice on the next bar then filled a rest in between).
TEST_F(TieSoundness2, TripletsEndingBeforeTheBarlineDropTheirTieIntoTheNextBar)
{
    const std::string triplets = "--fill '0 0: r n60 n62 n64' --fill '0 1: n64/2 r/2' "
                                 "--select 0-0:0-1:1440-480" +
                                 Command(CAddTieTask::kTie) + " --select 0-0:0-0:480-1920" +
                                 Command(CNotateAsTask::kTriplets);
    const Case kCases[] = {
        {"the next bar set to another voice", Path("piano.zin"),
         triplets + " --select 0-0:1-1" + Command(kCmdVoiceFirst + 5) + Command(kCmdUndo) +
             Command(kCmdRedo)},
        {"the triplets undone", Path("piano.zin"), triplets + Command(kCmdUndo)},
    };
    RunCases(kCases);

    auto doc = Edit(triplets);
    ASSERT_TRUE(doc);
    for (int bar = 0; bar < 2; ++bar)
        for (const TVoiceNote& note : VoiceNotes(*doc, 0, bar, 0))
            EXPECT_EQ(note.ties & (kHeadTieStart | kHeadTieEnd), 0)
                << "bar " << bar << " time " << note.time;
}
