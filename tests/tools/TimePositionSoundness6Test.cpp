// Edits through zintool edit (the score checker runs after every step of a test run) that once
// left an item whose time or position lies outside its bar.
#include "EditSoundnessFixture.h"
#include "editing/FillRestTask.h"
#include "editing/RebarTask.h"
#include "editing/notes/NewStaffTask.h"
#include "resources/CommandIds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

class TimePositionSoundness6 : public EditSoundnessFixture
{
protected:
    static std::string Midi(const char* name)
    {
        return std::string(ZIN_TESTDATA_DIR) + "/midi/" + name;
    }
};

} // namespace

// Rebar measures a bar's music from its first note to its last one's end: a controller after
// that end lay later than the first notes of the next bar, which were placed back in the bar
// being filled at a time before its start. Each item goes to the bar of its time.
TEST_F(TimePositionSoundness6, RebarPlacesAnItemPastItsBarsLastNoteBeforeTheNextBarsMusic)
{
    const std::string modulation = Midi("test-rpn-00-05-modulation-depth-range.mid");
    const std::string steps = "--select 0-0:6-8" + Command(kCmdTremoloSixtyFourths) +
                              " --cursor 0:5:1440 --answer 233 3=1 4=1 ok" +
                              Command(kCmdInsertPage) +
                              " --tool 915:0 --click 0:5:480:8 --tool 903:3 --click 1:4:0:-2/alt"
                              " --tool 903:5 --click 1:14:1440:-5 --cursor 1:4:1440" +
                              Command(CRebarTask::kCommand);
    const Case kCases[] = {
        {"a controller of the second track", modulation, steps},
        {"undone and done again", modulation, steps + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);
}

// The same on a song: an ottava of the next bar's music, whose time came before the bar being
// filled, stood at a position left of that bar.
TEST_F(TimePositionSoundness6, RebarKeepsAnOttavaOfTheNextBarsMusicInsideItsBar)
{
    const std::string song = "/usr/share/games/openttd/baseset/openmsx/tttheme2.mid";
    if (!std::filesystem::exists(song))
        GTEST_SKIP() << song << " is not installed";
    const std::string steps = "--tool 903:3 --click 4:0:960:-9 --select 2-2:1-1 --command 4325"
                              " --answer 233 3=2 4=1 ok" +
                              Command(kCmdInsertPage) + " --tool 903:15 --click 4:5:960:7" +
                              Command(CRebarTask::kCommand);
    const Case kCases[] = {
        {"an ottava of the third track", song, steps},
        {"undone and done again", song, steps + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);
}

// Notes made grace notes leave a grace note alone in its bar, which stands after its time's place:
// a clef that Rebar brings in after it, timed at its end, was set at the place of that time, left
// of the grace note, where it read as the grace note's clef. It stands right of it.
TEST_F(TimePositionSoundness6, AClefAfterAGraceNoteEndingABarStandsRightOfIt)
{
    const std::string steps = "--tool 914:8 --click 0:11:480:-1 --tool 903:6 --click 0:9:960:-9"
                              " --tool 903:14 --click 0:4:1440:0 --tool 903:3 --click 0:0:1200:-1"
                              " --tool 903:14 --click 0:5:720:-7 --select 0-0:3-6 --cursor 0:0:0" +
                              Command(CRebarTask::kCommand) + " --select 0-0:5-8" +
                              Command(kCmdGraceNote) + Command(CRebarTask::kCommand);
    const Case kCases[] = {
        {"the clef of the next bar", Path("piano.zin"), steps},
        {"undone and done again", Path("piano.zin"),
         steps + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);
}

// A clef between notes of two voices set to other voices and halved by a tremolo: after the
// upper voice was retimed, the lower voice's rest stood after the clef with the other voice's
// rest, at the same place but a later time. The clef was timed by the rest that came first in
// the bar's order before the lower voice was retimed too, the later one; it takes the earlier.
// (Steps a soak run found on a new single-staff score, cut down.)
TEST_F(TimePositionSoundness6, AClefBeforeTwoVoicesSharingAPlaceTakesTheEarlierTime)
{
    int status = -1;
    const std::string made = RunTool("new --type single " + Path("single.zin"), &status);
    ASSERT_EQ(status, 0) << made;
    const std::string steps =
        "--tool 903:2 --click 0:5:1680:0 --select 0-0:5-5" + Command(kCmdVoiceFirst + 6) +
        " --tool 903:3 --click 0:5:480:1 --tool 914:0 --click 0:5:480:4"
        " --select 0-0:5-6" +
        Command(kCmdVoiceFirst + 4) + " --select 0-0:5-7" + Command(kCmdTremoloEighths + 1);
    const Case kCases[] = {
        {"a tremolo of sixteenths", Path("single.zin"), steps},
        {"undone and done again", Path("single.zin"),
         steps + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);
}

// A clef at a bar's start before a note shown on the next staff governs nothing on its own staff
// and keeps its time; Fill in Rests then put rests after the note, on the clef's staff, and left
// the clef timed before the first of them.
TEST_F(TimePositionSoundness6, FillInRestsTimesAClefByTheFirstRestItGoverns)
{
    const std::string steps =
        "--tool 903:3 --click 0:1:0:0 --select 0-0:1-1" + Command(CNewStaffTask::kNextStaff) +
        " --tool 914:0 --click 0:1:0:4 --cursor 0:1:0" + Command(CFillRestTask::kCommand);
    const Case kCases[] = {
        {"rests after a note on the next staff", Path("piano.zin"), steps},
        {"undone and done again", Path("piano.zin"), steps + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);
}

// A clef at a bar's start before a note and the rests after it, all then shown on the next staff:
// the clef governed none of them on its own staff and kept its time, where the rests (which any
// clef of the bar reads, whatever staff they are shown on) begin later.
TEST_F(TimePositionSoundness6, AClefReadsTheRestsShownOnTheNextStaff)
{
    const std::string steps =
        "--tool 903:3 --click 0:1:0:0 --cursor 0:1:0" + Command(CFillRestTask::kCommand) +
        " --tool 914:0 --click 0:1:0:4 --select 0-0:1-1" + Command(CNewStaffTask::kNextStaff);
    const Case kCases[] = {
        {"note and rests on the next staff", Path("piano.zin"), steps},
        {"undone and done again", Path("piano.zin"), steps + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);
}
