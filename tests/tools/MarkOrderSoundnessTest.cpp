// Edits through zintool edit that once left a mark of a voice (a symbol, a text, an ottava, a
// dynamic) out of order with its notes: a mark of a later time standing left of a note, or a note
// standing left of a mark of an earlier time (the checker runs after every step of a test run).
#include "EditSoundnessFixture.h"
#include "ToolRun.h"
#include "editing/AddTieTask.h"
#include "editing/NotateAsTask.h"
#include "editing/PageLayoutTask.h"
#include "editing/RebarTask.h"
#include "editing/notes/AddOttavaTask.h"
#include "resources/CommandIds.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class MarkOrderSoundness : public EditSoundnessFixture
{
};

// A chord symbol placed in the middle of an empty bar keeps its place while sixteenths of the
// other staff widen the bar's first beat, and a half note is then entered at the bar's start.
// The command `id` given `times` times over.
std::string Repeated(int id, int times)
{
    std::string steps;
    for (int n = 0; n < times; ++n)
        steps += " --command " + std::to_string(id);
    return steps;
}

const std::string kSymbolAfterHalfNote =
    "--tool 918:16 --click 0:0:480:1 --tool 903:5 --click 1:0:0:-4 --click 1:0:120:-4"
    " --click 1:0:240:-4 --click 1:0:360:-4 --tool 903:2 --click 0:0:0:-4";

} // namespace

// The half note made two tied quarters: the second quarter went to the place of its time in the
// bar's spacing, right of the symbol of the half note's second half. It stays left of it.
TEST_F(MarkOrderSoundness, ANoteSplitInTwoKeepsItsSecondPartLeftOfALaterMark)
{
    const std::string steps =
        kSymbolAfterHalfNote + " --select 0-0:0-0" + Command(CNotateAsTask::kTwoTiedNotes);
    const Case kCases[] = {
        {"two tied notes", Path("piano.zin"), steps},
        {"undone and done again", Path("piano.zin"), steps + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);
}

// Notes of two voices a step apart at a bar's start stand side by side; a symbol of a later time
// stood just right of them when a note entered later spaced the bar again and pushed the upper
// voice's note past the symbol. The push stops short of the marks of the note's voice as it stops
// short of its notes. (Steps a soak run found on a new single-staff score, cut down.)
TEST_F(MarkOrderSoundness, NotesPushedApartStayLeftOfTheLaterMarksOfTheirVoice)
{
    int status = -1;
    const std::string made = RunTool("new --type single " + Path("single.zin"), &status);
    ASSERT_EQ(status, 0) << made;
    const std::string steps =
        "--tool 903:3 --click 0:0:480:0 --select 0-0:0-0" + Command(kCmdCopy) +
        " --tool 916:5 --click 0:3:240:4" + Repeated(kCmdUndo, 2) + Repeated(kCmdRedo, 2) +
        " --click 0:0:0:-8 --answer '236 3=1 ok'" + Command(kCmdDeleteMeasure) +
        Repeated(kCmdUndo, 4) + Repeated(kCmdRedo, 4) +
        " --tool 903:4 --click 0:2:1440:1 --tool 903:1 --click 0:1:480:8" + Command(kCmdMerge) +
        " --click 0:1:1440:-6 --answer '238 scroll:14=9 9=1 ok'" + Command(kCmdSetKey) +
        Repeated(kCmdUndo, 9) + Repeated(kCmdRedo, 9) + " --click 0:2:480:7";
    const Case kCases[] = {
        {"a note entered after them", Path("single.zin"), steps},
    };
    RunCases(kCases);
}

// A tie coming in from the left to the first note of a bar that Rebar pours into the bar before:
// the tie was set as far before its note as the note then stood, and when the bar was spaced
// again and the note moved left, the tie stood right of the music after it. It stays left of the
// note area. (Steps a soak run found on a new voice score, cut down.)
TEST_F(MarkOrderSoundness, RebarKeepsATieInFromTheLeftLeftOfTheBarsMusic)
{
    int status = -1;
    const std::string made = RunTool("new --type voice " + Path("voice.zin"), &status);
    ASSERT_EQ(status, 0) << made;
    const std::string steps =
        "--tool 903:6 --click 2:1:240:9 --answer '239 3=1 4=6 5=1 6=2 7=1 ok'" +
        Command(CPageLayoutTask::kCommand) + " --click 1:3:0:0,1:3:0:-2" + Repeated(kCmdUndo, 3) +
        Repeated(kCmdRedo, 3) + " --select 0-2:1-2" + Command(CAddTieTask::kTie) +
        " --click 2:0:0:8,2:0:480:-6" + Repeated(kCmdUndo, 5) + Repeated(kCmdRedo, 4) +
        " --click 2:1:480:6 --tool 903:13 --click 0:0:1440:7" + Command(CRebarTask::kCommand);
    const Case kCases[] = {
        {"poured into the first bar", Path("voice.zin"), steps},
        {"undone and done again", Path("voice.zin"), steps + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);
}

// An ottava added over the rest of a note set to voice 3, in a bar whose first voice holds only a
// text: the ottava went to the first voice at the rest's time, left of the text that voice times
// at the bar's start. It takes the time its own voice gives it, as the text does.
TEST_F(MarkOrderSoundness, AnOttavaOverAnotherVoiceKeepsTheTimesOfItsOwnVoicesMarks)
{
    int status = -1;
    const std::string made = RunTool("new --type single " + Path("single.zin"), &status);
    ASSERT_EQ(status, 0) << made;
    const std::string steps = "--tool 903:2 --click 0:3:1680:-5 --select 0-0:3-3" +
                              Command(kCmdVoiceFirst + 2) +
                              " --tool 913:0 --click 0:3:1440:-6 --type text --end-text"
                              " --select 0-0:3-3:240-1680" +
                              Command(CAddOttavaTask::kAdd8va);
    const Case kCases[] = {
        {"an ottava over the rest", Path("single.zin"), steps},
        {"undone and done again", Path("single.zin"),
         steps + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);
}
