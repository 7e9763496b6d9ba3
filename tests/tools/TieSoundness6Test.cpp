// Rebar over ties at the edges of its run: a tie from the run's last bar into the bar after it,
// and a tie coming in from the left whose note the run pours after other music (the score checker
// runs after every step of a test run).
#include "EditSoundnessFixture.h"
#include "editing/AddTieTask.h"
#include "editing/CommandIds.h"
#include "editing/RebarTask.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "notation/RawNote.h"
#include "resources/CommandIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

class TieSoundness6 : public EditSoundnessFixture
{
protected:
    // A bar a quarter short, then one whose lower voice runs a quarter over: the two make one run.
    static std::string ShortThenFull(const std::string& secondBarVoice0,
                                     const std::string& secondBarVoice3)
    {
        return "--fill '0 0: n60 n60 n60 v3 r r r' --fill '0 1: " + secondBarVoice0 + " v3 " +
               secondBarVoice3 + "'";
    }
    static std::string Rebar() { return " --cursor 0:0:0" + Command(CRebarTask::kCommand); }
};

// The upper voice's last note is tied into the bar after the run. Poured again, the note ends
// before the run does (the lower voice held the run's last quarter), and its tie ended where the
// note's time ran out instead of on the tied note, which stayed where it was. A whole note poured
// over the new barline is split there, and its tie goes on from the last part to the same note.
TEST_F(TieSoundness6, RebarEndsATieIntoTheBarAfterTheRunOnItsNote)
{
    const std::string after = " --fill '0 2: n65 n67 n69 n71'";
    const std::string quarter = ShortThenFull("n62 n62 n62 n65", "n55/1 n55") + after +
                                " --select 0-0:1-1:1440-1920" + Command(CAddTieTask::kTie) +
                                Rebar();
    const std::string whole = ShortThenFull("n65/1", "r n55/1") + after +
                              " --select 0-0:1-2:0-240" + Command(CAddTieTask::kTie) + Rebar();
    const Case kCases[] = {
        {"a quarter tied into the bar after", Path("piano.zin"), quarter},
        {"undone and done again", Path("piano.zin"),
         quarter + Command(kCmdUndo) + Command(kCmdRedo)},
        {"a whole note poured over the barline", Path("piano.zin"), whole},
        {"the whole note undone and done again", Path("piano.zin"),
         whole + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);

    // The tie is kept: the bar after the run still opens on its end.
    for (const std::string& steps : {quarter, whole}) {
        SCOPED_TRACE(steps);
        auto doc = Edit(steps);
        ASSERT_TRUE(doc);
        CTrkBar& next = *doc->GetScore().GetTrkBar(0, 2);
        next.MakeCurrent();
        CBarItem* first = next.GetItems();
        while (first && !first->IsEnd() && (first->IsDeleted() || !first->IsNote()))
            first = first->GetNext();
        ASSERT_TRUE(first && !first->IsEnd());
        EXPECT_TRUE(first->As<CRawNote>().GetHead(0).ties & kHeadTieEnd);
    }
}

// A tie coming in from the left to the first note of the run's second bar: the note is poured
// into the first bar after its three quarters, where no tie can come in from the left to it.
TEST_F(TieSoundness6, RebarTakesAwayATieInFromTheLeftWhoseNoteNoLongerStartsItsVoice)
{
    const std::string fromTheLeft = ShortThenFull("n62 n62 n62 n62", "r n55/1") +
                                    " --select 0-0:1-1:0-240" + Command(CAddTieTask::kTie) +
                                    Rebar();
    const Case kCases[] = {
        {"tie in from the left", Path("piano.zin"), fromTheLeft},
        {"undone and done again", Path("piano.zin"),
         fromTheLeft + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);
}

// A whole note poured over the new barline leaves five sixteenths for the next bar, which no one
// value holds: they become a quarter tied to a sixteenth. The sixteenth's place came from the bar's
// spacing of its old music (eight sixteenths first), right of the next note poured in, so the
// timing pass put that note between the tied parts. Each part stands before the next note.
TEST_F(TieSoundness6, RebarKeepsTheTiedPartsOfANoteBeforeTheNextNoteOfItsVoice)
{
    const std::string poured = "--fill '0 0: r r/5 n60/1'"
                               " --fill '0 1: n62/5 n62/5 n62/5 n62/5 n62/5 n62/5 n62/5 n62/5 n64/2'" +
                               Rebar();
    const Case kCases[] = {
        {"a remainder of two values", Path("piano.zin"), poured},
        {"undone and done again", Path("piano.zin"),
         poured + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);
}

// Imported music off the beat's grid, rebarred from bar 24 and then again: the first pour splits
// long notes over barlines that fall between the grid's ticks. A part's place came from the bar's
// chart of its old music, past the next note of its voice, and was held to the place just before
// it; the part split again had no place left, so it stood at that note's place and its ties
// joined the wrong parts. Each part now takes its share of the room before the next note.
TEST_F(TieSoundness6, RebarAgainOfMusicOffTheGridGivesEachTiedPartAPlaceOfItsOwn)
{
    const std::string atraing = std::string(ZIN_TESTDATA_DIR) + "/encore/atraing.enc";
    const std::string twice =
        "--click 24:14:960:6" + Command(CRebarTask::kCommand) + Command(CRebarTask::kCommand);
    const Case kCases[] = {
        {"rebarred twice", atraing, twice},
        {"undone and done again", atraing, twice + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);
}

// A dotted sixty-fourth puts a half poured over the barline 15 ticks off the grid: its part in the
// bar (905 ticks) is a quarter, an eighth, a sixteenth and a thirty-second tied, and 5 ticks that
// no value is as short as. They were written as a sixty-fourth, which carried the voice 25 ticks
// past the barline; the thirty-second plays them instead, written as what it is.
TEST_F(TieSoundness6, RebarWritesNoPartOfANoteLongerThanItLasts)
{
    const std::string poured = "--fill '0 0: n60/7 n62/2 n64/2' --fill '0 1: n65 n65 n65 n65'"
                               " --select 0-0:0-0:0-30" +
                               Command(kCmdAddDot) + Rebar();
    const Case kCases[] = {
        {"poured off the grid", Path("piano.zin"), poured},
        {"undone and done again", Path("piano.zin"),
         poured + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);

    auto doc = Edit(poured);
    ASSERT_TRUE(doc);
    for (int bar = 0; bar < 2; ++bar) {
        SCOPED_TRACE("bar " + std::to_string(bar));
        CTrkBar& trkBar = *doc->GetScore().GetTrkBar(0, int16_t(bar));
        trkBar.MakeCurrent();
        const int barLength = trkBar.GetBarDuration();
        int reached = 0;
        for (CBarItem* item = trkBar.GetItems(); item && !item->IsEnd(); item = item->GetNext())
            if (!item->IsDeleted() && item->IsNoteOrRest() && item->GetVoice() == 0) {
                const CRawHead& head = item->As<CRawHead>();
                reached = std::max(reached, item->Rec().time + head.GetWrittenTicks(barLength));
                if (item->IsNote())
                    EXPECT_LE(head.GetWrittenTicks(barLength),
                              item->As<CRawNote>().GetHead(0).duration)
                        << "the note at " << item->Rec().time;
            }
        EXPECT_LE(reached, barLength);
    }
}
