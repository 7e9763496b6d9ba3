// Edits through zintool edit that once left a tie ending on a note that is not the next one of its
// voice (the score checker runs after every step of a test run).
#include "EditSoundnessFixture.h"
#include "editing/CommandIds.h"

#include <gtest/gtest.h>

#include <string>

class TieSoundness5 : public EditSoundnessFixture
{
};

// Two 4/4 bars pasted after a short note into a 3/2 bar: the first bar's music, which ends on a
// tie, and the start of the second share the long bar. The first bar was laid out before the
// second bar's notes went in at even places among them, so a note of the second bar stood before
// the tie's end note, and the timing pass put it between the tied notes.
TEST_F(TieSoundness5, PastedBarsSharingALongerBarKeepTheirOrder)
{
    const std::string song = std::string(ZIN_TESTDATA_DIR) + "/midi/test-karaoke-kar.mid";
    // The song's four bars on one system (Set Layout, 33002), where these steps were found: the
    // import gives its crowded bars systems of their own.
    const std::string intoLongBars =
        "--cursor 0:0:0 --answer 239 5=1 6=4 ok --command 33002 "
        "--select 0-0:2-2 --command 1003 --select 0-0:3-3" + Command(kCmdCut) +
        " --select 0-0:1-1 --command 35300 --select 0-0:1-3" + Command(kCmdCut) +
        " --click 0:0:480:1" + Command(kCmdPaste) +
        " --answer 233 3=2 4=1 ok --command 33000 --click 0:3:0:-7 --answer 237 3=2 4=1 ok "
        "--command 34000 --answer 303 5=1 8=1 ok --command 33007 --answer 247 6=3 7=2 ok "
        "--command 34005 --click 1:3:960:7 --answer 303 5=1 9=1 ok --command 33007 --answer 235 "
        "3=1 ok --command 33001 --tool 903:5 --click 2:0:1440:-8" +
        Command(kCmdPaste);
    const Case kCases[] = {
        {"after a short note of a song's other track", song, intoLongBars},
        {"undone and done again", song, intoLongBars + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);
}
