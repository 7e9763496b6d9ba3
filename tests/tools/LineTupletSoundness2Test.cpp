// Edits through zintool edit that once left a line or slur mark on a grace note with its item on
// the main note, or tuplet members under no tuplet (the score checker runs after every step of a
// test run and stops the tool at the first broken rule).
#include "EditSoundnessFixture.h"
#include "editing/AddSlurTask.h"
#include "editing/AddTupletTask.h"
#include "editing/CommandIds.h"
#include "editing/RebarTask.h"
#include "editing/notes/GraceTask.h"
#include "model/BarItem.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "notation/RawHead.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class LineTupletSoundness2 : public EditSoundnessFixture
{
protected:
    // A 3:2 tuplet over the notes of bar 0 from tick 0 to the end tick.
    static std::string Triplet(int endTick)
    {
        return " --select 0-0:0-0:0-" + std::to_string(endTick) +
               " --answer '234 3=3 4=2 6=0 ok'" + Command(CAddTupletTask::kTupletDialog);
    }
    // The notes and rests of bar 0 from tick 0 to the end tick made grace notes.
    static std::string Grace(int endTick)
    {
        return " --select 0-0:0-0:0-" + std::to_string(endTick) +
               Command(CGraceTask::kMenuCommand);
    }
};

} // namespace

// Rebar stands each note at the place of its time, a grace note at one place with its main note;
// spacing the bar again then sets the grace note left of it, and a slur or line starting on the
// grace note must go with it rather than with the main note standing at the same old place.
TEST_F(LineTupletSoundness2, RebarKeepsMarksOnGraceNotes)
{
    // An eighth made a grace note before the next eighth: the bar is an eighth short.
    const std::string graceFirst = "--fill '0 0: n71/4 n64/4 r r r' --select 0-0:0-0:0-200" +
                                   Command(kCmdGraceNote);
    const std::string rebar = " --cursor 0:0:0" + Command(CRebarTask::kCommand);
    const std::string piano = Path("piano.zin");
    const Case kCases[] = {
        {"a bracket over the bar", piano,
         graceFirst + " --select 0-0:0-0" + Command(kCmdBracket) + rebar},
        {"a slur over two bars", piano,
         graceFirst + " --select 0-0:0-1" + Command(CAddSlurTask::kSlur) + rebar},
    };
    RunCases(kCases);
}

// A tuplet goes with the last note under it (a rest does not keep it) and clears its members; the
// grace notes made from the notes are put in the bar after that, and keep their tuplet ratio but
// are no members. A block copied from after a tuplet's start holds members without their tuplet.
TEST_F(LineTupletSoundness2, MembersLeftWithoutTheirTupletAreNoMembers)
{
    const std::string piano = Path("piano.zin");
    const std::string quarterTriplet = "--fill '0 0: n60 n62 n64 r'" + Triplet(1440);
    const Case kCases[] = {
        {"grace notes from the notes of a tuplet over a rest", piano,
         "--fill '0 0: n60/4 r/4 n64/4 r/4 r r r'" + Triplet(720) + Grace(400)},
        {"the last two notes of a triplet pasted", piano,
         quarterTriplet + " --select 0-0:0-0:320-700" + Command(kCmdCopy) + " --cursor 0:1:0" +
             Command(kCmdPaste)},
        {"the last two notes of a triplet pasted with notes only", piano,
         quarterTriplet + " --select 0-0:0-0:320-700" + Command(kCmdCopy) + " --cursor 0:1:0" +
             " --answer '269 3=1 4=0 5=0 6=0 7=0 8=0 ok'" + Command(kCmdPasteSpecial)},
    };
    RunCases(kCases);

    // The pasted notes keep the triplet's ratio.
    auto doc = Edit(quarterTriplet + " --select 0-0:0-0:320-700" + Command(kCmdCopy) +
                    " --cursor 0:1:0" + Command(kCmdPaste));
    ASSERT_TRUE(doc);
    int pasted = 0;
    CTrkBar& bar = *doc->GetScore().GetTrkBar(0, 1);
    for (CBarItem* item = bar.GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
        if (item->IsDeleted() || !item->IsNote())
            continue;
        const CRawHead& note = item->As<CRawHead>();
        EXPECT_FALSE(note.IsInTuplet());
        EXPECT_EQ(note.Rec().tupletDivisor, 3);
        EXPECT_EQ(note.Rec().tupletMultiplier, 2);
        ++pasted;
    }
    EXPECT_EQ(pasted, 2);
}
