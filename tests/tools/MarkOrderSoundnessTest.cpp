// Edits through zintool edit that once left a mark of a voice (a symbol, a text, an ottava, a
// dynamic) out of order with its notes: a mark of a later time standing left of a note, or a note
// standing left of a mark of an earlier time (the checker runs after every step of a test run).
#include "EditSoundnessFixture.h"
#include "editing/NotateAsTask.h"
#include "resources/CommandIds.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class MarkOrderSoundness : public EditSoundnessFixture
{
};

// A chord symbol placed in the middle of an empty bar keeps its place while sixteenths of the
// other staff widen the bar's first beat, and a half note is then entered at the bar's start.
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
        {"undone and done again", Path("piano.zin"),
         steps + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);
}
