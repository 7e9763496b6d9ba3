// Edits through zintool edit that once left a beam or a tuplet broken: a beamed note under no
// beam or under two, a tuplet member outside its tuplet, a tuplet whose members no longer fill it.
// The checker after each step stops the tool (status 3) at the first broken rule.
#include "EditSoundnessFixture.h"
#include "editing/AddTupletTask.h"
#include "editing/CommandIds.h"
#include "editing/MultiBarTask.h"
#include "editing/NotateAsTask.h"
#include "editing/PageLayoutTask.h"
#include "model/BarItem.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "notation/RawNote.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class BeamTupletSoundness : public EditSoundnessFixture
{
protected:
    // Three quarters of a 3:2 triplet over the first half of bar 0.
    static std::string QuarterTriplet()
    {
        return "--fill '0 0: n60 n62 n64 r' --select 0-0:0-0:0-1440 --answer '234 3=3 4=2 6=0 ok'" +
               Command(CAddTupletTask::kTupletDialog);
    }
};

} // namespace

// Merge brings notes alone, without the tuplets they were members of: the merged notes leave
// their tuplet and keep their time, wherever they land.
TEST_F(BeamTupletSoundness, MergedTupletMembersLeaveTheirTuplet)
{
    const std::string piano = Path("piano.zin");
    const std::string scale = std::string(ZIN_TESTDATA_DIR) + "/midi/test-c-major-scale.mid";
    const Case cases[] = {
        {"into an empty bar", piano,
         QuarterTriplet() + " --select 0-0:0-0" + Command(kCmdCopy) + " --cursor 0:1:0" +
             Command(kCmdMerge)},
        {"beside the notes of the bar", piano,
         QuarterTriplet() + " --fill '0 1: n72/2 n74/2' --select 0-0:0-0" + Command(kCmdCopy) +
             " --cursor 0:1:0" + Command(kCmdMerge)},
        {"grace notes of a tuplet cut and merged", scale,
         "--answer '239 3=1 4=5 5=1 6=4 7=1 ok'" + Command(CPageLayoutTask::kCommand) +
             " --tool 903:4 --click 0:3:480:2 "
             "--click 0:3:480:-2 --select 0-0:3-3" +
             Command(kCmdGraceNote) + " --cursor 0:2:480 --answer '237 3=1 5=1 ok'" +
             Command(kCmdInsertMeasure) + " --select 0-0:3-6:720-240" + Command(kCmdTuplet) +
             " --select 0-0:4-4" + Command(kCmdCut) + Command(kCmdMerge)},
    };
    RunCases(cases);
}

// A note merged over the rest that ends a triplet: the rest stays the triplet's member and the
// note goes to a voice with room, at its own time (it took the rest's place, and the triplet lost
// a member; alone in its new voice, the note was then timed from the bar's start).
TEST_F(BeamTupletSoundness, ANoteMergedOverATupletRestGoesToAnotherVoiceAtItsTime)
{
    const auto doc = Edit("--fill '0 0: n60 n62 r r' --select 0-0:0-0:0-1440 --answer '234 3=3 4=2 "
                          "6=0 ok'" +
                          Command(CAddTupletTask::kTupletDialog) +
                          " --fill '0 1: r/3 r/4 n67/4 r/2' --select 0-0:1-1" + Command(kCmdCopy) +
                          " --cursor 0:0:0 --select 0-0:2-2" + Command(kCmdMerge));
    ASSERT_TRUE(doc);
    CTrkBar& bar = *doc->GetScore().GetTrkBar(0, 0);
    std::vector<int> merged; // the times of the notes of pitch 67
    for (CBarItem* item = bar.GetItems(); item && !item->IsEnd(); item = item->GetNext())
        if (!item->IsDeleted() && item->IsNote() && item->As<CRawNote>().GetHead(0).pitch == 67)
            merged.push_back(item->Rec().time);
    EXPECT_EQ(merged, std::vector<int>{720});
}

// Delete Measure takes a beam away with its bar: the notes of a kept bar that the beam carried on
// over the barline are beamed no longer.
TEST_F(BeamTupletSoundness, DeletedBarTakesItsBeamFromTheNextBar)
{
    const std::string multichannel =
        std::string(ZIN_TESTDATA_DIR) + "/midi/test-multichannel-chords-1.mid";
    const Case cases[] = {
        {"eighths beamed by hand over a barline", Path("piano.zin"),
         "--fill '0 1: n60/4 n62/4 n64/4 n65/4 n67/4 n69/4 n71/4 n72/4' "
         "--fill '0 2: n72/4 n71/4 n69/4 n67/4 n65 n64' --select 0-0:1-2:1440-480" +
             Command(kCmdBeamManually) + " --cursor 0:1:0 --answer '236 3=1 ok'" +
             Command(kCmdDeleteMeasure)},
        {"quarters beamed by hand over bars, two bars deleted", multichannel,
         "--cursor 1:1:480 --answer '237 3=2 4=1 ok'" + Command(kCmdInsertMeasure) +
             " --answer '239 3=1 4=2 5=1 6=6 7=1 ok'" + Command(CPageLayoutTask::kCommand) +
             " --tool 903:3 --click 0:4:960:2 --select 0-0:3-6" + Command(kCmdBeamManually) +
             " --cursor 0:2:480 --answer '236 3=2 ok'" + Command(kCmdDeleteMeasure)},
    };
    RunCases(cases);
}

