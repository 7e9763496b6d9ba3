// Edits through zintool edit that once left a line or slur mark on a note with no line or slur
// there, or a tuplet and its members apart (the score checker runs after every step of a test
// run and stops the tool at the first broken rule).
#include "EditSoundnessFixture.h"
#include "editing/AddPedalTask.h"
#include "editing/AddSlurTask.h"
#include "editing/AddTupletTask.h"
#include "editing/CommandIds.h"
#include "editing/NoteToRawTask.h"
#include "editing/ToolState.h"
#include "model/BarItem.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "notation/TieType.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class LineTupletSoundness : public EditSoundnessFixture
{
protected:
    // The Insert Page dialog's answer: one page (or two) after the cursor's page or before it.
    static std::string InsertPage(const std::string& cursor, const std::string& answer)
    {
        return " --cursor " + cursor + " --answer '233 " + answer + " ok'" +
               Command(kCmdInsertPage);
    }
    // A 3:2 tuplet over the notes of bar 0 from tick 0 to the end tick.
    static std::string Triplet(int endTick)
    {
        return " --select 0-0:0-0:0-" + std::to_string(endTick) + " --answer '234 3=3 4=2 6=0 ok'" +
               Command(CAddTupletTask::kTupletDialog);
    }
    // Bar 0 copied and pasted at the cursor in bar 2, after the quarter note there.
    static std::string PasteIntoBar2(int tick)
    {
        return " --fill '0 2: n60 r r r' --select 0-0:0-0" + Command(kCmdCopy) +
               " --cursor 0:2:" + std::to_string(tick) + Command(kCmdPaste);
    }
};

} // namespace

// New pages put their bars between the ends of a mark that runs over the page break: the slur or
// line goes, as when Insert Measure puts bars inside it, and leaves no end mark on the note that
// now follows the new bars.
TEST_F(LineTupletSoundness, InsertedPagesKeepTheMarksReachingOverTheirPlace)
{
    // A second page, and the last note of the first page joined to the first of the second.
    const std::string overPageBreak = InsertPage("0:0:0", "3=1 5=1") +
                                      " --fill '0 11: n62 r r r' --fill '0 12: n57 r r r' "
                                      "--select 0-0:11-12";
    const std::string afterFirstPage = InsertPage("0:0:0", "3=1 5=1");
    const std::string twoBeforeSecondPage = InsertPage("0:12:0", "3=2 4=1");
    const std::string piano = Path("piano.zin");
    const Case kCases[] = {
        {"a bracket, a page after the first", piano,
         overPageBreak + Command(kCmdBracket) + afterFirstPage},
        {"a bracket, two pages before the second", piano,
         overPageBreak + Command(kCmdBracket) + twoBeforeSecondPage},
        {"a pedal line, a page after the first", piano,
         overPageBreak + Command(CAddPedalTask::kHalfPedal) + afterFirstPage},
        {"a slur, two pages before the second", piano,
         overPageBreak + Command(CAddSlurTask::kSlur) + twoBeforeSecondPage},
    };
    RunCases(kCases);
}

