// Edits through zintool edit that once left beams unsound: a note under two beams, a beam over no
// note, a beam that runs back to front. The checker after each step stops the tool (status 3) at
// the first broken rule.
#include "EditSoundnessFixture.h"
#include "editing/FillRestTask.h"
#include "editing/NoteToRawTask.h"
#include "editing/RebarTask.h"
#include "editing/notes/GraceTask.h"
#include "editing/ToolState.h"
#include "model/BarItem.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "notation/Beam.h"
#include "notation/RawHead.h"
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
// notes the new beam takes. Ending it shortens the beam's record, which stands before the notes
// in the bar: the note beamed afresh is read again at its new place, not through its old address,
// which then lay over the next record's bytes (unbeaming it there broke the run of records, and
// saving the score never ended).
TEST_F(BeamSoundness3, EntryBeamsTheGroupOutOfABeamMadeByHand)
{
    const std::string karaoke = Midi("test-karaoke-kar.mid");
    const std::string byHand = " --select 0-0:0-2:720-240" + Command(kCmdBeamManually);
    // The bass staff alone, its first bar overfull, under a beam by hand over four bars.
    const std::string overfull =
        Enter(5, "0:0:480:1/ctrl") + Enter(2, "1:0:480:-3") + " --tool " +
        std::to_string(kToolIdSelect) + ":0 --click 0:3:0:2" + Command(kCmdDeleteTrack) +
        Enter(12, "0:0:1680:-5") + Enter(14, "0:0:480:-1/ctrl") + Enter(3, "0:0:1440:-8") +
        " --select 0-0:0-1" + Command(kCmdTremoloEighths) + Enter(3, "0:0:480:-7") +
        Enter(6, "0:1:0:-7") + Enter(2, "0:2:0:0") + Enter(5, "0:3:480:4") + " --select 0-0:0-3" +
        Command(kCmdBeamManually);
    const Case cases[] = {
        {"a head added to a chord under the beam", karaoke, byHand + Enter(6, "0:0:960:-7")},
        {"a note entered under the beam, which begins at a rest", karaoke,
         Enter(15, "0:0:480:-5") + Enter(6, "0:0:240:-2") + byHand + Enter(6, "0:0:960:-7")},
        {"a note entered under a beam over four bars, the first overfull", Path("piano.zin"),
         overfull + Enter(5, "0:0:1680:-1")},
    };
    RunCases(cases);
}

// A tremolo pair from a bar rest to a note two bars on; a note entered in the rest's bar takes
// the rest's place. Rebuilt afterwards (a value set in the other staff beams the bar again), the
// tremolo holds only the note two bars on: it goes, and that note takes its value back, instead
// of standing in the rest's bar at the note's place of the later bar, over no note.
TEST_F(BeamSoundness3, BeamWhoseNotesAllLeftItsBarGoes)
{
    const Case cases[] = {
        {"tremolo from a bar rest replaced by a note", Midi("test-c-major-scale.mid"),
         "--tool 915:0 --click 0:0:0:3 --answer '237 3=3 5=1 ok'" + Command(kCmdInsertMeasure) +
             Enter(11, "0:1:0:-1") + " --tool " + std::to_string(kToolIdSelect) +
             ":0 --click 1:1:0:-4" + Command(CFillRestTask::kCommand) + Enter(3, "0:3:960:-4") +
             " --select 0-0:1-4" + Command(kCmdTremoloEighths + 2) + Enter(4, "0:1:1440:8") +
             " --select 1-1:1-1:0-960" + Command(kCmdDurationFirst)},
    };
    RunCases(cases);
}

// A tremolo pair of a half rest and an eighth in a 3/8 bar that the pair overfills. Rebar moves
// the eighth into the next bar and puts rests in place of the half rest, which runs past the
// barline: the tremolo, with nothing left under it, goes with its rest.
TEST_F(BeamSoundness3, RebarRefillTakesTheTremoloOfItsRestAway)
{
    const Case cases[] = {
        {"half rest and eighth in 3/8", Path("piano.zin"),
         "--fill '0 0: r/2 n60/4' --cursor 0:0:0 --answer '247 6=3 7=8 ok'" +
             Command(kCmdSetMeter) + " --select 0-0:0-0" + Command(kCmdTremoloEighths + 3) +
             " --cursor 0:0:0" + Command(CRebarTask::kCommand)},
    };
    RunCases(cases);
}

