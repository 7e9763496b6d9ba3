// Set to Voice through zintool edit on notes tied on over the barline and on notes that meet a
// tuplet of the voice they go to (the checker runs after every step of a test run and stops the
// tool at the first broken rule).
#include "EditSoundnessFixture.h"
#include "editing/AddTieTask.h"
#include "editing/NotateAsTask.h"
#include "editing/RebarTask.h"
#include "model/BarItem.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "resources/CommandIds.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class VoiceTieSoundness : public EditSoundnessFixture
{
};

} // namespace

// Two halves, the second tied into the next bar; the bar made 5/4 leaves a quarter open after the
// tied half. Set to Voice fills the voice the notes go to with rests, but not after the tied
// half: a rest there would stand between the tie's notes (it once did).
TEST_F(VoiceTieSoundness, SetToVoicePutsNoRestBetweenATiesNotes)
{
    const std::string steps = "--fill '0 0: n60/2 n62/2' --fill '0 1: n62 n64 n65/2' "
                              "--select 0-0:0-1:960-1" +
                              Command(CAddTieTask::kTie) +
                              " --cursor 0:0:0 --answer '247 6=5 7=4 ok'" +
                              Command(kCmdSetMeter) + " --select 0-0:0-1" +
                              Command(kCmdVoiceFirst + 1);
    const Case cases[] = {{"tied half in 5/4 to voice 2", Path("piano.zin"), steps}};
    RunCases(cases);

    auto doc = Edit(steps);
    ASSERT_TRUE(doc);
    CTrkBar& bar = *doc->GetScore().GetTrkBar(0, 0);
    bar.MakeCurrent();
    int rests = 0;
    for (CBarItem* item = bar.GetItems(); item && !item->IsEnd(); item = item->GetNext())
        rests += !item->IsDeleted() && item->IsRest() && item->GetVoice() == 1;
    EXPECT_EQ(rests, 0);
}

// A chord rolled over four Cs, which a dotted note before it pushed over the bar line, is split
// by Rebar into two chords whose four heads are each tied, all on one line and of one pitch:
// they share one tie. Set to Voice on the second chord followed the chain back to the first
// head of the first chord alone, took it with the tie into the new voice and left the other
// three heads starting a tie that was no longer in their voice.
TEST_F(VoiceTieSoundness, TiedHeadsThatShareATieMoveTogether)
{
    const std::string rpn =
        std::string(ZIN_TESTDATA_DIR) + "/midi/test-rpn-00-02-coarse-tuning.mid";
    const std::string rolled = " --select 0-0:1-2" + Command(CNotateAsTask::kArpeggio) +
                               " --select 0-0:0-1:720-240" + Command(kCmdAddDot) +
                               " --cursor 0:1:0" + Command(CRebarTask::kCommand);
    const std::string pushed = "--fill '0 0: n62/2 n64/2' --fill '0 1: n60 n60 n60 n60'"
                               " --select 0-0:1-1" +
                               Command(CNotateAsTask::kArpeggio) + " --select 0-0:0-0:0-480" +
                               Command(kCmdAddDot) + " --cursor 0:0:0" +
                               Command(CRebarTask::kCommand);
    const Case kCases[] = {
        {"a public file's chord", rpn, rolled + " --select 0-0:2-2" + Command(kCmdVoiceLast)},
        {"four Cs pushed over the bar line", Path("piano.zin"),
         pushed + " --select 0-0:2-2" + Command(kCmdVoiceFirst + 1)},
        {"undone and done again", Path("piano.zin"),
         pushed + " --select 0-0:2-2" + Command(kCmdVoiceFirst + 1) + Command(kCmdUndo) +
             Command(kCmdRedo)},
    };
    RunCases(kCases);
}

// A bar of an imported scale where voice 5 holds a triplet of rests: the voice-1 note that sounds
// under the triplet stays in its voice when the whole bar is set to voice 5. It went, and voice 5
// then held a note under the triplet that was not its member.
TEST_F(VoiceTieSoundness, SetToVoiceLeavesANoteUnderTheVoicesTupletWhereItIs)
{
    const std::string scale = std::string(ZIN_TESTDATA_DIR) + "/midi/test-c-major-scale.mid";
    const std::string steps =
        "--tool 903:5 --click 0:2:960:-9/alt --select 0-0:2-2" + Command(kCmdVoiceFirst + 4) +
        " --tool 903:3 --click 0:2:960:-6 --select 0-0:2-2" + Command(kCmdNotesToTuplet) +
        " --tool 903:4 --click 0:2:960:-7 --tool 905:6 --click 0:2:960:-9,0:2:240:3"
        " --select 0-0:2-2" +
        Command(kCmdVoiceFirst + 4);
    const Case kCases[] = {
        {"the bar set to the tuplet's voice", scale, steps},
        {"undone and done again", scale, steps + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);
}
