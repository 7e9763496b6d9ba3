// Edits through zintool edit that once left a head, a rest or a curve shown on a staff its track
// does not have (the checker runs after every step of a test run).
#include "EditSoundnessFixture.h"
#include "ToolRun.h"
#include "editing/AddTieTask.h"
#include "editing/notes/NewStaffTask.h"
#include "editing/notes/TablatureTask.h"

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
