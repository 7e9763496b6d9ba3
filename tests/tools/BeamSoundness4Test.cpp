// Edits through zintool edit that once left a beam ending where no note or rest of its voice
// stands: its last notes were not pasted, were cut, or moved past a barline. The checker after
// each step stops the tool (status 3) at the first broken rule.
#include "EditSoundnessFixture.h"
#include "editing/RebarTask.h"
#include "editing/WrapBarTask.h"
#include "editing/notes/MoveTrackTask.h"
#include "model/BarItem.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "notation/Beam.h"
#include "notation/RawHead.h"
#include "notation/RawNote.h"
#include "resources/CommandIds.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class BeamSoundness4 : public EditSoundnessFixture
{
};

} // namespace

// A bar holding more than its meter, with a beam over two eighths past its meter: a block copied
// or cut up to the second eighth takes the beam but not the note it ends on. Pasted, the beam
// held one note and ended on nothing (or, spaced again, ran back to front); it goes, and the note
// is beamed again where it now stands.
TEST_F(BeamSoundness4, APastedBeamWhoseLastNoteWasNotCopiedGoes)
{
    const std::string overfull = "--fill '0 0: n60/2 n62/2 n64/2 n65/4 n67/4' "
                                 "--select 0-0:0-0:2880-3360" +
                                 Command(kCmdBeamManually) + " --select 0-0:0-0:0-3120";
    const Case cases[] = {
        {"copied, pasted two bars on", Path("piano.zin"),
         overfull + Command(kCmdCopy) + " --cursor 0:2:0" + Command(kCmdPaste)},
        {"cut, pasted in the middle of the next bar", Path("piano.zin"),
         overfull + Command(kCmdCut) + " --cursor 0:1:960" + Command(kCmdPaste)},
    };
    RunCases(cases);

    auto doc = Edit(overfull + Command(kCmdCopy) + " --cursor 0:2:0" + Command(kCmdPaste));
    ASSERT_TRUE(doc);
    CTrkBar& bar = *doc->GetScore().GetTrkBar(0, 3);
    bar.MakeCurrent();
    for (CBarItem* item = bar.GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
        if (item->IsDeleted())
            continue;
        EXPECT_FALSE(item->IsBeam()) << "a beam at time " << item->Rec().time;
        if (item->IsNote()) {
            EXPECT_FALSE(item->As<CRawHead>().IsBeamed()) << "the note at " << item->Rec().time;
        }
    }
}

// A beam made by hand from bar 0 into bar 2; Cut of bar 2 (or Move to Prev Track) takes the notes
// it ended on. The beam ends on the last note it keeps instead of on the place of a note gone.
TEST_F(BeamSoundness4, CutTakingTheEndOfABeamFromAnEarlierBarEndsItOnTheNotesItKeeps)
{
    const Case cases[] = {
        {"a scale's bars 0-2 beamed, bar 2 cut",
         std::string(ZIN_TESTDATA_DIR) + "/midi/test-c-major-scale.mid",
         "--tool 903:6 --click 0:2:960:-1 --select 0-0:0-2" + Command(kCmdBeamManually) +
             " --select 0-0:2-2" + Command(kCmdCut)},
        {"a song's bars 0-2 beamed in one track, part of bars 1-2 moved to the track before",
         std::string(ZIN_TESTDATA_DIR) + "/midi/test-multichannel-chords-1.mid",
         "--select 1-1:0-2:0-1680" + Command(kCmdBeamManually) + " --select 1-1:1-2:480-1680" +
             Command(CMoveTrackTask::kPrevTrack)},
        {"eighths beamed over a barline, the second bar cleared", Path("piano.zin"),
         "--fill '0 0: n60/2 n62 n64/4 n65/4' --fill '0 1: n67/4 n69/4 n71/2 n72' "
         "--select 0-0:0-1:1440-480" +
             Command(kCmdBeamManually) + " --select 0-0:1-1" + Command(kCmdClear)},
    };
    RunCases(cases);
}

// A tremolo over a quarter rest and a quarter in a bar of 1/4: Rebar moves the quarter into the
// next bar. The tremolo, left over its rest alone, goes (it once stayed, ending on the barline).
TEST_F(BeamSoundness4, RebarTakesAwayATremoloLeftOverALoneRest)
{
    const Case cases[] = {
        {"rest and quarter in 1/4", Path("piano.zin"),
         "--fill '0 0: r n60' --cursor 0:0:0 --answer '247 6=1 7=4 ok'" +
             Command(kCmdSetMeter) + " --select 0-0:0-0" + Command(kCmdTremoloEighths) +
             " --cursor 0:0:0" + Command(CRebarTask::kCommand)},
        {"rest and half in 3/8", Path("piano.zin"),
         "--fill '0 0: r/4 n60/2' --cursor 0:0:0 --answer '247 6=1 7=8 ok'" +
             Command(kCmdSetMeter) + " --select 0-0:0-0" + Command(kCmdTremoloEighths + 1) +
             " --cursor 0:0:0" + Command(CRebarTask::kCommand)},
    };
    RunCases(cases);
}

