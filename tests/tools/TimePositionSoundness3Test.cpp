// Edits through zintool edit (the score checker runs after every step of a test run) that once
// left items at places outside their bar once the bar's width changed.
#include "EditSoundnessFixture.h"
#include "editing/MultiBarTask.h"
#include "editing/PageSizeTask.h"
#include "editing/WrapBarTask.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "resources/CommandIds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class TimePositionSoundness3 : public EditSoundnessFixture
{
};

// The places of the live symbols of a track-bar, in run order.
std::vector<int> SymbolPlaces(CZinDoc& doc, int track, int bar)
{
    std::vector<int> places;
    CTrkBar* trkBar = doc.GetScore().GetTrkBar(int16_t(track), int16_t(bar));
    trkBar->MakeCurrent();
    for (CBarItem* item = trkBar->GetItems(); item && !item->IsEnd(); item = item->GetNext())
        if (!item->IsDeleted() && item->IsSymbol())
            places.push_back(item->Rec().position);
    return places;
}

} // namespace

// A click in a bar's prefix or end area (here where the bars of a multi-measure rest stand, beside
// the next bar's time signature or at the last shown bar's final barline) places an item at the
// start or end of the bar's note area: a place is a share of the note area's width, and a page
// made wider stretches the note area while the prefix and the end area keep their widths.
TEST_F(TimePositionSoundness3, AnItemClickedBesideTheNoteAreaStaysInsideTheBarWhenItWidens)
{
    const std::string wider =
        " --answer 241 3=11.00 4=11.00 5=0.26 6=0.75 15=98 ok" + Command(CPageSizeTask::kCommand);
    const std::string restToTheEnd = "--cursor 0:8:0 --answer 259 3=4 ok" +
                                     Command(CMultiBarTask::kCommand) +
                                     " --tool 918:4 --click 0:10:0:-3";
    const std::string restBeforeAMeter =
        "--cursor 0:8:0 --answer 247 6=7 7=2 ok" + Command(kCmdSetMeter) +
        " --cursor 0:4:0 --answer 259 3=4 ok" + Command(CMultiBarTask::kCommand) +
        " --tool 918:4 --click 0:5:0:-3";
    const Case kCases[] = {
        {"at the final barline of a bar before a multi-measure rest's hidden bars",
         Path("piano.zin"), restToTheEnd + wider},
        {"in the prefix of a bar with a time signature after a multi-measure rest",
         Path("piano.zin"), restBeforeAMeter + wider},
        {"the soak's steps on the piano score", Path("piano.zin"),
         "--tool 903:12 --click 0:0:960:1 --answer 233 3=2 5=1 ok" + Command(kCmdInsertPage) +
             " --click 0:4:0:-6 --answer 259 3=5 ok" + Command(CMultiBarTask::kCommand) +
             " --click 1:0:960:-6,1:1:0:9 --tool 915:6 --click 1:12:0:-3 --tool 903:5 "
             "--click 3:2:240:9 --command 33011 --tool 918:4 --click 0:5:0:-3" +
             wider},
        {"the soak's steps on a scale, made fewer bars a system",
         std::string(ZIN_TESTDATA_DIR) + "/midi/test-c-major-scale.mid",
         "--redraw --tool 915:2 --click 0:1:480:3" + Command(kCmdIncreaseSystems) +
             " --answer 233 3=2 4=1 ok" + Command(kCmdInsertPage) +
             " --cursor 0:4:1440 --answer 259 3=5 ok" + Command(CMultiBarTask::kCommand) +
             " --answer 239 3=1 4=2 5=1 6=1 7=0 ok --command 33002 --answer 235 3=1 ok" +
             Command(kCmdDeletePage) + " --cursor 1:7:480 --answer 247 6=7 7=2 ok" +
             Command(kCmdSetMeter) + " --tool 918:15 --click 1:3:960:6" +
             Command(CWrapBarTask::kDecrease)},
    };
    RunCases(kCases);

    struct Place
    {
        const std::string& steps;
        int bar;
        int position; // 1/1024 of the note area
    };
    const Place kPlaces[] = {{restToTheEnd, 8, 1024}, {restBeforeAMeter, 8, 0}};
    for (const Place& place : kPlaces) {
        auto doc = Edit(place.steps);
        ASSERT_TRUE(doc);
        EXPECT_EQ(SymbolPlaces(*doc, 0, place.bar), std::vector<int>{place.position});
    }
}