// A paste at another place in the bar stands its notes at the linear places of their new times:
// a pasted beam ends on its notes there (not where a shift by its start would put its end, in the
// next bar), and a beam that would now reach over a barline gives way to beams by the meter.
// Notes pasted into a voice that holds nothing before them keep their time.
TEST_F(BeamTupletSoundness, PastedBeamsEndOnTheirNotes)
{
    const std::string karaoke = std::string(ZIN_TESTDATA_DIR) + "/midi/test-karaoke-kar.mid";
    const std::string sixteenths =
        "--fill '0 0: n60/2 n62/5 n64/5 n65/5 n67/5 n69/4 n71/4' "
        "--fill '0 1: n72 n72 n72 n72/4 n72/4' --fill '0 2: n72/4 n72/4 n72/4 n72/4 n72/2' "
        "--select 0-0:0-2" +
        Command(kCmdBeamByMeter);
    const Case cases[] = {
        {"four sixteenths pasted over a barline", Path("piano.zin"),
         sixteenths + " --select 0-0:0-0:960-1440" + Command(kCmdCopy) + " --cursor 0:1:1680" +
             Command(kCmdPaste)},
        {"three of four beamed sixteenths pasted over a barline", Path("piano.zin"),
         sixteenths + " --select 0-0:0-0:960-1320" + Command(kCmdCopy) + " --cursor 0:1:1680" +
             Command(kCmdPaste)},
        {"triplets of a second voice pasted late in a bar", karaoke,
         "--select 0-0:2-2" + Command(kCmdVoiceFirst + 1) +
             " --tool 903:6 --click 0:0:1440:9 --tool 903:4 --click 0:2:1680:-7 --select 0-0:2-3" +
             Command(kCmdNotesToTuplet) + " --select 0-0:0-3:480-480" + Command(kCmdCopy) +
             Command(kCmdPaste)},
    };
    RunCases(cases);

    // The second voice's eighths pasted at beat 4 of a bar whose second voice is empty stand at
    // beat 4, after rests, not at the bar's start.
    auto doc = Edit("--fill '0 0: n72 n72 n72 n72 v1 n60/4 n62/4 n64/4 n65/4 n67/4 n69/4 n71/4 "
                    "n72/4' --fill '0 1: n72 n72 n72 n72' --select 0-0:0-0:0-720" +
                    Command(kCmdCopy) + " --cursor 0:1:1440" + Command(kCmdPaste));
    ASSERT_TRUE(doc);
    CTrkBar* bar = doc->GetScore().GetTrkBar(0, 1);
    int first = -1;
    for (CBarItem* item = bar->GetItems(); item && !item->IsEnd(); item = item->GetNext())
        if (!item->IsDeleted() && item->IsNote() && item->GetVoice() == 1) {
            first = item->Rec().time;
            break;
        }
    EXPECT_EQ(first, 1440);
}

// A tremolo's beam is no rhythm beam: a tuplet over tremolo notes keeps them under their tremolo
// beams, halved, instead of beaming them again by the meter as plain notes.
TEST_F(BeamTupletSoundness, TupletOverTremoloNotesKeepsTheTremolos)
{
    const std::string karaoke = std::string(ZIN_TESTDATA_DIR) + "/midi/test-karaoke-kar.mid";
    const Case cases[] = {
        {"a tremolo pair and a quarter off the beat", Path("piano.zin"),
         "--fill '0 0: n60/4 n62/4 n64/4 n65 n67/4 n69' --select 0-0:0-0:240-720" +
             Command(kCmdTremoloEighths) +
             " --select 0-0:0-0:240-960 --answer '234 3=3 4=2 6=0 ok'" +
             Command(CAddTupletTask::kTupletDialog)},
        {"tremolos of an imported track", karaoke,
         "--tool 915:6 --click 0:1:960:-7 --select 2-2:0-0" + Command(kCmdTremoloEighths) +
             " --tool 903:5 --click 0:0:480:-7 --tool 903:2 --click 2:0:960:0"
             " --select 1-2:0-1:480-1680" +
             Command(kCmdTuplet)},
    };
    RunCases(cases);
}

