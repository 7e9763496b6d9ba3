// Edits through zintool edit that once left a note or rest under two beams, or a beam ending on
// neither (the score checker runs after every step of a test run).
#include "EditSoundnessFixture.h"
#include "editing/AddTieTask.h"
#include "editing/NoteToRawTask.h"
#include "editing/RebarTask.h"
#include "editing/ToolState.h"
#include "model/BarItem.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "notation/RawHead.h"
#include "resources/CommandIds.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

class BeamSoundness5 : public EditSoundnessFixture
{
protected:
    static constexpr int kTremoloThirtySeconds = kCmdTremoloEighths + 2;
    static std::string Encore(const char* name)
    {
        return std::string(ZIN_TESTDATA_DIR) + "/encore/" + name;
    }
};

} // namespace

// Some imported files leave every note and rest of a bar at one position. A tremolo makes a beam
// of each two notes, and a beam spans positions: every beam of the bar then lay over every note.
// The bar is spaced first, so that each beam spans its own notes.
TEST_F(BeamSoundness5, ATremoloInABarWhoseNotesShareOnePositionBeamsEachPairApart)
{
    const std::string filter = Encore("midi_artifact_filter.enc");
    const std::string cascade = Encore("midi_artifact_cascade.enc");
    const Case kCases[] = {
        {"thirty-seconds over a rest and two notes", filter,
         "--select 0-0:0-0" + Command(kTremoloThirtySeconds)},
        {"eighths over a rest and two notes", filter,
         "--select 0-0:0-0" + Command(kCmdTremoloEighths)},
        {"sixty-fourths over a run of notes", cascade,
         "--select 0-0:0-0" + Command(kCmdTremoloSixtyFourths)},
        {"undone and done again", cascade,
         "--select 0-0:0-0" + Command(kCmdTremoloSixtyFourths) + Command(kCmdUndo) +
             Command(kCmdRedo)},
    };
    RunCases(kCases);

    // The notes and rest stand apart afterwards.
    auto doc = Edit("--select 0-0:0-0" + Command(kTremoloThirtySeconds), filter);
    ASSERT_TRUE(doc);
    CTrkBar& trkBar = *doc->GetScore().GetTrkBar(0, 0);
    trkBar.MakeCurrent();
    std::set<int> positions;
    int heads = 0;
    for (CBarItem* item = trkBar.GetItems(); item && !item->IsEnd(); item = item->GetNext())
        if (!item->IsDeleted() && item->IsNoteOrRest()) {
            ++heads;
            positions.insert(item->Rec().position);
        }
    EXPECT_EQ(heads, 3);
    EXPECT_EQ(int(positions.size()), heads);
}

