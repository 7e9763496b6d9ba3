// Heads entered with the note tool through zintool edit (the score checker runs after every
// step): what the entry leaves of the notes around it.
#include "EditSoundnessFixture.h"
#include "editing/CommandIds.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class NoteEntrySoundness : public EditSoundnessFixture
{
};

} // namespace

// A head added to a beamed grace chord makes it a normal note and fits its grace beam again; the
// beam may grow in the bar's block and move it, and the entry goes on with the note where it now
// stands.
TEST_F(NoteEntrySoundness, AHeadAddedToABeamedGraceChordMakesItANote)
{
    const std::string karaoke = std::string(ZIN_TESTDATA_DIR) + "/midi/test-karaoke-kar.mid";
    const std::string steps = "--select 0-0:3-3" + Command(kCmdGraceNote) +
                              " --tool 903:3 --click 0:3:480:5 --cursor 0:0:0 --saveas " +
                              Path("entered.zin");
    int status = -1;
    const std::string out = RunTool("edit " + karaoke + " " + Path("out.zin") + " " + steps, &status);
    ASSERT_EQ(status, 0) << out;
    // The saved score reads back and breaks no rule.
    const std::string report = RunTool("check " + Path("entered.zin"), &status);
    EXPECT_EQ(status, 0) << report;
    EXPECT_EQ(report.find("bar "), std::string::npos) << report;
}
