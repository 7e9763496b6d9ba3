// Set to Voice through zintool edit on a note tied on over the barline (the checker runs after
// every step of a test run and stops the tool at the first broken rule).
#include "EditSoundnessFixture.h"
#include "editing/AddTieTask.h"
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
