// Edits through zintool edit that once left a tie broken: ending on a note that is not the next
// one of its voice, or on a head that carries no end (the score checker runs after every step of
// a test run).
#include "EditSoundnessFixture.h"
#include "editing/CommandIds.h"
#include "editing/AddTieTask.h"
#include "editing/NotateAsTask.h"
#include "editing/RebarTask.h"

#include <gtest/gtest.h>

#include <string>

class TieSoundness7 : public EditSoundnessFixture
{
protected:
    static std::string Midi(const char* name)
    {
        return std::string(ZIN_TESTDATA_DIR) + "/midi/" + name;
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
