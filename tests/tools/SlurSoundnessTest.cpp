// Edits through zintool edit that once left a slur starting or ending on a note that does not
// carry it (the score checker runs after every step of a test run).
#include "EditSoundnessFixture.h"
#include "editing/AddSlurTask.h"
#include "editing/NotateAsTask.h"
#include "editing/RebarTask.h"
#include "resources/CommandIds.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class SlurSoundness : public EditSoundnessFixture
{
};

} // namespace

// Arpeggio makes one chord of the selected notes: a slur starting or ending on one of the later
// ones kept its place there, where the chord's rests or no note carry it. It starts or ends at
// the chord now; one from a note of the chord to another goes with them.
TEST_F(SlurSoundness, ArpeggioTakesTheSlursOfItsNotesToTheChord)
{
    const std::string scale = "--fill '0 0: n60 n62 n64 n65'";
    const std::string arpeggio = Command(CNotateAsTask::kArpeggio);
    const std::string dinamikoj = std::string(ZIN_TESTDATA_DIR) + "/encore/dinamikoj.enc";
    const std::string halved = "--select 0-0:1-3" + Command(kCmdDurationFirst + 1) +
                               " --tool 903:6 --click 0:3:960:-7 --tool 903:4 --click 0:2:960:0"
                               " --cursor 0:3:480 --tool 903:12 --click 0:2:0:4"
                               " --select 0-0:2-3:720-1920" +
                               Command(kCmdVoiceFirst + 3) + Command(CRebarTask::kCommand) +
                               " --tool 903:6 --click 0:1:960:-5 --select 0-0:1-4" + arpeggio;
    const Case kCases[] = {
        {"a slur from the chord's second note on past it", Path("piano.zin"),
         scale + " --select 0-0:0-0:480-1920" + Command(CAddSlurTask::kSlur) +
             " --select 0-0:0-0:0-1440" + arpeggio},
        {"a slur into the chord's third note", Path("piano.zin"),
         scale + " --select 0-0:0-0:0-1440" + Command(CAddSlurTask::kSlur) +
             " --select 0-0:0-0:480-1920" + arpeggio},
        {"a slur over notes of a bar fuller than its meter", dinamikoj, halved},
        {"undone and done again", dinamikoj, halved + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);
}

// A slur over a whole bar, the bar's first half copied or cut with the slur's start but not its
// end, and pasted over a bar of notes: the slur came along and ended where its end note had
// stood, on a note of the bar pasted over that carries no end. Pasted without its end note, it
// goes.
TEST_F(SlurSoundness, APastedSlurWhoseEndNoteWasNotCopiedGoes)
{
    const std::string slurred = "--fill '0 1: n67 n65 n64 n62' --fill '0 2: n60 n62 n64 n65'"
                                " --select 0-0:1-1" +
                                Command(CAddSlurTask::kSlur) + " --select 0-0:1-1:0-960";
    const std::string paste = " --cursor 0:2:0" + Command(kCmdPaste);
    const Case kCases[] = {
        {"copied", Path("piano.zin"), slurred + Command(kCmdCopy) + paste},
        {"cut", Path("piano.zin"), slurred + Command(kCmdCut) + paste},
        {"cut, undone and done again", Path("piano.zin"),
         slurred + Command(kCmdCut) + paste + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);
}
