// Edits through zintool edit that once left a tie broken: ending on a note that is not the next
// one of its voice, or on a head that carries no end (the score checker runs after every step of
// a test run).
#include "EditSoundnessFixture.h"
#include "editing/CommandIds.h"
#include "editing/AddTieTask.h"
#include "editing/NotateAsTask.h"
#include "editing/RebarTask.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "notation/RawNote.h"
#include "notation/TieType.h"

#include <gtest/gtest.h>

#include <string>

class TieSoundness7 : public EditSoundnessFixture
{
protected:
    static std::string Midi(const char* name)
    {
        return std::string(ZIN_TESTDATA_DIR) + "/midi/" + name;
    }
    // Two bars whose tied E and G (into the next bar) are ties of single notes.
    static std::string Tied()
    {
        return "--fill '0 0: n60 n64 n64 n67' --fill '0 1: n67 n65 n64 n62' --select 0-0:0-1" +
               Command(CAddTieTask::kTie);
    }
};

// A tremolo across a bar line, whose second note starts a tie: Set to Voice moved that note to
// another voice with the halved value it had in the tremolo, so a rest went in after it, between
// the tied notes.
TEST_F(TieSoundness7, NoteLeavingATremoloForAnotherVoiceTakesItsWholeValue)
{
    const std::string scale = Midi("test-c-major-scale.mid");
    const std::string tremoloOverTies = "--select 0-0:1-2" + Command(CNotateAsTask::kTwoTiedNotes) +
                                        " --tool 903:4 --click 0:0:720:-1 --select 0-0:0-2" +
                                        Command(kCmdTremoloEighths) + " --select 0-0:1-1";
    const Case kCases[] = {
        {"to the fifth voice", scale, tremoloOverTies + Command(kCmdVoiceFirst + 4)},
        {"undone and done again", scale,
         tremoloOverTies + Command(kCmdVoiceFirst + 4) + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);
}

// A drag of a selection up or down steps every selected head: the ties and glissandi on the heads
// kept the lines they had, so the heads lost their tie starts (whose ties were looked for on the
// old lines) while their tie ends stayed.
TEST_F(TieSoundness7, TiedNotesDraggedAsASelectionKeepTheirTies)
{
    const std::string chords = Midi("test-multichannel-chords-1.mid");
    const std::string tied = "--select 0-0:1-1" + Command(CNotateAsTask::kTwoTiedNotes) +
                             " --select 0-0:0-1 --tool 900:0";
    const std::string dragDown = tied + " --click 0:1:0:0,0:1:0:-2";
    const Case kCases[] = {
        {"down by the held note", chords, dragDown},
        {"up by the held note", chords, tied + " --click 0:1:0:0,0:1:0:3"},
        {"undone and done again", chords, dragDown + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);
}

// A tie on a note whose next note has another pitch ends on no head: it runs off its bar. Rebar
// ended it where the note's value ran out in the new bar, on a note that carries no tie end.
TEST_F(TieSoundness7, TieRunningOffItsBarRunsOffItAfterRebar)
{
    const std::string scale = Midi("test-c-major-scale.mid");
    const std::string tiedOff = "--select 0-0:0-0:480-960" + Command(CAddTieTask::kDottedTie) +
                                " --cursor 0:0:0 --answer 247 6=";
    const std::string shorter =
        tiedOff + "3 7=4 ok" + Command(kCmdSetMeter) + Command(CRebarTask::kCommand);
    const Case kCases[] = {
        {"into a shorter bar", scale, shorter},
        {"into a longer bar", scale,
         tiedOff + "7 7=2 ok" + Command(kCmdSetMeter) + Command(CRebarTask::kCommand)},
        {"undone and done again", scale, shorter + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);
}

// A note dragged into the place between two tied notes comes between them: the tie over it is
// taken off (it once ran on over the dragged note to a note that is no longer the next one).
TEST_F(TieSoundness7, ANoteDraggedBetweenTiedNotesTakesTheTieOff)
{
    const std::string pastTheBarsTie = Tied() + " --tool 900:0 --click 0:0:480:-4,0:0:1500:-4";
    const Case kCases[] = {
        {"past the note tied into the next bar", Path("piano.zin"), pastTheBarsTie},
        {"in between two tied notes of the bar", Path("piano.zin"),
         Tied() + " --tool 900:0 --click 0:0:0:-6,0:0:720:-6"},
        {"undone and done again", Path("piano.zin"),
         pastTheBarsTie + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);
}

// A clef change that turns the stems of tied notes turns their ties to the side away from the
// stems (they stayed below the heads, running into the stems turned down).
TEST_F(TieSoundness7, TiesTurnWithTheStemsAClefChangeTurns)
{
    auto doc = Edit(Tied() + " --tool 914:1 --click 0:0:480:-8");
    ASSERT_TRUE(doc);
    int ties = 0;
    for (int bar = 0; bar < 2; ++bar) {
        CTrkBar& trkBar = *doc->GetScore().GetTrkBar(0, int16_t(bar));
        trkBar.MakeCurrent();
        for (CBarItem* item = trkBar.GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
            if (item->IsDeleted() || !item->IsNote())
                continue;
            const auto& note = item->As<CRawNote>();
            CBarItem* tie = note.GetHead(0).ties & kHeadTieStart ? trkBar.FindTieFrom(note, 0)
                                                                  : nullptr;
            if (!tie)
                continue;
            ++ties;
            SCOPED_TRACE("the tie of bar " + std::to_string(bar) + " at time " +
                         std::to_string(item->Rec().time));
            EXPECT_FALSE(note.IsStemUp()); // the E and the G above the bass staff
            EXPECT_TRUE(tie->As<CTieType>().IsCurveUp());
        }
    }
    EXPECT_EQ(ties, 2);
}
