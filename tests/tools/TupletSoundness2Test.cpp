// Edits through zintool edit that once left a tuplet whose members no longer fill it (the score
// checker runs after every step of a test run).
#include "EditSoundnessFixture.h"
#include "editing/NotateAsTask.h"
#include "editing/ToolState.h"
#include "model/BarItem.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "notation/RawHead.h"
#include "resources/CommandIds.h"

#include <gtest/gtest.h>

#include <initializer_list>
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

// Tuplet over notes picked one by one (Ctrl-clicks with the select tool; a rubber band of the
// group tool over some heads picks so too) that skip notes between them. Their values alone
// filled the tuplet, so it was made, and its span took in the notes skipped, which kept their
// values: its members no longer made whole notes of it. The notes between are grouped with
// those picked, and the tuplet is made only when all of them fill it.
TEST_F(TupletSoundness2, ATupletOverNotesPickedApartTakesInTheNotesBetween)
{
    const std::string eighths = "--fill '0 0: n72/4 n72/4 n72/4 n72/4 n72/4 n72/4 n72/4 n72/4'";
    // The eighths at the times given, picked with the select tool, then Tuplet.
    auto pick = [](std::initializer_list<int> times) {
        std::string steps = " --tool " + std::to_string(kToolIdSelect) + ":0";
        for (const int time : times)
            steps += " --click 0:0:" + std::to_string(time) + ":1" +
                     (time == *times.begin() ? "" : "/ctrl");
        return steps + Command(kCmdTuplet);
    };
    const Case kCases[] = {
        {"three of five eighths: five do not fill a triplet", Path("piano.zin"),
         eighths + pick({0, 480, 960})},
        {"three of six eighths: the six make a triplet of quarters", Path("piano.zin"),
         eighths + pick({0, 480, 1200})},
        {"undone and done again", Path("piano.zin"),
         eighths + pick({0, 480, 1200}) + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);

    // Six eighths under the one tuplet, the last two outside it.
    auto doc = Edit(eighths + pick({0, 480, 1200}));
    ASSERT_TRUE(doc);
    CTrkBar& bar = *doc->GetScore().GetTrkBar(0, 0);
    bar.MakeCurrent();
    int tuplets = 0;
    int members = 0;
    for (CBarItem* item = bar.GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
        if (item->IsDeleted())
            continue;
        tuplets += item->IsTuplet();
        members += item->IsNote() && item->As<CRawHead>().IsInTuplet();
    }
    EXPECT_EQ(tuplets, 1);
    EXPECT_EQ(members, 6);
}