// A beam from bar 0 onto the first notes of bar 1, whose F sharp stood at the bar's start until
// Rebar from bar 1 spaced the bar again: the beam's end, and every line of a tremolo, move with the
// note they end on (they stayed where the note had stood).
TEST_F(BeamSoundness4, RebarFromTheBarABeamRunsIntoMovesTheBeamsEndWithItsNote)
{
    const std::string tremolo = "--fill '0 0: n60/1 n64/4' --fill '0 1: n66/1 n69/4' "
                                "--select 0-0:0-1:1920-240" +
                                Command(kCmdTremoloEighths + 1) + " --cursor 0:1:0" +
                                Command(CRebarTask::kCommand);
    const Case cases[] = {
        {"a tremolo of sixteenths from an over-full bar", Path("piano.zin"), tremolo},
        {"eighths beamed by hand over the barline", Path("piano.zin"),
         "--fill '0 0: n60/2 n62 n64/4 n65/4' --fill '0 1: n66/4 n69/4 n71/2 n72 n74/4 n76/4' "
         "--select 0-0:0-1:1440-480" +
             Command(kCmdBeamManually) + " --cursor 0:1:0" + Command(CRebarTask::kCommand)},
    };
    RunCases(cases);

    auto doc = Edit(tremolo);
    ASSERT_TRUE(doc);
    CTrkBar& next = *doc->GetScore().GetTrkBar(0, 1);
    next.MakeCurrent();
    int noteAt = -1;
    for (CBarItem* item = next.GetItems(); item && !item->IsEnd(); item = item->GetNext())
        if (!item->IsDeleted() && item->IsNote() && item->Rec().time == 0)
            noteAt = item->Rec().position;
    ASSERT_GT(noteAt, 0);
    CTrkBar& bar = *doc->GetScore().GetTrkBar(0, 0);
    bar.MakeCurrent();
    int beams = 0;
    for (CBarItem* item = bar.GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
        if (item->IsDeleted() || !item->IsBeam())
            continue;
        ++beams;
        const CBeam& beam = item->As<CBeam>();
        ASSERT_EQ(beam.GetSegmentCount(), 2);
        for (int n = 0; n < beam.GetSegmentCount(); ++n) {
            EXPECT_EQ(beam.Segment(n).endBar, 1) << "line " << n;
            EXPECT_EQ(beam.Segment(n).endPos, noteAt) << "line " << n;
        }
    }
    EXPECT_EQ(beams, 1);
}

// A tremolo of a quarter and the rest after it; Merge brings in a note over that rest, which gives
// way to it. The tremolo keeps its note alone instead of ending where the rest stood.
TEST_F(BeamSoundness4, MergeOverTheRestOfATremoloFitsTheTremoloToWhatItKeeps)
{
    const Case cases[] = {
        {"a quarter merged over the rest of a tremolo pair", Path("piano.zin"),
         "--fill '0 0: r/4 n64 r/4 r/2' --fill '0 1: n72 r n67/2' --select 0-0:1-1:0-720" +
             Command(kCmdTremoloEighths) + " --select 0-0:0-0" + Command(kCmdCopy) +
             " --cursor 0:1:0" + Command(kCmdMerge)},
    };
    RunCases(cases);
}

// Two beamed groups of eighths merged into a bar whose voice has an eighth of its own at one of
// their times. The merged notes over the voice's rests kept the places they had in their own bar,
// and the bar's times, which follow its places, swapped one of them with the chord the eighth
// became: a note stood under two beams, or beamed under none.
TEST_F(BeamSoundness4, NotesMergedBesideAChordKeepTheirTimes)
{
    const std::string merge = " --fill '0 1: n67/4 n69/4 n71/4 n72/4 n67/4 n69/4 n71/4 n72/4'"
                              " --select 0-0:1-1" +
                              Command(kCmdBeamByMeter) + " --select 0-0:1-1" + Command(kCmdCopy) +
                              " --cursor 0:0:0 --select 0-0:2-2" + Command(kCmdMerge);
    const Case cases[] = {
        {"an eighth at the end of the first group", Path("piano.zin"),
         "--fill '0 0: n60/4 r/4 n62/4 n64/4 r/2'" + merge},
        {"the same beamed by hand over its rest", Path("piano.zin"),
         "--fill '0 0: n60/4 r/4 n62/4 n64/4 r/2' --select 0-0:0-0:0-1440" +
             Command(kCmdBeamManually) + merge},
        {"an eighth at the end of the bar", Path("piano.zin"),
         "--fill '0 0: r/2 r/3 r/4 n64/4'" + merge},
    };
    RunCases(cases);
}

