// Edits through zintool edit that once left a slur starting or ending on a note that does not
// carry it (the score checker runs after every step of a test run).
#include "EditSoundnessFixture.h"
#include "editing/AddSlurTask.h"
#include "editing/NotateAsTask.h"
#include "editing/RebarTask.h"
#include "editing/notes/FlipTask.h"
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

// Set to Voice on the note a slur from three bars before ends on takes the slur down, and the
// note it starts on loses its start too (it kept it: the slur's bar was not its own). The soak's
// steps on the public file: a note added, a dotted slur over four bars, the last bar's notes
// moved.
TEST_F(SlurSoundness, SetToVoiceTakesDownASlurFromBarsBeforeWithItsStart)
{
    const std::string ritmo = std::string(ZIN_TESTDATA_DIR) + "/encore/ritmo.enc";
    const std::string slurred = "--tool 903:4 --click 1:2:1440:-7 --select 1-1:2-5" +
                                Command(CAddSlurTask::kDottedSlur) +
                                " --tool 903:5 --click 0:2:0:4/ctrl --select 1-1:5-5" +
                                Command(kCmdVoiceFirst + 2);
    const Case kCases[] = {
        {"to voice 3", ritmo, slurred},
        {"undone and done again", ritmo, slurred + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);
}

// A rest that carries a slur's start (a slur over notes of a voice that became rests) is replaced
// when Set to Voice fills its voice with rests again around the notes it brings: the slur goes
// with it (it stayed, starting on a note that carried no start). The soak's steps on the public
// file.
TEST_F(SlurSoundness, SetToVoiceTakesDownTheSlurOfARestItReplaces)
{
    const std::string steps =
        "--cursor 1:0:960 --answer 247 6=5 7=2 ok --command 34005 --answer 233 3=1 4=1 ok"
        " --command 33000 --select 0-0:1-1:240-720 --cursor 0:3:1920 --answer 237 3=1 4=1 ok"
        " --command 34000 --select 0-0:2-2 --tool 903:6 --click 0:2:4320:0 --cursor 0:4:3840"
        " --answer 239 3=1 4=2 5=1 6=5 7=1 ok --command 33002 --select 0-0:1-2 --command 35905"
        " --select 0-0:2-4 --command 35301 --select 0-0:2-2 --command 4908 --cursor 0:3:3360"
        " --answer 237 3=3 5=1 ok --command 34000 --tool 915:1 --click 0:5:2160:9 --cursor"
        " 1:4:3840 --command 33004 --select 1-1:18-18 --tool 903:6 --click 1:2:1440:-1"
        " --cursor 0:19:2400 --command 33008 --select 0-0:2-4 --command 35905";
    const Case kCases[] = {
        {"the soak's steps", std::string(ZIN_TESTDATA_DIR) + "/midi/test-2-tracks-type-0.mid",
         steps},
    };
    RunCases(kCases);
}

// A slur from a bar before ends on a note near the score's end whose stem turns: the slur was
// placed again with the note's bar current, where its end lay bars past the score's last one, and
// was cut back to end in its own bar (the note kept its end).
TEST_F(SlurSoundness, TurningAStemUnderASlurFromAnEarlierBarKeepsTheSlursEnd)
{
    const auto slurred = [](int first, int last) {
        const std::string from = std::to_string(first);
        const std::string to = std::to_string(last);
        return "--fill '0 " + from + ": n60 n62 n64 n65' --fill '0 " + to +
               ": n67 n65 n64 n62' --select 0-0:" + from + "-" + to +
               Command(CAddSlurTask::kSlur) + " --select 0-0:" + to + "-" + to;
    };
    // The piano score has twelve bars.
    const Case kCases[] = {
        {"stem up, into the last bar", Path("piano.zin"),
         slurred(10, 11) + Command(CFlipTask::kStemUp)},
        {"flipped, over two bars into the last", Path("piano.zin"),
         slurred(9, 11) + Command(CFlipTask::kFlip)},
        {"stem down, over two bars into the one before the last", Path("piano.zin"),
         slurred(8, 10) + Command(CFlipTask::kStemDown)},
        {"undone and done again", Path("piano.zin"),
         slurred(10, 11) + Command(CFlipTask::kStemUp) + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);
}

// A trill written as one chord whose lowest head enters first and its top head last (head 0),
// with a slur drawn over that one chord. Rebar poured the chord after a bar holding only a
// sixteenth: the chord stood by its first head's later start, and the slur by the chord's time,
// so once the bar was timed again the slur started where no note stood. It starts on its chord.
TEST_F(SlurSoundness, RebarKeepsASlurOverOneChordOnTheChord)
{
    const std::string trill = "--fill '0 1: n60/5' --fill '0 3: n60 n64 n67 n72' --select 0-0:3-3" +
                              Command(CNotateAsTask::kTrill) +
                              " --tool 905:3 --click 0:3:960:-1,0:3:0:4 --tool 903:5"
                              " --select 0-0:3-3" +
                              Command(kCmdSetNoteHead) + " --cursor 0:1:0" +
                              Command(CRebarTask::kCommand);
    const Case kCases[] = {
        {"a trill after a sixteenth", Path("piano.zin"), trill},
        {"undone and done again", Path("piano.zin"), trill + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);
}
