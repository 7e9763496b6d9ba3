// Edits through zintool edit that once left the ties of imported music (chords whose heads share
// a line, tied notes moved between tracks, notes that share a position, the hidden heads of a
// turn, grace notes rebarred, a tie from the left, a pasted tie to no note) broken (the score
// checker runs after every step of a test run).
#include "EditSoundnessFixture.h"
#include "editing/AddTieTask.h"
#include "editing/NotateAsTask.h"
#include "editing/RebarTask.h"
#include "editing/ToolState.h"
#include "editing/notes/GraceTask.h"
#include "editing/notes/MoveTrackTask.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "notation/RawNote.h"
#include "notation/Tie.h"
#include "resources/CommandIds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class ImportTieSoundness : public EditSoundnessFixture
{
protected:
    // The live notes of the track-bar in their order, each as its voice * 1000 + its head count.
    static std::vector<int> Chords(CZinDoc& doc, int track, int bar)
    {
        CTrkBar& trkBar = *doc.GetScore().GetTrkBar(int16_t(track), int16_t(bar));
        trkBar.MakeCurrent();
        std::vector<int> chords;
        for (CBarItem* item = trkBar.GetItems(); item && !item->IsEnd(); item = item->GetNext())
            if (!item->IsDeleted() && item->IsNote())
                chords.push_back(item->GetVoice() * 1000 + item->As<CRawNote>().GetHeadCount());
        return chords;
    }
    // The live ties that start in the track-bar.
    static int TieCount(CZinDoc& doc, int track, int bar)
    {
        CTrkBar& trkBar = *doc.GetScore().GetTrkBar(int16_t(track), int16_t(bar));
        int ties = 0;
        for (CBarItem* item = trkBar.GetItems(); item && !item->IsEnd(); item = item->GetNext())
            ties += !item->IsDeleted() && item->IsTie() ? 1 : 0;
        return ties;
    }
};

