// Edits through zintool edit that once left beams unsound, on imported scores with beams made by
// hand: a note under two beams, a beam over no note. The checker after each step stops the tool
// (status 3) at the first broken rule.
#include "EditSoundnessFixture.h"
#include "editing/ToolState.h"
#include "resources/CommandIds.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class BeamSoundness3 : public EditSoundnessFixture
{
protected:
    static std::string Midi(const char* name)
    {
        return std::string(ZIN_TESTDATA_DIR) + "/midi/" + name;
    }
    // The note tool entering a value (its palette code) at a spot T:B:TIME:STEP.
    static std::string Enter(int code, const char* spot)
    {
        return " --tool " + std::to_string(kToolIdNotes) + ":" + std::to_string(code) +
               " --click " + spot;
    }
};

} // namespace

// A beam made by hand from the middle of bar 0 into bar 2; a note entered in bar 0 beams its beat
// group afresh by the meter. The beam by hand ends before the group instead of staying over the
// notes the new beam takes.
TEST_F(BeamSoundness3, EntryBeamsTheGroupOutOfABeamMadeByHand)
{
    const std::string karaoke = Midi("test-karaoke-kar.mid");
    const std::string byHand = " --select 0-0:0-2:720-240" + Command(kCmdBeamManually);
    const Case cases[] = {
        {"a head added to a chord under the beam", karaoke,
         byHand + Enter(6, "0:0:960:-7")},
        {"a note entered under the beam, which begins at a rest", karaoke,
         Enter(15, "0:0:480:-5") + Enter(6, "0:0:240:-2") + byHand + Enter(6, "0:0:960:-7")},
    };
    RunCases(cases);
}
