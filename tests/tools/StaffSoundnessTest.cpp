// Edits through zintool edit that once left a head, a rest or a curve shown on a staff its track
// does not have (the checker runs after every step of a test run).
#include "EditSoundnessFixture.h"
#include "ToolRun.h"
#include "editing/AddPedalTask.h"
#include "editing/AddTieTask.h"
#include "editing/notes/NewStaffTask.h"
#include "editing/notes/TablatureTask.h"
#include "resources/CommandIds.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class StaffSoundness : public EditSoundnessFixture
{
};

} // namespace

// Notes of the guitar staff shown on the tablature staff below it, then copied into the
// tablature: the copies kept the staff offset of their heads (and the copied tie its ends'),
// which from the tablature, the score's last track, pointed at no staff. The tablature's fret
// numbers stand on its own staff.
TEST_F(StaffSoundness, NotesToTablatureShowsTheCopiesOnTheTablaturesOwnStaff)
{
    int status = -1;
    const std::string made = RunTool("new --type guitar " + Path("guitar.zin"), &status);
    ASSERT_EQ(status, 0) << made;
    const std::string nextStaff =
        " --select 0-0:0-0" + Command(CNewStaffTask::kNextStaff) + " --select 0-0:0-0";
    const std::string copy = Command(CTablatureTask::kCommand);
    const Case kCases[] = {
        {"two notes", Path("guitar.zin"),
         "--fill '0 0: n71 n67 r r'" + nextStaff + " --answer '258 33=0 34=0 ok'" + copy},
        {"two tied notes, the tie copied", Path("guitar.zin"),
         "--fill '0 0: n67 n67 r r' --select 0-0:0-0" + Command(CAddTieTask::kTie) + nextStaff +
             " --answer '258 33=1 34=0 ok'" + copy},
    };
    RunCases(kCases);
}

// A pedal line under the guitar staff's notes, which are then copied into the tablature, with
// and without their ties, slurs and glissandi: the copies kept the marks of the line's start and
// end, though no line goes along. They carry none.
TEST_F(StaffSoundness, NotesToTablatureLeavesTheMarksOfLinesOffTheCopies)
{
    int status = -1;
    const std::string made = RunTool("new --type guitar " + Path("guitar.zin"), &status);
    ASSERT_EQ(status, 0) << made;
    const std::string pedal = "--fill '0 0: n67 n69 n71 r' --select 0-0:0-0:0-1440" +
                              Command(CAddPedalTask::kFullPedal) + " --select 0-0:0-0";
    const std::string copy = Command(CTablatureTask::kCommand);
    const Case kCases[] = {
        {"without the links", Path("guitar.zin"), pedal + " --answer '258 33=0 34=0 ok'" + copy},
        {"with the links", Path("guitar.zin"), pedal + " --answer '258 33=1 34=0 ok'" + copy},
    };
    RunCases(kCases);
}

// A bar of the treble staff whose note and rests are shown on the bass staff below, pasted into
// the bass staff: the rests kept their offset, which pointed below the score's last staff (the
// heads already went back to their own staff). Both are shown on the staff they were pasted to.
TEST_F(StaffSoundness, PastedRestsShownOnAStaffTheDestinationHasNotStandOnTheirOwn)
{
    const std::string shownBelow =
        "--fill '0 0: n60 r r r' --select 0-0:0-0" + Command(CNewStaffTask::kNextStaff);
    const Case kCases[] = {
        {"into the bass staff", Path("piano.zin"),
         shownBelow + " --select 0-0:0-0" + Command(kCmdCopy) + " --cursor 1:1:0" +
             Command(kCmdPaste)},
        {"undone and done again", Path("piano.zin"),
         shownBelow + " --select 0-0:0-0" + Command(kCmdCopy) + " --cursor 1:1:0" +
             Command(kCmdPaste) + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);
}