// A paste at a time that is not the block's place in its bar stands each item at the linear place
// of its new time. Grace notes all stand at their note's time, and a tuplet over them (or over
// notes spaced otherwise than the linear places) must still cover its members and no more: the
// grace notes keep their order before their note, and the tuplet's end goes with its last member.
TEST_F(LineTupletSoundness, PasteAtAnotherTimeKeepsTupletsOverTheirMembers)
{
    // Three eighths made grace notes before an eighth rest, then a tuplet over the grace notes.
    const std::string graceTuplet = "--fill '0 0: n72/4 n67/4 n74/4 r/4 r r r' "
                                    "--select 0-0:0-0:0-720" +
                                    Command(kCmdGraceNote) + Triplet(240);
    const std::string quarterTriplet = "--fill '0 0: n60 n62 n64 r'" + Triplet(1440);
    const std::string eighthTriplet = "--fill '0 0: n60/4 n62/4 n64/4 r/4 r r r'" + Triplet(720);
    const std::string piano = Path("piano.zin");
    const Case kCases[] = {
        {"grace notes under a tuplet, after the quarter", piano, graceTuplet + PasteIntoBar2(480)},
        {"grace notes under a tuplet, on beat 3", piano, graceTuplet + PasteIntoBar2(960)},
        {"a quarter triplet, after the quarter", piano, quarterTriplet + PasteIntoBar2(480)},
        {"an eighth triplet, after the quarter", piano, eighthTriplet + PasteIntoBar2(480)},
        {"an eighth triplet, an eighth after beat 2", piano, eighthTriplet + PasteIntoBar2(720)},
    };
    RunCases(kCases);

    // The pasted tuplet over the grace notes starts on the first and ends on the last.
    auto doc = Edit(graceTuplet + PasteIntoBar2(480));
    ASSERT_TRUE(doc);
    CTrkBar& bar = *doc->GetScore().GetTrkBar(0, 2);
    bar.MakeCurrent();
    std::vector<int> graces;
    const CBarItem* tuplet = nullptr;
    for (CBarItem* item = bar.GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
        if (item->IsDeleted())
            continue;
        if (item->IsTuplet())
            tuplet = item;
        else if (item->IsNote() && item->Rec().time == 480)
            graces.push_back(item->Rec().position);
    }
    ASSERT_TRUE(tuplet);
    ASSERT_EQ(graces.size(), 3u);
    EXPECT_EQ(tuplet->Rec().position, graces.front());
    EXPECT_EQ(tuplet->As<CTieType>().GetRangeEnd(), graces.back());
}

// Notes to Raw deletes the selected rests: a rest takes its tuplet along (the notes left of it
// are tuplet members no longer), and the tail of a voice fuller than its meter keeps following
// on from what stands before it (rests take the place of the notes made raw and the rests
// deleted before it).
TEST_F(LineTupletSoundness, NotesToRawLeavesNoTupletOrVoiceTailBehind)
{
    const std::string toRaw = Command(CNoteToRawTask::kNotesToRaw);
    const std::string piano = Path("piano.zin");
    const Case kCases[] = {
        {"the rests of a quarter triplet", piano,
         "--fill '0 0: n60 r r r'" + Triplet(1440) + " --select 0-0:0-0:320-1200" + toRaw},
        {"the whole note before the tail", piano,
         "--fill '0 0: n60/1 n62/2 n64' --select 0-0:0-0:0-240" + toRaw},
        {"the whole rest before the tail", piano,
         "--fill '0 0: r/1 n62/2 n64' --select 0-0:0-0:0-240" + toRaw},
        {"a note and the whole rest before the tail", piano,
         "--fill '0 0: n60 r/1 n62' --select 0-0:0-0:0-720" + toRaw},
    };
    RunCases(kCases);
}

// Set to Voice takes down the beams of the notes and rests it moves: a tremolo beam from a bar
// before reaching over a whole rest goes with the rest and the note it ends on, rather than stay
// in the voice they left, over no note.
TEST_F(LineTupletSoundness, SetToVoiceTakesDownTheBeamsOfWhatItMoves)
{
    // A whole rest put in bar 1 with the note tool's rest slot.
    const std::string wholeRest = " --tool " + std::to_string(kToolIdNotes) + ":12 --click 0:1:0:4";
    const std::string tremolo = "--fill '0 0: n60 n62 n64 n65'" + wholeRest +
                                " --fill '0 2: n67 r r r' --select 0-0:0-2" +
                                Command(kCmdTremoloEighths);
    const std::string piano = Path("piano.zin");
    const Case kCases[] = {
        {"the rest and the note to voice 7", piano,
         tremolo + " --select 0-0:1-2" + Command(kCmdVoiceFirst + 6)},
        {"the rest alone to voice 2", piano,
         tremolo + " --select 0-0:1-1" + Command(kCmdVoiceFirst + 1)},
    };
    RunCases(kCases);
}
