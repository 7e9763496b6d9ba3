// Edits through zintool edit (the score checker runs after every step of a test run) that once
// left notes and rests at times their bar cannot hold, or not after the item before them in their
// voice.
#include "EditSoundnessFixture.h"
#include "editing/CommandIds.h"
#include "editing/MultiBarTask.h"
#include "editing/NotateAsTask.h"
#include "editing/notes/GraceTask.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "notation/RawHead.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class TimePositionSoundness2 : public EditSoundnessFixture
{
};

// The value codes of the live notes and rests of a track-bar, in run order.
std::vector<int> ValueCodes(CZinDoc& doc, int track, int bar)
{
    std::vector<int> codes;
    CTrkBar* trkBar = doc.GetScore().GetTrkBar(int16_t(track), int16_t(bar));
    trkBar->MakeCurrent();
    for (CBarItem* item = trkBar->GetItems(); item && !item->IsEnd(); item = item->GetNext())
        if (!item->IsDeleted() && item->IsNoteOrRest())
            codes.push_back(item->As<CRawHead>().GetValueCode());
    return codes;
}

} // namespace

// Values so long that a voice would run on past the latest time a bar holds (32767 ticks) are
// refused: the notes keep their values, and none is left at a time cut to that limit.
TEST_F(TimePositionSoundness2, LongerValuesThatRunPastTheLatestTimeAreRefused)
{
    std::string twentyQuarters = "--fill '0 0:";
    std::string quartersAndRests = "--fill '0 0:";
    for (int n = 0; n < 10; ++n) {
        twentyQuarters += " n60 n64";
        quartersAndRests += " n60 r";
    }
    twentyQuarters += "'";
    quartersAndRests += "'";
    const std::string toWholes = " --select 0-0:0-0" + Command(kCmdDurationFirst + 1);
    const Case kCases[] = {
        {"twenty quarters made whole notes", Path("piano.zin"), twentyQuarters + toWholes},
        {"quarter notes and rests made whole", Path("piano.zin"), quartersAndRests + toWholes},
        {"twenty quarters made double whole notes", Path("piano.zin"),
         twentyQuarters + " --select 0-0:0-0" + Command(kCmdDurationFirst)},
    };
    RunCases(kCases);

    auto doc = Edit(twentyQuarters + toWholes);
    ASSERT_TRUE(doc);
    EXPECT_EQ(ValueCodes(*doc, 0, 0), std::vector<int>(20, kValueQuarter));
}

// Grace notes leading in to a note past the end of a full bar, where the places of the times past
// the barline crowd together: each stands right of the rest before them, and keeps the time after
// it when the voice is retimed (here after a note is entered earlier in the bar).
TEST_F(TimePositionSoundness2, GraceNotesCrowdedPastAFullBarStayAfterTheRestBeforeThem)
{
    EXPECT_TRUE(Edit("--select 0-0:0-1" + Command(CNotateAsTask::kTwoTiedNotes) +
                         " --select 0-0:3-3" + Command(kCmdSharp) +
                         " --tool 900:0 --click 0:1:960:4 --answer 259 3=6 ok" +
                         Command(CMultiBarTask::kCommand) + " --tool 909:5 --select 0-0:0-0" +
                         Command(CGraceTask::kMenuCommand) + " --select 0-0:0-0" +
                         Command(kCmdDurationFirst + 1) +
                         " --tool 903:2 --click 0:0:960:5 --tool 903:3 --click 0:0:0:7 "
                         "--tool 903:16 --click 0:0:480:8/ctrl --tool 915:4 --click 0:2:0:-9 "
                         "--tool 903:11 --click 1:0:480:-3 --tool 903:4 --click 1:0:1440:4",
                     std::string(ZIN_TESTDATA_DIR) + "/midi/test-karaoke-kar.mid"));
}