// Beaming a voice again by the meter (as entering a note does) leaves a tremolo's notes under
// their tremolo beam, halved, and beams the notes around it each side by itself; a tremolo beam
// whose notes went to another voice goes.
TEST_F(BeamTupletSoundness, BeamingByTheMeterKeepsTremolos)
{
    const std::string karaoke = std::string(ZIN_TESTDATA_DIR) + "/midi/test-karaoke-kar.mid";
    const Case cases[] = {
        {"a note entered before a tuplet over tremolos", karaoke,
         "--select 0-0:1-1" + Command(kCmdBeamGroupFirst + 6) +
             " --tool 903:16 --click 0:3:960:2 --tool 915:6 --click 0:1:960:-7 --cursor 1:0:960"
             " --answer '259 3=6 ok'" +
             Command(CMultiBarTask::kCommand) +
             " --tool 903:6 --click 2:1:480:9 --tool 900:0 --click 0:3:960:-5"
             " --answer '242 5=1 6=1 cancel'" +
             Command(kCmdHideShowStaves) + " --select 2-2:0-0" + Command(kCmdTremoloEighths) +
             " --select 0-0:1-1" + Command(kCmdGraceNote) +
             " --tool 903:3 --click 0:1:480:5 --tool 900:0 --click 2:0:1440:6" +
             Command(kCmdJustify) + " --tool 900:0 --click 2:3:1680:-6 --answer '246 4=168 ok'" +
             Command(kCmdSetTempo) + " --tool 903:5 --click 0:0:480:-7 --select 0-0:1-1" +
             Command(kCmdBeamManually) + " --tool 914:0 --click 1:3:480:4 --select 2-2:1-1" +
             Command(kCmdSetNoteHead) +
             " --tool 903:2 --click 2:0:960:0 --tool 912:9 --click 1:2:960:-9 --tool 903:2"
             " --click 2:3:480:-4 --tool 903:4 --click 0:1:0:0 --select 1-2:0-1:480-1680" +
             Command(kCmdTuplet) +
             " --tool 911:0 --click 2:1:960:8 --tool 908:16 --tool 900:0 --click 1:0:960:-5"
             " --answer '303 3=1 8=1 ok'" +
             Command(kCmdInsertTrack) + " --tool 903:5 --click 3:2:960:9 --select 3-3:2-2:0-480" +
             Command(CNotateAsTask::kTwoTiedNotes) + " --tool 903:4 --click 3:0:240:8"},
        {"tremolo notes set to another voice", karaoke,
         "--select 0-0:3-3" + Command(kCmdTremoloEighths + 1) + " --select 0-0:3-3" +
             Command(kCmdVoiceFirst + 3)},
    };
    RunCases(cases);
}

// A tremolo halves its notes; a tuplet's members halved would no longer fill their tuplet. A
// tremolo over a selection that takes in some of a tuplet leaves the members as they are (Tremolo
// 64ths over part of an imported piece's triplet once left its members adding up to no whole
// number of notes).
TEST_F(BeamTupletSoundness, ATremoloLeavesATupletsMembersTheirValues)
{
    const std::string triplet =
        "--fill '0 0: n60 n62 n64 n65' --select 0-0:0-0:0-1440" + Command(kCmdTuplet);
    const Case cases[] = {
        {"the last member and the note after it", Path("piano.zin"),
         triplet + " --select 0-0:0-0:640-1920" + Command(kCmdTremoloEighths + 3)},
        {"two members and the note after them", Path("piano.zin"),
         triplet + " --select 0-0:0-0:320-1920" + Command(kCmdTremoloEighths + 3)},
        // The notes either side of a beamed triplet of eighths are no pair: their tremolo
        // reached over the triplet, whose notes then lay under two beams.
        {"a beamed triplet between two notes", Path("piano.zin"),
         "--fill '0 0: n60 n62/4 n64/4 n65/4 r/4 n67' --select 0-0:0-0:480-1200 --answer "
         "'234 3=3 4=2 6=1 ok'" +
             Command(CAddTupletTask::kTupletDialog) + " --select 0-0:0-0" +
             Command(kCmdTremoloEighths + 1)},
    };
    RunCases(cases);

    auto doc = Edit(triplet + " --select 0-0:0-0:320-1920" + Command(kCmdTremoloEighths));
    ASSERT_TRUE(doc);
    std::vector<int> times;
    for (CBarItem* item = doc->GetScore().GetTrkBar(0, 0)->GetItems(); !item->IsEnd();
         item = item->GetNext())
        if (!item->IsDeleted() && item->IsNote())
            times.push_back(item->Rec().time);
    // The members keep their thirds of the half; the quarter after them is a tremolo alone.
    EXPECT_EQ(times, (std::vector<int>{0, 320, 640, 960}));
}

// Two eighths at the end of bar 0 beamed by hand with the two at the start of bar 1, then made a
// duplet. The tuplet takes the beam down and builds it again in bar 0 only: the eighths of
// bar 1 stayed marked beamed, under no beam. They leave the beam with it.
TEST_F(BeamTupletSoundness, TupletOverABeamRunningOnLeavesTheNextBarsNotesUnbeamed)
{
    const std::string steps = "--fill '0 0: r/2 r n60/4 n62/4' --fill '0 1: n64/4 n65/4 r r/2'"
                              " --select 0-0:0-1:1440-480" +
                              Command(kCmdBeamManually) +
                              " --select 0-0:0-0:1440-1920 --answer '234 3=2 4=3 ok'" +
                              Command(CAddTupletTask::kTupletDialog);
    const Case kCases[] = {
        {"a duplet over bar 0's eighths", Path("piano.zin"), steps},
        {"undone and done again", Path("piano.zin"),
         steps + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);
}
