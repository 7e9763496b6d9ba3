// Edits through zintool edit that once left a note or rest under two beams (the score checker
// runs after every step of a test run).
#include "EditSoundnessFixture.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "resources/CommandIds.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

class BeamSoundness5 : public EditSoundnessFixture
{
protected:
    static constexpr int kTremoloThirtySeconds = kCmdTremoloEighths + 2;
    static std::string Encore(const char* name)
    {
        return std::string(ZIN_TESTDATA_DIR) + "/encore/" + name;
    }
};

} // namespace

// Some imported files leave every note and rest of a bar at one position. A tremolo makes a beam
// of each two notes, and a beam spans positions: every beam of the bar then lay over every note.
// The bar is spaced first, so that each beam spans its own notes.
TEST_F(BeamSoundness5, ATremoloInABarWhoseNotesShareOnePositionBeamsEachPairApart)
{
    const std::string filter = Encore("midi_artifact_filter.enc");
    const std::string cascade = Encore("midi_artifact_cascade.enc");
    const Case kCases[] = {
        {"thirty-seconds over a rest and two notes", filter,
         "--select 0-0:0-0" + Command(kTremoloThirtySeconds)},
        {"eighths over a rest and two notes", filter,
         "--select 0-0:0-0" + Command(kCmdTremoloEighths)},
        {"sixty-fourths over a run of notes", cascade,
         "--select 0-0:0-0" + Command(kCmdTremoloSixtyFourths)},
        {"undone and done again", cascade,
         "--select 0-0:0-0" + Command(kCmdTremoloSixtyFourths) + Command(kCmdUndo) +
             Command(kCmdRedo)},
    };
    RunCases(kCases);

    // The notes and rest stand apart afterwards.
    auto doc = Edit("--select 0-0:0-0" + Command(kTremoloThirtySeconds), filter);
    ASSERT_TRUE(doc);
    CTrkBar& trkBar = *doc->GetScore().GetTrkBar(0, 0);
    trkBar.MakeCurrent();
    std::set<int> positions;
    int heads = 0;
    for (CBarItem* item = trkBar.GetItems(); item && !item->IsEnd(); item = item->GetNext())
        if (!item->IsDeleted() && item->IsNoteOrRest()) {
            ++heads;
            positions.insert(item->Rec().position);
        }
    EXPECT_EQ(heads, 3);
    EXPECT_EQ(int(positions.size()), heads);
}
