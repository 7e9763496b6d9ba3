// Edits through zintool edit (the score checker runs after every step of a test run): every item
// starts inside its bar, and an item's time and its place in the bar agree in order with the other
// items of its voice.
#include "EditSoundnessFixture.h"
#include "ToolRun.h"
#include "editing/CommandIds.h"
#include "editing/NoteToRawTask.h"
#include "editing/PageLayoutTask.h"
#include "editing/WrapBarTask.h"
#include "editing/notes/StemTask.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

class TimePositionSoundness : public EditSoundnessFixture
{
};

// The kinds and times of the live notes and rests of a track-bar, in run order.
std::vector<std::pair<int, int>> TimedRhythm(CZinDoc& doc, int track, int bar)
{
    std::vector<std::pair<int, int>> rhythm;
    CTrkBar* trkBar = doc.GetScore().GetTrkBar(int16_t(track), int16_t(bar));
    for (CBarItem* item = trkBar->GetItems(); item && !item->IsEnd(); item = item->GetNext())
        if (!item->IsDeleted() && item->IsNoteOrRest())
            rhythm.emplace_back(item->IsNote() ? 1 : 0, int(item->Rec().time));
    return rhythm;
}

} // namespace

// A measure repeat sign stands in the middle of its bar (one bar) or on its end barline (two
// bars) and takes the time of that place among the notes of its voice: in a bar spaced unevenly
// the middle is not half the bar's time, and in a voice fuller than its meter notes past the
// barline stand left of the middle, where the sign comes to stand before them, inside the bar.
TEST_F(TimePositionSoundness, MeasureRepeatSignsTakeTheTimeOfTheirPlace)
{
    const std::string scale = std::string(ZIN_TESTDATA_DIR) + "/midi/test-c-major-scale.mid";
    const std::string overfull = "--fill '0 0: n60/2 n62/2 n64/2 n65/2 n67/2'";
    const std::string uneven = "--fill '0 0: n60/2 n62/5 n64/5 n65/5 n67/5 n69/5 n71/5 n72/5 "
                               "n74/5 n76'";
    const Case kCases[] = {
        {"one bar, over a voice fuller than its meter", Path("piano.zin"),
         overfull + " --tool 916:6 --click 0:0:480:6"},
        {"two bars, over a voice fuller than its meter", Path("piano.zin"),
         overfull + " --tool 916:7 --click 0:0:480:6"},
        {"one bar, over sixteenths spaced wider than a half note", Path("piano.zin"),
         uneven + " --tool 916:6 --click 0:0:0:6"},
        {"two bars, over sixteenths spaced wider than a half note", Path("piano.zin"),
         uneven + " --tool 916:7 --click 0:0:0:6"},
        {"one bar, after notes made half notes", scale,
         "--tool 903:3 --click 0:1:240:1/alt --cursor 0:0:960 --answer 236 3=1 ok" +
             Command(kCmdDeleteMeasure) + " --select 0-0:0-0" + Command(kCmdDurationFirst + 2) +
             " --tool 916:6 --click 0:0:480:6"},
        {"one bar, in a bar whose notes were entered and spaced again", scale,
         "--tool 915:1 --click 0:0:1440:-7 --tool 909:6 --tool 900:0 --click 1:1:1440:-1 "
         "--answer 239 3=1 4=3 5=1 6=2 7=0 ok" +
             Command(CPageLayoutTask::kCommand) + " --cursor 0:1:960" +
             Command(CWrapBarTask::kDecrease) +
             " --tool 907:4 --click 1:1:1440:0 --tool 903:12 --click 0:1:960:5 --tool 903:3 "
             "--click 0:1:1200:7 --tool 903:11 --click 0:1:480:9 --tool 903:3 --click 1:0:1440:-5 "
             "--tool 914:6 --click 0:1:960:2 --tool 916:6 --click 1:1:1440:9"},
    };
    RunCases(kCases);
}

// A paste whose last note runs on into the next bar clears that bar's notes up to the note's end
// and ties the note on into it: what followed the cleared notes there, a rest entered past the
// barline after a whole note, follows the tied-on part, inside the bar.
TEST_F(TimePositionSoundness, APasteTiedIntoTheNextBarRetimesWhatFollowsThere)
{
    auto doc = Edit("--fill '0 0: n60/2 n62 n64' --fill '0 1: n65/1 r/2' --select 0-0:0-0:0-480" +
                    Command(kCmdCopy) + " --cursor 0:0:1440" + Command(kCmdPaste));
    ASSERT_TRUE(doc);
    const std::vector<std::pair<int, int>> expected = {{1, 0}, {0, 480}};
    EXPECT_EQ(TimedRhythm(*doc, 0, 1), expected);

    const std::string chords =
        std::string(ZIN_TESTDATA_DIR) + "/midi/test-multichannel-chords-1.mid";
    const Case kCases[] = {
        {"the soak's steps: a cut passage pasted over a voice fuller than its meter", chords,
         "--tool 903:14 --click 0:2:0:9 --tool 903:2 --click 0:2:1440:8 --select 0-0:1-2:0-1440" +
             Command(kCmdCut) + " --cursor 0:0:1440" + Command(kCmdIncreaseSystems) +
             " --tool 903:2 --click 0:3:480:1 --tool 915:2 --click 0:2:1440:2 --select 0-1:3-3" +
             Command(kCmdDurationFirst + 1) +
             " --tool 903:13 --click 1:3:960:-7/ctrl --tool 903:2 --click 1:1:960:-5 "
             "--select 1-1:1-2:0-240" +
             Command(kCmdPaste) + " alt"},
    };
    RunCases(kCases);
}

