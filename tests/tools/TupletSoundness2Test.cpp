// Edits through zintool edit that once left a tuplet whose members no longer fill it (the score
// checker runs after every step of a test run).
#include "EditSoundnessFixture.h"
#include "editing/NotateAsTask.h"
#include "resources/CommandIds.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class TupletSoundness2 : public EditSoundnessFixture
{
};

} // namespace

// Notate As Triplets over music whose third note already stood in a triplet gave that note a
// triplet eighth's value of a new triplet, and its old triplet kept one member short. Notes
// already grouped so stay as they are.
TEST_F(TupletSoundness2, TripletsLeaveTheMembersOfATupletAlone)
{
    const std::string triplets = Command(CNotateAsTask::kTriplets);
    const std::string tripletOnTheSecondBeat =
        "--fill '0 0: n60/4 n62/4 n64/4 n65/4 n67/2' --select 0-0:0-0:480-960" + triplets;
    const std::string ritmo = std::string(ZIN_TESTDATA_DIR) + "/encore/ritmo.enc";
    const Case kCases[] = {
        {"the whole bar", Path("piano.zin"),
         tripletOnTheSecondBeat + " --select 0-0:0-0" + triplets},
        {"undone and done again", Path("piano.zin"),
         tripletOnTheSecondBeat + " --select 0-0:0-0" + triplets + Command(kCmdUndo) +
             Command(kCmdRedo)},
        {"three bars of a song", ritmo,
         "--select 0-0:3-3:480-960" + triplets + " --select 0-0:3-5" + triplets},
    };
    RunCases(kCases);
}