// A value set on notes beams them by the meter on the times the new value gives them: four
// quarters made sixteenths share the first beat and one beam. Performed notes made notated, some
// standing out of their order in the bar, take beams that run forward over them.
TEST_F(BeamSoundness3, ValueCommandBeamsOnTheNewTimes)
{
    const Case cases[] = {
        {"performed notes made sixty-fourths", Midi("test-c-major-scale.mid"),
         "--select 0-0:0-0" + Command(kCmdSetTabHead) + " --select 0-0:0-2" +
             Command(kCmdDurationFirst + 4) + Enter(4, "0:2:0:-8") + " --select 0-0:1-1" +
             Command(CGraceTask::kMenuCommand) + Enter(6, "0:0:480:-6") +
             Command(CRebarTask::kCommand) + " --select 0-0:0-2" +
             Command(CNoteToRawTask::kNotesToRaw) + Enter(5, "0:0:1440:-1") + " --select 0-0:0-0" +
             Command(kCmdDurationFirst + 7)},
    };
    RunCases(cases);

    auto doc =
        Edit("--fill '0 0: n60 n62 n64 n65' --select 0-0:0-0" + Command(kCmdDurationFirst + 5));
    ASSERT_TRUE(doc);
    CTrkBar& bar = *doc->GetScore().GetTrkBar(0, 0);
    bar.MakeCurrent();
    int beams = 0;
    int beamed = 0;
    for (CBarItem* item = bar.GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
        if (item->IsDeleted())
            continue;
        beams += item->IsBeam();
        beamed += item->IsNote() && item->As<CRawHead>().IsBeamed();
    }
    EXPECT_EQ(beams, 1);
    EXPECT_EQ(beamed, 4);
}

// A tremolo pair over a bar in which its voice is empty, and over the first half of its last
// bar. Eighths set to that voice there stand between the pair's notes, under its beam: beamed by
// the meter as well, they lay under two beams.
TEST_F(BeamSoundness3, NotesMovedBetweenATremoloPairInLaterBarsStayUnbeamed)
{
    const std::string tremolo = Command(kCmdTremoloEighths + 1);
    const std::string eighths = " --fill '0 1: v1 n64/4 n65/4 r r/2'";
    const std::string toVoice1 = Command(kCmdVoiceFirst);
    const std::string overBar =
        "--fill '0 0: r/2 r n60' --fill '0 2: n67' --select 0-0:0-2:1440-480" + tremolo + eighths +
        " --select 0-0:1-1" + toVoice1;
    const Case cases[] = {
        {"a bar the pair reaches over", Path("piano.zin"), overBar},
        {"the pair's last bar", Path("piano.zin"),
         "--fill '0 0: r/2 r n60' --fill '0 1: r/2 n67 r' --tool " + std::to_string(kToolIdSelect) +
             ":0 --click 0:0:1440:-6 --click 0:1:960:-2/ctrl" + tremolo + eighths +
             " --select 0-0:1-1:0-480" + toVoice1},
    };
    RunCases(cases);

    // The eighths went to voice 1 unbeamed; the pair keeps its beam from bar 0 to bar 2.
    auto doc = Edit(overBar);
    ASSERT_TRUE(doc);
    int moved = 0;
    for (int b = 0; b < 3; ++b) {
        CTrkBar& bar = *doc->GetScore().GetTrkBar(0, int16_t(b));
        bar.MakeCurrent();
        for (CBarItem* item = bar.GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
            if (item->IsDeleted() || item->GetVoice() != 0)
                continue;
            if (item->IsBeam()) {
                EXPECT_TRUE(b == 0 && item->As<CBeam>().IsTremolo() &&
                            item->As<CBeam>().Rec().primary.endBar == 2)
                    << "a beam in bar " << b;
            }
            if (item->IsNote()) {
                EXPECT_EQ(item->As<CRawHead>().IsBeamed(), b != 1) << "a note in bar " << b;
                moved += b == 1;
            }
        }
    }
    EXPECT_EQ(moved, 2);
}

// Grace Notes on the note that ends a beam made by hand from the bar before: the note gives up
// its head and goes, and the beam, held by the earlier bar, is fitted again to the notes it keeps
// (it ended on the place of the note that went). A quarter and its rests beamed to a half in the
// next bar, and the soak's steps on a MIDI import, cut down.
TEST_F(BeamSoundness3, AGraceNoteMadeOfABeamsLastNoteRefitsTheBeamOfTheBarBefore)
{
    const Case cases[] = {
        {"a half beamed from the bar before", Path("piano.zin"),
         "--fill '0 0: n60 r r/2' --fill '0 1: n62/2 r/2' --select 0-0:0-1" +
             Command(kCmdBeamManually) + " --select 0-0:0-1:480-480" +
             Command(CGraceTask::kMenuCommand)},
        {"a note entered into a new bar", Midi("test-track-length.mid"),
         "--tool 900:0 --click 0:0:0:5 --answer 237 3=1 5=1 ok --command 34000 --tool 903:2 "
         "--click 0:1:960:-5 --select 0-0:0-1" +
             Command(kCmdBeamManually) + " --select 0-0:0-1:480-480" +
             Command(CGraceTask::kMenuCommand)},
    };
    RunCases(cases);
}
