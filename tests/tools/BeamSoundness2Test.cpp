// Edits through zintool edit that once left beams unsound: a beamed note without a stem, a note
// under no beam or under two, a beam over no note. The checker after each step stops the tool
// (status 3) at the first broken rule.
#include "EditSoundnessFixture.h"
#include "editing/NotateAsTask.h"
#include "editing/ToolState.h"
#include "editing/notes/GraceTask.h"
#include "editing/notes/StemTask.h"
#include "model/BarItem.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "notation/RawNote.h"
#include "resources/CommandIds.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class BeamSoundness2 : public EditSoundnessFixture
{
protected:
    // Eight eighths in bar 0 of the piano score, beamed by the meter.
    static std::string Eighths()
    {
        return "--fill '0 0: n60/4 n62/4 n64/4 n65/4 n67/4 n69/4 n71/4 n72/4'";
    }
};

} // namespace

// Notes to Rest on a bar that holds a beam of notes and, after it, a beam of grace notes: the
// first beam goes with its notes, and the grace beam, whose notes are rests now, goes as well
// instead of staying over rests it no longer covers.
TEST_F(BeamSoundness2, NotesToRestTakesEveryBeamOfTheBarAway)
{
    const std::string karaoke = std::string(ZIN_TESTDATA_DIR) + "/midi/test-karaoke-kar.mid";
    const Case cases[] = {
        {"eighths, then grace notes made of the second half", Path("piano.zin"),
         Eighths() + " --select 0-0:0-0:960-1920" + Command(CGraceTask::kMenuCommand) +
             " --select 0-0:0-0" + Command(kCmdNotesToRests)},
        {"grace notes over a barline", karaoke,
         "--select 0-0:2-3:480-240" + Command(CGraceTask::kMenuCommand) + " --select 0-0:2-2" +
             Command(kCmdNotesToRests)},
    };
    RunCases(cases);
}

// Beam Manually joins stems: notes whose stems were hidden show them again under the new beam.
TEST_F(BeamSoundness2, BeamManuallyShowsHiddenStems)
{
    const Case cases[] = {
        {"all stems hidden", Path("piano.zin"),
         Eighths() + " --select 0-0:0-0" + Command(CStemTask::kHideStem) + " --select 0-0:0-0" +
             Command(kCmdBeamManually)},
        {"one stem hidden", Path("piano.zin"),
         Eighths() + " --select 0-0:0-0:240-480" + Command(CStemTask::kHideStem) +
             " --select 0-0:0-0:0-720" + Command(kCmdBeamManually)},
    };
    RunCases(cases);

    // The notes of the selection lie under one beam, each with its stem; the notes after it
    // keep their hidden stems.
    auto doc = Edit(Eighths() + " --select 0-0:0-0" + Command(CStemTask::kHideStem) +
                    " --select 0-0:0-0:0-720" + Command(kCmdBeamManually));
    ASSERT_TRUE(doc);
    CTrkBar& bar = *doc->GetScore().GetTrkBar(0, 0);
    bar.MakeCurrent();
    int beams = 0;
    int note = 0;
    for (CBarItem* item = bar.GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
        if (item->IsDeleted())
            continue;
        beams += item->IsBeam();
        if (!item->IsNote())
            continue;
        const bool selected = note < 3;
        EXPECT_EQ(item->As<CRawNote>().IsBeamed(), selected) << "note " << note;
        EXPECT_EQ(item->As<CRawNote>().HasNoStem(), !selected) << "note " << note;
        ++note;
    }
    EXPECT_EQ(note, 8);
    EXPECT_EQ(beams, 1);
}

// A note entered in the gap that a tremolo pair over the barline leaves in a bar made longer
// (4/4 to 5/2) stands under the tremolo's beam: splitting it into two tied notes beams them by
// the meter no more, which put them under two beams.
TEST_F(BeamSoundness2, NoteBetweenATremoloPairStaysUnbeamed)
{
    const std::string karaoke = std::string(ZIN_TESTDATA_DIR) + "/midi/test-karaoke-kar.mid";
    const std::string notes = " --tool " + std::to_string(kToolIdNotes);
    const Case cases[] = {
        {"two tied notes", karaoke,
         "--cursor 0:0:0 --answer '247 6=5 7=2 ok'" + Command(kCmdSetMeter) + notes +
             ":14 --click 0:1:960:1 --select 0-0:1-3" + Command(kCmdMakeInvisible) +
             " --select 0-0:1-3:480-480" + Command(kCmdTremoloEighths + 2) + notes +
             ":4 --click 0:1:2640:5 --select 0-0:0-1" + Command(CNotateAsTask::kTwoTiedNotes)},
    };
    RunCases(cases);
}
