// Edits through zintool edit that once left notes or rests under a tuplet without being its
// members, or tuplet members under no tuplet (the score checker runs after every step of a test
// run and stops the tool at the first broken rule).
#include "EditSoundnessFixture.h"
#include "editing/AddTupletTask.h"
#include "editing/CommandIds.h"
#include "editing/NotateAsTask.h"
#include "editing/NoteToRawTask.h"
#include "editing/RebarTask.h"
#include "editing/notes/GraceTask.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "notation/RawHead.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class TupletSoundness : public EditSoundnessFixture
{
protected:
    static std::string Midi(const char* name)
    {
        return std::string(ZIN_TESTDATA_DIR) + "/midi/" + name;
    }
};

} // namespace

// Tuplet groups the notes of one kind, the first selected one's: a grace note between grouped
// normal notes still lies under their tuplet and is marked as its member, and a tuplet of grace
// notes ends before the first normal note or rest after them (a rest between two runs of grace
// notes stays out from under it).
TEST_F(TupletSoundness, TupletOverNotesOfTheOtherKind)
{
    // The second of four eighths made a grace note: three eighths fill a 3:2.
    const std::string graceSecond = "--fill '0 0: n60/4 n62/4 n64/4 n65/4 r r r'" +
                                    std::string(" --select 0-0:0-0:240-300") +
                                    Command(kCmdGraceNote);
    const Case kCases[] = {
        {"a grace note between the notes of a triplet", Path("piano.zin"),
         graceSecond + " --select 0-0:0-0:0-700" + Command(kCmdTuplet)},
        {"grace notes and a rest between them grouped", Midi("test-karaoke-kar.mid"),
         "--select 0-0:2-2" + Command(CGraceTask::kMenuCommand) + " --select 0-0:0-3" +
             Command(kCmdTuplet)},
    };
    RunCases(kCases);
}

// Rebar places each note by its time, so the grace notes of one time stand at one place until
// the bar is spaced again: a tuplet over them keeps spanning all of them.
TEST_F(TupletSoundness, RebarKeepsATupletOfGraceNotesOverThem)
{
    const Case kCases[] = {
        {"grace notes of two bars poured into one", Midi("test-c-major-scale.mid"),
         "--select 0-0:0-2" + Command(CGraceTask::kMenuCommand) + " --select 0-0:1-1" +
             Command(kCmdTuplet) + " --cursor 0:0:0" + Command(CRebarTask::kCommand)},
    };
    RunCases(kCases);
}

// A performed chord standing where a tuplet starts is made a half note by a new value: the tuplet,
// laid out again as the voice is beamed (the cue notes made of its members marked it for that),
// takes the note in, and goes when its members no longer fill it.
TEST_F(TupletSoundness, PerformedChordMadeANoteUnderATuplet)
{
    const Case kCases[] = {
        {"a half note from a performed chord beside two sixteenths under a 4:4",
         Midi("test-c-major-scale.mid"),
         "--select 0-0:1-1" + Command(CNoteToRawTask::kNotesToRaw) + " --tool 903:5 --click 0:1:480:-6" +
             " --click 0:1:480:1 --select 0-0:1-1 --answer '234 3=4 4=4 6=1 ok'" +
             Command(CAddTupletTask::kTupletDialog) + " --select 0-0:1-1" +
             Command(CNotateAsTask::kCueNotes) + " --redraw" + Command(kCmdDurationFirst + 2)},
    };
    RunCases(kCases);
}

// A head entered with the note tool on a grace note of a tuplet over grace notes alone: the
// chord became a normal half note and, still a member, stood alone under the 3:2 tuplet it
// could not fill. It stays a grace note of the tuplet.
TEST_F(TupletSoundness, AHeadEnteredOnAGraceNoteOfATupletKeepsItAGraceNote)
{
    const std::string piece = std::string(ZIN_TESTDATA_DIR) + "/encore/ripetoj.enc";
    // A whole note entered in bar 4, the notes of bars 3-5 made grace notes, bar 4's grouped,
    // then a half note clicked onto its first grace note.
    const std::string steps = "--tool 903:1 --click 0:3:1440:-2 --select 0-0:2-4:480-1920" +
                              Command(CGraceTask::kMenuCommand) + " --select 0-0:3-3" +
                              Command(kCmdTuplet) + " --tool 903:2 --click 0:3:0:-2";
    const Case kCases[] = {
        {"a half note on the first grace note", piece, steps},
        {"undone and done again", piece, steps + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);
}

// Grace notes ahead of a bar's first note stand left of its start, at places below 0. Beaming the
// voice afresh (a note entered after them) took them for notes under a tremolo pair reaching in
// from the bar before, though none did: their beam went and none came back. Grace notes made of
// a triplet's members are members only while a beam carries them, so they stood under no tuplet;
// plain grace notes only lost their beam.
TEST_F(TupletSoundness, GraceNotesAheadOfTheBarKeepTheirBeamWhenANoteIsEnteredAfterThem)
{
    const std::string graceTriplet = "--fill '0 0: n60/4 n62/4 n64/4' --select 0-0:0-0" +
                                     Command(kCmdTuplet) + " --select 0-0:0-0" +
                                     Command(kCmdGraceNote) + " ctrl";
    const std::string entered = graceTriplet + " --tool 903:3 --click 0:0:480:-8";
    const Case kCases[] = {
        {"a quarter after grace notes of a triplet", Path("piano.zin"), entered},
        {"undone and done again", Path("piano.zin"),
         entered + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);

    auto doc = Edit("--fill '0 0: n60/4 n62/4' --select 0-0:0-0" + Command(kCmdGraceNote) +
                    " ctrl --tool 903:3 --click 0:0:480:-8");
    ASSERT_TRUE(doc);
    int graces = 0;
    CTrkBar& trkBar = *doc->GetScore().GetTrkBar(0, 0);
    for (CBarItem* item = trkBar.GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
        if (item->IsDeleted() || !item->IsNote() || !item->As<CRawHead>().IsGrace())
            continue;
        ++graces;
        EXPECT_TRUE(item->As<CRawHead>().IsBeamed())
            << "the grace note at " << item->Rec().position;
    }
    EXPECT_EQ(graces, 2);
}