// Two Tied Notes on an Encore turn ties a chord of hidden heads to the next one: an E and four
// Fs on one line, with a tie for each pitch. Nudging the tablature heads up makes the E an F, and
// its tie still names the E: every head's search found the F's tie, so when a note entered in
// another track spaced the bar again the E's tie stayed at the chord's old place.
TEST_F(ImportTieSoundness, RespacingMovesEveryTieOfHeadsThatShareALine)
{
    const std::string ritmo = std::string(ZIN_TESTDATA_DIR) + "/encore/ritmo.enc";
    const std::string nudged =
        "--tool 915:5 --click 1:4:720:2" + Command(kCmdIncreaseSystems) +
        " --select 2-2:4-7" + Command(CNotateAsTask::kArpeggio) + " --select 2-2:5-5" +
        Command(CNotateAsTask::kTwoTiedNotes) + " --select 2-2:4-6" + Command(kCmdSetTabHead) +
        " --select 2-2:5-5" + Command(kCmdNudgeUp);
    const std::string entered = " --tool 903:11 --click 1:5:0:9/ctrl";
    const Case kCases[] = {
        {"a note entered in the track above", ritmo, nudged + entered},
        {"undone and done again", ritmo,
         nudged + entered + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);
}

// Move to Next Track merges a moved note into a note of the target voice that starts with it
// when the two are of one length. A dotted quarter tied to the eighth after it was merged into a
// plain quarter, as their values are both quarters: the chord then ended before the eighth, a
// rest filled the gap, and the tie made again ran over the rest.
TEST_F(ImportTieSoundness, MoveToTrackMergesATiedNoteOnlyIntoANoteOfItsLength)
{
    const std::string dottedQuarterTied =
        "--fill '1 0: n48' --fill '0 0: n64+67 @720 n64+67/4 n64+67/2'"
        " --select 0-0:0-0:0-240" +
        Command(kCmdAddDot) + " --select 0-0:0-0:0-960" + Command(CAddTieTask::kTie) +
        " --select 0-0:0-0" + Command(CMoveTrackTask::kNextTrack);
    const Case kCases[] = {
        {"a dotted quarter onto a quarter", Path("piano.zin"), dottedQuarterTied},
        {"undone and done again", Path("piano.zin"),
         dottedQuarterTied + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);
}

// An Encore file written from a performance holds notes a few ticks apart that share a position
// (a C at time 0 and again at time 30, both at the bar's start). Tie found the second note again
// by its position alone, marked the first one's head as the tie's end too, and left the second
// without it.
TEST_F(ImportTieSoundness, TieTellsNotesAtOnePositionApartByTime)
{
    const std::string cascade = std::string(ZIN_TESTDATA_DIR) + "/encore/midi_artifact_cascade.enc";
    const Case kCases[] = {
        {"tie", cascade, "--select 0-0:0-5" + Command(CAddTieTask::kTie)},
        {"dotted tie", cascade, "--select 0-0:0-5" + Command(CAddTieTask::kDottedTie)},
        {"undone and done again", cascade,
         "--select 0-0:0-5" + Command(CAddTieTask::kTie) + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);
}

// Notate As Turn makes one chord of a turn's notes: its first head shown, the others hidden heads
// that play the turn. Its first head tied in from the bar before and its last tied on into the
// next bar, Set to Voice on the bar before took the chain's head into the new voice, and the
// hidden heads, left as a chord of no shown head, vanished with their tie still there. So did
// each task that takes the shown head out of the chord (Delete, the eraser, Grace Note, Move to
// Next Track).
TEST_F(ImportTieSoundness, TheHiddenHeadsOfATurnGoWithItsShownHead)
{
    const std::string gmSounds = std::string(ZIN_TESTDATA_DIR) + "/midi/test-all-gm-sounds.mid";
    const std::string gmTurned = "--select 0-0:5-8:720-240" + Command(CNotateAsTask::kTurn);
    const std::string turned =
        "--fill '0 0: n60/1' --fill '0 1: n60 n64 n67 n72' --fill '0 2: n72/1'"
        " --select 0-0:0-1:0-480" +
        Command(CAddTieTask::kTie) + " --select 0-0:1-2:1440-480" + Command(CAddTieTask::kTie) +
        " --select 0-0:1-1" + Command(CNotateAsTask::kTurn);
    const std::string toVoice2 = " --select 0-0:0-0" + Command(kCmdVoiceFirst + 1);
    const std::string shownHead =
        " --tool " + std::to_string(kToolIdSelect) + ":0 --click 0:1:0:-6";
    const Case kCases[] = {
        {"the public file, bar 6 to voice 4", gmSounds,
         gmTurned + " --select 0-0:6-6" + Command(kCmdVoiceFirst + 3)},
        {"the bar before to voice 2", Path("piano.zin"), turned + toVoice2},
        {"undone and done again", Path("piano.zin"),
         turned + toVoice2 + Command(kCmdUndo) + Command(kCmdRedo)},
        {"the shown head to voice 2", Path("piano.zin"),
         turned + shownHead + Command(kCmdVoiceFirst + 1)},
        {"the shown head cut", Path("piano.zin"), turned + shownHead + Command(kCmdCut)},
        {"the shown head cleared", Path("piano.zin"), turned + shownHead + Command(kCmdClear)},
        {"the shown head erased", Path("piano.zin"),
         turned + " --tool " + std::to_string(kToolIdEraser) + ":0 --click 0:1:0:-6"},
        {"the shown head a grace note", Path("piano.zin"),
         turned + shownHead + Command(kCmdGraceNote)},
        {"the shown head to the next track", Path("piano.zin"),
         turned + shownHead + Command(CMoveTrackTask::kNextTrack)},
        {"to the next track, undone and done again", Path("piano.zin"),
         turned + shownHead + Command(CMoveTrackTask::kNextTrack) + Command(kCmdUndo) +
             Command(kCmdRedo)},
    };
    RunCases(kCases);

    // The turn moves whole, its chain with it.
    auto doc = Edit(turned + toVoice2);
    ASSERT_TRUE(doc);
    EXPECT_EQ(Chords(*doc, 0, 1), std::vector<int>({1004}));
    EXPECT_EQ(Chords(*doc, 0, 2), std::vector<int>({1001}));
    doc = Edit(turned + shownHead + Command(CMoveTrackTask::kNextTrack));
    ASSERT_TRUE(doc);
    EXPECT_EQ(Chords(*doc, 1, 1), std::vector<int>({4}));
}

// Grace Notes made the notes of a bar's end grace notes, each keeping its value (a dotted half
// among them); a note entered bars before then made Rebar pour the music on, and the grace notes
// came to stand near a bar's end, where Rebar split the dotted half as a note running over the
// bar line and tied it to a grace note at the next bar's start, past the grace notes after it.
// A grace note takes no time of its bar and is never split.
TEST_F(ImportTieSoundness, RebarSplitsNoGraceNote)
{
    const std::string gmSounds = std::string(ZIN_TESTDATA_DIR) + "/midi/test-all-gm-sounds.mid";
    const std::string graced = "--select 0-0:62-63:480-240" + Command(CGraceTask::kMenuCommand) +
                               " --tool 903:3 --click 0:2:480:-1 --cursor 0:2:0";
    const Case kCases[] = {
        {"rebarred", gmSounds, graced + Command(CRebarTask::kCommand)},
        {"undone and done again", gmSounds,
         graced + Command(CRebarTask::kCommand) + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);
}

// Nudge Up and Down step the head of a chord of fret numbers (Set Tab Head, in a staff of notes
// as well as on a tablature) to the next pitch: a D became an E flat on the line above, and its
// tie stayed on the D's line, so the head started a tie that was not there.
TEST_F(ImportTieSoundness, NudgeTakesTheTieOfAFretNumberHeadToItsNewLine)
{
    const std::string fretNumbers = "--fill '0 0: n74/2 n74/2' --select 0-0:0-0" +
                                    Command(CAddTieTask::kTie) + " --select 0-0:0-0" +
                                    Command(kCmdSetTabHead);
    const Case kCases[] = {
        {"both notes up", Path("piano.zin"),
         fretNumbers + " --select 0-0:0-0" + Command(kCmdNudgeUp)},
        {"the first note down, its chain with it", Path("piano.zin"),
         fretNumbers + " --select 0-0:0-0:0-480" + Command(kCmdNudgeDown)},
        {"undone and done again", Path("piano.zin"),
         fretNumbers + " --select 0-0:0-0" + Command(kCmdNudgeUp) + Command(kCmdUndo) +
             Command(kCmdRedo)},
    };
    RunCases(kCases);
}

// A head ends one tie. Tie on a lone note at a bar's start gives it a tie from the left, also
// when a tie from the note before already ended on it; the two shared the head's one bit, and
// a shorter value for the note before, dropping its tie over the silence it left, took the bit
// from the tie from the left as well. The new tie replaces the one that came in before.
TEST_F(ImportTieSoundness, ATieFromTheLeftReplacesTheTieAlreadyEndingOnItsHead)
{
    const std::string modulation =
        std::string(ZIN_TESTDATA_DIR) + "/midi/test-rpn-00-05-modulation-depth-range.mid";
    const std::string tiedOver = "--fill '0 0: n60/1' --fill '0 1: n60/1' --select 0-0:0-1" +
                                 Command(CAddTieTask::kTie);
    const std::string shorter = " --select 0-0:0-0" + Command(kCmdDurationFirst + 3);
    const Case kCases[] = {
        {"the public file", modulation,
         "--select 0-0:2-2" + Command(CAddTieTask::kDottedTie) + " --select 0-0:1-3:0-240" +
             Command(kCmdDurationLast)},
        {"dotted, the note before made shorter", Path("piano.zin"),
         tiedOver + " --select 0-0:1-1" + Command(CAddTieTask::kDottedTie) + shorter},
        {"solid, undone and done again", Path("piano.zin"),
         tiedOver + " --select 0-0:1-1" + Command(CAddTieTask::kTie) + shorter +
             Command(kCmdUndo) + Command(kCmdUndo) + Command(kCmdRedo) + Command(kCmdRedo)},
    };
    RunCases(kCases);

    // One tie ends on the head, the one from the left; the note before keeps no tie start.
    auto doc = Edit(tiedOver + " --select 0-0:1-1" + Command(CAddTieTask::kDottedTie));
    ASSERT_TRUE(doc);
    EXPECT_EQ(TieCount(*doc, 0, 0), 0);
    EXPECT_EQ(TieCount(*doc, 0, 1), 1);
}

// An Encore chord ties an E flat and an E on one line with one tie. A key of four sharps spells
// the E flat as a D sharp a line lower: the one tie went with it, and the E was left starting a
// tie that was not there. Each head now takes a tie of its own, keyed by its pitch, first.
TEST_F(ImportTieSoundness, ANewKeyGivesTiedHeadsThatShareALineATieEach)
{
    const std::string atraing = std::string(ZIN_TESTDATA_DIR) + "/encore/atraing.enc";
    const std::string key =
        "--cursor 8:3:480 --answer 238 scroll:14=4 7=1 ok" + Command(kCmdSetKey);
    const Case kCases[] = {
        {"four sharps", atraing, key},
        {"four sharps, undone and done again", atraing,
         key + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);

    // The chord at time 960 of the top piano staff in bar 13: E flat and E, each tied on.
    auto doc = Edit(key, atraing);
    ASSERT_TRUE(doc);
    CTrkBar& trkBar = *doc->GetScore().GetTrkBar(15, 13);
    trkBar.MakeCurrent();
    const CRawNote* chord = nullptr;
    for (CBarItem* item = trkBar.GetItems(); item && !item->IsEnd(); item = item->GetNext())
        if (!item->IsDeleted() && item->IsNote() && item->Rec().time == 960)
            chord = &item->As<CRawNote>();
    ASSERT_TRUE(chord);
    int tiedHeads = 0;
    for (int h = 0; h < chord->GetHeadCount(); ++h) {
        const THeadRec head = chord->GetHead(h);
        if ((head.ties & kHeadTieStart) == 0)
            continue;
        ++tiedHeads;
        int ties = 0;
        for (CBarItem* item = trkBar.GetItems(); item && !item->IsEnd(); item = item->GetNext())
            ties += !item->IsDeleted() && item->IsTie() &&
                    item->Rec().position == chord->Rec().head.item.position &&
                    item->As<CTie>().Rec().curve.startLine == head.line &&
                    item->As<CTie>().GetKey() == head.pitch;
        EXPECT_EQ(ties, 1) << "pitch " << int(head.pitch);
    }
    EXPECT_EQ(tiedHeads, 3);
}

// A pasted note that runs over the bar line is split into tied notes, and a tie it carried goes
// on from its last part. A tie that ended on no note (copied without the note after it) was
// taken a bar nearer all the same, so it ended inside the next bar where no head carries its
// end; one copied from a bar of 5/2 into bars of 4/4 reached two bars on and more. It runs off
// that bar now: into the bar after it, or to its end in the score's last bar.
TEST_F(ImportTieSoundness, APastedTieToNoNoteRunsOffTheBarItsNoteRunsInto)
{
    const std::string modulation =
        std::string(ZIN_TESTDATA_DIR) + "/midi/test-rpn-00-05-modulation-depth-range.mid";
    const std::string bendRange =
        std::string(ZIN_TESTDATA_DIR) + "/midi/test-rpn-00-00-pitch-bend-range.mid";
    const std::string copied = "--fill '0 0: r/2 n60/2' --select 0-0:0-0" +
                               Command(CAddTieTask::kTie) + " --select 0-0:0-0" +
                               Command(kCmdCopy);
    auto pastedInto = [&](int bar) {
        const std::string at = std::to_string(bar);
        return copied + " --fill '0 " + at + ": n64' --cursor 0:" + at + ":480" +
               Command(kCmdPaste);
    };
    const Case kCases[] = {
        {"the public file", modulation,
         "--cursor 0:2:1440 --answer 247 6=7 7=8 ok" + Command(kCmdSetMeter) +
             " --select 0-0:2-2" + Command(kCmdCut) + " --select 0-0:1-3" + Command(kCmdCut) +
             " --click 0:4:480:1" + Command(kCmdPaste)},
        {"the public file, from longer bars", bendRange,
         "--cursor 0:5:480 --answer 247 6=5 7=2 ok" + Command(kCmdSetMeter) +
             " --select 0-0:5-8:0-960" + Command(kCmdCut) + " --select 0-0:0-1" +
             Command(kCmdDurationFirst + 3) +
             " --tool 915:4 --click 0:6:1440:9 --tool 912:3 --click 1:0:1440:1" +
             Command(kCmdPaste)},
        {"into a middle bar", Path("piano.zin"), pastedInto(9)},
        {"into the last bar", Path("piano.zin"), pastedInto(10)},
        {"undone and done again", Path("piano.zin"),
         pastedInto(10) + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);
}

// A tie copied without the note it ended on, pasted before music of its voice that the paste left
// standing: it ends on the next note when that holds its pitch (a quarter pasted over the first
// of four Cs). Pasted by Paste Special into a bar of an imported file fuller than its meter, the
// note after it in time stood before it in place, so the bar timed again put that note first and
// the tie ended on a note before its own: the bar is laid out again, and the tie ends on the note
// after it. A tie whose end note was pasted into the next bar after other music of its voice
// kept that end over the rests filled in before it: such a tie goes.
TEST_F(ImportTieSoundness, APastedTieToNoNoteEndsOnTheNextNoteOfItsPitchOrGoes)
{
    const std::string velocity =
        std::string(ZIN_TESTDATA_DIR) + "/midi/test-note-on-velocity.mid";
    const std::string copied = "--fill '0 1: r r r n60' --select 0-0:1-1" +
                               Command(CAddTieTask::kTie) + " --select 0-0:1-1:1440-1920" +
                               Command(kCmdCopy) + " --fill '0 0: n60 n60 n60 n60'";
    const Case kCases[] = {
        {"the public file", velocity,
         "--select 0-0:0-1" + Command(kCmdDurationFirst + 1) +
             " --tool 903:3 --click 0:1:960:-4/alt --click 0:1:1440:1 --select 0-0:1-2:480-480" +
             Command(kCmdCopy) + Command(kCmdPaste) + " --select 0-0:2-2" + Command(kCmdCut) +
             " --click 0:0:0:7 --answer 269 3=1 4=1 5=0 6=0 7=1 8=0 ok" +
             Command(kCmdPasteSpecial)},
        {"over the first note", Path("piano.zin"), copied + " --cursor 0:0:0" + Command(kCmdPaste)},
        {"over the second, undone and done again", Path("piano.zin"),
         copied + " --cursor 0:0:480" + Command(kCmdPaste) + Command(kCmdUndo) +
             Command(kCmdRedo)},
    };
    RunCases(kCases);

    // The pasted C ties to the C after it; the Cs after it stand as they stood.
    auto doc = Edit(copied + " --cursor 0:0:0" + Command(kCmdPaste));
    ASSERT_TRUE(doc);
    EXPECT_EQ(TieCount(*doc, 0, 0), 1);
    EXPECT_EQ(Chords(*doc, 0, 0), std::vector<int>({1, 1, 1, 1}));
    // In the fuller imported bar, laid out again, the tie ends on the C after it.
    doc = Edit(kCases[0].steps, kCases[0].score);
    ASSERT_TRUE(doc);
    EXPECT_EQ(TieCount(*doc, 0, 0), 1);
}
