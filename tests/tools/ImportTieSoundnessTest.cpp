// Edits through zintool edit that once left the ties of imported music (chords whose heads share
// a line) broken (the score checker runs after every step of a
// test run).
#include "EditSoundnessFixture.h"
#include "editing/NotateAsTask.h"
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