// A tremolo over a 128th note and a 128th rest, and a quarter at the bar's end tied into the
// next bar. Set to Voice on the next bar takes the tied quarter along and fills its voice here
// with rests again, replacing the tremolo's rest: the tremolo stayed with its end where the rest
// had stood. It is fitted to what it still holds.
TEST_F(BeamSoundness5, SetToVoiceRefillingTheRestOfATremoloFitsTheTremolo)
{
    const std::string steps = "--fill '0 0: n60/8 r/8 r r/2 n64' --fill '0 1: n64 n62 n60 n59'"
                              " --select 0-0:0-1:1440-480" +
                              Command(CAddTieTask::kTie) + " --select 0-0:0-0:0-480" +
                              Command(kCmdTremoloEighths) + " --select 0-0:1-1" +
                              Command(kCmdVoiceFirst + 1);
    const Case kCases[] = {
        {"the tied note taken to voice 2", Path("piano.zin"), steps},
        {"undone and done again", Path("piano.zin"),
         steps + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);
}

// A tremolo pair or a beam by hand over a bar where its voice has nothing reaches over that bar
// (the tremolo tests keep such a pair); a note entered there stands under it unbeamed. Beaming
// that note gave it a second beam: the beam reaching over it now goes, and its notes take back
// what it took from them. Eighths entered under a beam by hand were beamed by the meter at
// once: that beam now ends at its own bar's line.
TEST_F(BeamSoundness5, BeamingANoteBetweenTheNotesOfAnotherBeamTakesThatBeamApart)
{
    const std::string pair = "--fill '0 0: r/2 r n60' --fill '0 2: n67' --select 0-0:0-2:1440-480" +
                             Command(kCmdTremoloEighths + 1);
    const std::string byHand = "--fill '0 0: r/2 r n60' --fill '0 2: n67' --select 0-0:0-2:1440-480" +
                               Command(kCmdBeamManually);
    const std::string entered = " --tool " + std::to_string(kToolIdNotes) +
                                ":5 --click 0:1:0:-4 --click 0:1:480:8 --select 0-0:1-1";
    const Case kCases[] = {
        {"a tremolo pair, the notes between made a tremolo", Path("piano.zin"),
         pair + entered + Command(kCmdTremoloEighths)},
        {"a tremolo pair, the notes between beamed by hand", Path("piano.zin"),
         pair + entered + Command(kCmdBeamManually)},
        {"a beam by hand, eighths entered between", Path("piano.zin"),
         byHand + entered + Command(kCmdBeamByMeter)},
        {"undone and done again", Path("piano.zin"),
         pair + entered + Command(kCmdTremoloEighths) + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);

    // The pair's notes are whole again and unbeamed; the two new notes share the one beam.
    auto doc = Edit(pair + entered + Command(kCmdBeamManually));
    ASSERT_TRUE(doc);
    int beams = 0;
    int beamed = 0;
    for (int b = 0; b < 3; ++b) {
        CTrkBar& bar = *doc->GetScore().GetTrkBar(0, int16_t(b));
        bar.MakeCurrent();
        for (CBarItem* item = bar.GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
            if (item->IsDeleted() || item->GetVoice() != 0)
                continue;
            beams += item->IsBeam();
            if (!item->IsNote())
                continue;
            EXPECT_EQ(item->As<CRawHead>().IsBeamed(), b == 1) << "a note in bar " << b;
            beamed += item->As<CRawHead>().IsBeamed();
        }
    }
    EXPECT_EQ(beams, 1);
    EXPECT_EQ(beamed, 2);
}

// A note beamed by hand with a rest in a later bar; Cut or Clear takes that rest. The beam kept
// its end on the rest that was gone: it is fitted again to the note it keeps, as when the cut
// takes a note.
TEST_F(BeamSoundness5, CuttingTheRestABeamFromAnEarlierBarEndsOnFitsTheBeam)
{
    const std::string nextBar =
        "--fill '0 0: n60/4' --fill '0 1: r/4' --select 0-0:0-1" + Command(kCmdBeamManually);
    const std::string overEmptyBar =
        "--fill '0 0: n60/4' --fill '0 2: r/4' --select 0-0:0-3" + Command(kCmdBeamManually);
    const Case kCases[] = {
        {"cut, the next bar", Path("piano.zin"), nextBar + " --select 0-0:1-1" + Command(kCmdCut)},
        {"cleared, the next bar", Path("piano.zin"),
         nextBar + " --select 0-0:1-1" + Command(kCmdClear)},
        {"cut, over an empty bar", Path("piano.zin"),
         overEmptyBar + " --select 0-0:1-2" + Command(kCmdCut)},
        {"cut, undone and done again", Path("piano.zin"),
         nextBar + " --select 0-0:1-1" + Command(kCmdCut) + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);
}

// Chords made performed notes, then given a new value: each performed head becomes a note of its
// own at the place its chord had, and they sound one after another. The voice was beamed while
// several of them stood at one place, and a beam ending there took in the notes of the next.
TEST_F(BeamSoundness5, ANewValueForPerformedChordsBeamsTheNotesApart)
{
    const std::string raw = "--fill '0 0: n60+64+67 n62+65 n64 r' --select 0-0:0-0" +
                            Command(CNoteToRawTask::kNotesToRaw) + " --select 0-0:0-0";
    const Case cases[] = {
        {"sixteenths", Path("piano.zin"), raw + Command(kCmdDurationFirst + 5)},
        {"undone and done again", Path("piano.zin"),
         raw + Command(kCmdDurationFirst + 5) + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(cases);
}

// Notes to Raw deletes the selected rests. A beamed rest took its slurs and tuplets with it but
// left its beam, which then ended on nothing; the beam goes with it now, and the notes it beamed
// are beamed no more (the checker finds a beamed note under no beam as well). Also the same
// through Transcribe, and a beam over notes whose middle rest goes.
TEST_F(BeamSoundness5, ARestDeletedByNotesToRawTakesItsBeam)
{
    const std::string tremolo = "--fill '0 0: n60/4 r/4 r r/2' --select 0-0:0-0" +
                                Command(kCmdTremoloEighths + 1) + " --select 0-0:0-0:120-1920";
    const std::string beamed = "--fill '0 0: n60/4 r/4 n62/4 r/4 r/2' --select 0-0:0-0:0-960" +
                               Command(kCmdBeamManually);
    const Case kCases[] = {
        {"a tremolo's last rest", Path("piano.zin"),
         tremolo + Command(CNoteToRawTask::kNotesToRaw)},
        {"a tremolo's last rest, undone and done again", Path("piano.zin"),
         tremolo + Command(CNoteToRawTask::kNotesToRaw) + Command(kCmdUndo) + Command(kCmdRedo)},
        {"a tremolo's last rest, transcribed", Path("piano.zin"),
         tremolo + Command(CNoteToRawTask::kTranscribe)},
        {"the rest between two beamed notes", Path("piano.zin"),
         beamed + " --select 0-0:0-0:240-480" + Command(CNoteToRawTask::kNotesToRaw)},
    };
    RunCases(kCases);

    auto doc = Edit(tremolo + Command(CNoteToRawTask::kNotesToRaw));
    ASSERT_TRUE(doc);
    CTrkBar& bar = *doc->GetScore().GetTrkBar(0, 0);
    bar.MakeCurrent();
    for (CBarItem* item = bar.GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
        if (item->IsDeleted())
            continue;
        EXPECT_FALSE(item->IsBeam()) << "a beam is left";
        if (item->IsNote()) {
            EXPECT_FALSE(item->As<CRawHead>().IsBeamed()) << "the note stays beamed";
        }
    }
}

// Grace notes before one note in two beams (two and one), the bar made a tremolo and rebarred:
// every grace note shares its main note's time, and both beams, placed by time, lay over all
// three. Each beam stays on its own grace notes; a bracket from earlier bars that ends on the
// main note still ends on it, not on the first grace note of its time.
TEST_F(BeamSoundness5, RebarKeepsMarksOverGraceNotesOnTheirOwnNotes)
{
    const std::string rebar = " --tool 900:0 --click 0:4:0:-9" + Command(CRebarTask::kCommand);
    const std::string tremolo = "--select 0-0:4-4" + Command(kCmdTremoloEighths) + rebar;
    const Case kCases[] = {
        {"a tremolo rebarred", Encore("apoghiaturo.enc"), tremolo},
        {"undone and done again", Encore("apoghiaturo.enc"),
         tremolo + Command(kCmdUndo) + Command(kCmdRedo)},
        {"a bracket from two bars before rebarred", Encore("apoghiaturo.enc"),
         "--select 0-0:2-4:720-1680" + Command(kCmdBracket) + rebar},
    };
    RunCases(kCases);
}