// Eighths beamed from bar 0 into the bars after it; Delete Measure takes the bars the beam ended
// in. The beam ends on the last eighth it keeps in bar 0 instead of on the end of the bar.
TEST_F(BeamSoundness4, DeleteMeasureTakingTheEndOfABeamEndsItOnTheNotesItKeeps)
{
    const std::string first = "--fill '0 0: n60/2 n62 n64/4 n65/4' ";
    const std::string last = "n67/4 n69/4 n71/2 n72' ";
    const Case cases[] = {
        {"beamed over a barline, the second bar deleted", Path("piano.zin"),
         first + "--fill '0 1: " + last + "--select 0-0:0-1:1440-480" +
             Command(kCmdBeamManually) + " --cursor 0:1:0 --answer '236 3=1 ok'" +
             Command(kCmdDeleteMeasure)},
        {"beamed over two barlines, both later bars deleted", Path("piano.zin"),
         first + "--fill '0 1: n67/4 n69/4 n71/4 n72/4 n74/4 n76/4 n77/4 n79/4' --fill '0 2: " +
             last + "--select 0-0:0-2:1440-480" + Command(kCmdBeamManually) +
             " --cursor 0:1:0 --answer '236 3=2 ok'" + Command(kCmdDeleteMeasure)},
    };
    RunCases(cases);
}

// An eighth beamed by hand onto the bar rest of the next bar; a note clicked into that bar takes
// the rest's place. The beam lets the rest go and ends on the eighth it keeps.
TEST_F(BeamSoundness4, ANoteTakingThePlaceOfABarRestEndingABeamFreesTheBeam)
{
    const Case cases[] = {
        {"an eighth beamed onto the next bar's rest", Path("piano.zin"),
         "--fill '0 0: n60/4' --tool 903:11 --click 0:1:960:-3 --select 0-0:0-1" +
             Command(kCmdBeamManually) + " --tool 903:4 --click 0:1:1800:-3"},
    };
    RunCases(cases);
}

// Two beams of four eighths, the next bar selected; a drag of the first beam's last eighth (a
// group drag, the selection being more than one item) past the second beam's notes. The beam
// took its end along, reached over the second beam, and the notes there stood under two beams;
// the eighth leaves its beam instead, which keeps the three eighths before it.
TEST_F(BeamSoundness4, AGroupDragCarryingABeamedNotePastAnotherBeamTakesItOutOfItsBeam)
{
    const std::string beams = "--fill '0 0: n60/4 n62/4 n64/4 n65/4 n67/4 n69/4 n71/4 n72/4' "
                              "--fill '0 1: n60 n62 n64 n65' --select 0-0:0-0" +
                              Command(kCmdBeamByMeter) + " --select 0-0:1-1";
    const Case cases[] = {
        {"to the last eighth's place", Path("piano.zin"),
         beams + " --tool 900:0 --click 0:0:720:-3,0:0:1680:-3"},
        {"into the next bar", Path("piano.zin"),
         beams + " --tool 900:0 --click 0:0:720:-3,0:1:480:-3"},
        {"with the graphics tool, whose drag cursor drags the note", Path("piano.zin"),
         beams + " --tool 909:0 --click 0:0:720:-3,0:1:480:-3"},
    };
    RunCases(cases);

    auto doc = Edit(beams + " --tool 900:0 --click 0:0:720:-3,0:0:1680:-3");
    ASSERT_TRUE(doc);
    CTrkBar& bar = *doc->GetScore().GetTrkBar(0, 0);
    bar.MakeCurrent();
    std::string loose; // the pitches of the eighths no beam holds
    for (CBarItem* item = bar.GetItems(); item && !item->IsEnd(); item = item->GetNext())
        if (!item->IsDeleted() && item->IsNote() && !item->As<CRawHead>().IsBeamed())
            loose += std::to_string(item->As<CRawNote>().GetHead(0).pitch) + " ";
    EXPECT_EQ(loose, "65 ");
}

// A tremolo pair over a barline whose second note, in a bar that also ends a group line from the
// bar before, moves to the track before. Taking the tremolo apart retimed that bar while the note
// was being deleted from it: the bar's records were sorted under the note's address, the note's
// deleted mark went into the length of the record before it, and the bar's run lost its end (the
// move then walked a record of no length for ever). The bar of the note deleted is left to the
// task to retime. (Steps a soak run found on a new single-staff score, cut down.)
TEST_F(BeamSoundness4, MovingTheSecondNoteOfATremoloOverABarlineKeepsItsBarWhole)
{
    int status = -1;
    const std::string made = RunTool("new --type single " + Path("single.zin"), &status);
    ASSERT_EQ(status, 0) << made;
    const std::string steps =
        Command(kCmdVoiceFirst + 1) + " --tool 903:4 --click 0:3:960:-7 --tool 915:5"
        " --click 0:11:720:7 --cursor 0:1:960" + Command(CWrapBarTask::kDecrease) +
        " --cursor 0:2:480" + Command(kCmdDeleteTrack) + " --answer 303 5=1 8=1 ok" +
        Command(kCmdInsertTrack) + Command(kCmdVoiceFirst) +
        " --tool 903:13 --click 1:2:0:-6 --tool 903:2 --click 1:3:960:-3"
        " --select 1-1:1-4:480-720" + Command(kCmdTremoloEighths + 2) +
        " --tool 905:15 --click 1:2:480:-4,1:3:960:2 --select 1-1:2-4" +
        Command(CMoveTrackTask::kPrevTrack);
    const Case kCases[] = {
        {"moved to the track before", Path("single.zin"), steps},
    };
    RunCases(kCases);
}