// A whole rest alone in its voice stands in the middle of its bar; beside other rests of its voice
// (a whole and a half rest in a bar of five halves) it stands at its time like them, not right of
// the rests that follow it.
TEST_F(TimePositionSoundness, AWholeRestBesideOtherRestsStandsAtItsTime)
{
    const std::string scale = std::string(ZIN_TESTDATA_DIR) + "/midi/test-c-major-scale.mid";
    const std::string fiveHalves = " --answer 247 6=5 7=2 ok" + Command(kCmdSetMeter);
    const Case kCases[] = {
        {"a whole and a half rest beside a note", Path("piano.zin"),
         "--cursor 0:0:0" + fiveHalves + " --fill '0 0: n60 v1 r/1 r/2'"},
        {"the soak's steps: rests a cut leaves in a bar of five halves, then a note entered", scale,
         "--cursor 0:2:480" + fiveHalves + " --tool 903:12 --click 0:2:4320:-6 --select 0-0:2-2" +
             Command(kCmdVoiceFirst + 3) + " --cursor 0:0:960 --answer 236 3=1 ok" +
             Command(kCmdDeleteMeasure) + " --select 0-0:1-1:0-1440" + Command(kCmdCut) +
             " --select 0-0:1-1:480-960 --tool 903:3 --click 0:1:4560:9"},
    };
    RunCases(kCases);
}

// Notes of the bar's length made tremolo pairs last half the bar each: the second pair of a voice
// fuller than its meter follows the first past the barline.
TEST_F(TimePositionSoundness, TremoloPairsOfBarLengthNotesLastHalfTheBarEach)
{
    const std::string scale = std::string(ZIN_TESTDATA_DIR) + "/midi/test-c-major-scale.mid";
    const std::string pairs =
        Command(kCmdDurationFirst) + " --select 0-0:1-1" + Command(kCmdTremoloEighths + 1);
    const Case kCases[] = {
        {"four quarters", Path("piano.zin"),
         "--fill '0 1: n60 n62 n64 n65' --select 0-0:1-1" + pairs},
        {"the soak's steps: two bars of the scale", scale, "--select 0-0:1-2" + pairs},
    };
    RunCases(kCases);
}

// Nudged left, a note and an expression a step right of it on the same pixel come to one place;
// the expression, later in time, stays right of the note.
TEST_F(TimePositionSoundness, NudgedItemsKeepTheOrderOfTheirTimes)
{
    EXPECT_TRUE(Edit("--tool 900:0 --click 0:1:0:-2 --answer 237 3=3 4=1 ok" +
                         Command(kCmdInsertMeasure) +
                         " --tool 903:5 --click 0:3:0:2 --tool 903:5 --click 0:3:1440:5 "
                         "--tool 919:15 --click 0:3:240:6 --tool 900:0 --click 0:3:480:-3 "
                         "--answer 247 6=1 7=8 ok" +
                         Command(kCmdSetMeter) + " --select 0-0:3-3" + Command(kCmdNudgeLeft),
                     std::string(ZIN_TESTDATA_DIR) + "/midi/test-karaoke-kar.mid"));
}

// A stem hidden on a note of a tremolo pair takes the tremolo away: its notes sound their whole
// values again and the voice is retimed after them, past the barline too.
TEST_F(TimePositionSoundness, HidingAStemOnATremoloRetimesItsNotes)
{
    const std::string karaoke = std::string(ZIN_TESTDATA_DIR) + "/midi/test-karaoke-kar.mid";
    const Case kCases[] = {
        {"three pairs of half notes", Path("piano.zin"),
         "--fill '0 0: n60/2 n62/2 n64/2 n65/2 n67/2 n69/2' --select 0-0:0-0" +
             Command(kCmdTremoloEighths) + " --select 0-0:0-0" + Command(CStemTask::kHideStem)},
        {"the soak's steps: pairs of half notes over several bars", karaoke,
         "--select 0-0:0-2" + Command(kCmdDurationFirst + 2) + " --cursor 0:3:1440" +
             Command(kCmdIncreaseSystems) + " --select 0-0:0-3" + Command(kCmdTremoloEighths) +
             " --select 0-0:1-4" + Command(CStemTask::kHideStem) + " ctrl"},
    };
    RunCases(kCases);
}

// A symbol clicked right of another item of its voice takes no earlier time than that item: in a
// bar of performed notes (no notes to take a time from), a guitar mark clicked just right of a
// pedal line's start stands after it in time too.
TEST_F(TimePositionSoundness, AClickedSymbolTakesNoEarlierTimeThanWhatStandsLeftOfIt)
{
    EXPECT_TRUE(Edit("--tool 905:10 --click 0:1:240:-6,0:1:960:0 --select 0-0:1-1" +
                         Command(CNoteToRawTask::kNotesToRaw) +
                         " --tool 903:14 --click 0:0:1440:-8 --tool 918:22 --click 0:1:240:0",
                     std::string(ZIN_TESTDATA_DIR) + "/midi/test-karaoke-kar.mid"));
}
