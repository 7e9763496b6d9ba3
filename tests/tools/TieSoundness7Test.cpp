// Edits through zintool edit that once left a tie broken: ending on a note that is not the next
// one of its voice, or on a head that carries no end (the score checker runs after every step of
// a test run).
#include "EditSoundnessFixture.h"
#include "editing/CommandIds.h"
#include "editing/NotateAsTask.h"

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
    const std::string tremoloOverTies =
        "--select 0-0:1-2" + Command(CNotateAsTask::kTwoTiedNotes) +
        " --tool 903:4 --click 0:0:720:-1 --select 0-0:0-2" + Command(kCmdTremoloEighths) +
        " --select 0-0:1-1";
    const Case kCases[] = {
        {"to the fifth voice", scale, tremoloOverTies + Command(kCmdVoiceFirst + 4)},
        {"undone and done again", scale,
         tremoloOverTies + Command(kCmdVoiceFirst + 4) + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);
}
