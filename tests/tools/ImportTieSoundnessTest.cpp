// Edits through zintool edit that once left the ties of imported music (chords whose heads share
// a line, tied notes moved between tracks, notes that share a position) broken (the score checker runs after every step of a
// test run).
#include "EditSoundnessFixture.h"
#include "editing/AddTieTask.h"
#include "editing/NotateAsTask.h"
#include "editing/notes/MoveTrackTask.h"
#include "resources/CommandIds.h"

#include <gtest/gtest.h>

#include <string>

class ImportTieSoundness : public EditSoundnessFixture
{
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
