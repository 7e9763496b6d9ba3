// Edits through zintool edit (the score checker runs after every step of a test run) that once
// left a note or rest whose time lies outside its bar: a rest past the end of a bar cut to a
// shorter meter, left behind when the notes it followed on from were made raw.
#include "EditSoundnessFixture.h"
#include "editing/NoteToRawTask.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "resources/CommandIds.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class TimePositionSoundness5 : public EditSoundnessFixture
{
};

} // namespace

// A rest sounds no further than its bar's end: past the end of a bar cut to 3/8 it only carries
// on the tail of a note. Made raw, the notes before it leave it standing alone outside the bar,
// and it goes.
TEST_F(TimePositionSoundness5, ARestPastTheBarEndGoesWithTheNotesMadeRawBeforeIt)
{
    const std::string meter = " --cursor 0:0:0 --answer 247 6=3 7=8 ok" + Command(kCmdSetMeter);
    const std::string raw = Command(CNoteToRawTask::kNotesToRaw);
    const Case kCases[] = {
        {"two notes running to a rest past the end", Path("piano.zin"),
         "--fill '0 0: n60/2 n62 r'" + meter + " --select 0-0:0-0:0-1200" + raw},
        {"the first of two notes, the rest kept after the second", Path("piano.zin"),
         "--fill '0 0: n60/2 n62 r'" + meter + " --select 0-0:0-0:0-240" + raw},
    };
    RunCases(kCases);

    auto doc = Edit("--fill '0 0: n60/2 n62 r'" + meter + " --select 0-0:0-0:0-1200" + raw);
    ASSERT_TRUE(doc);
    CTrkBar* trkBar = doc->GetScore().GetTrkBar(0, 0);
    trkBar->MakeCurrent();
    int raws = 0;
    for (CBarItem* item = trkBar->GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
        if (item->IsDeleted())
            continue;
        if (item->IsRawNote())
            ++raws;
        if (item->IsRest())
            EXPECT_LT(item->Rec().time, trkBar->GetBarDuration());
    }
    EXPECT_GT(raws, 0);
}
