// Edits through zintool edit on a new piano score (the score checker runs after every step of a
// test run): slurs, lines and glissandi stay bound to the notes they join, or go with both of
// their ends' marks.
#include "EditSoundnessFixture.h"
#include "editing/AddPedalTask.h"
#include "editing/AddSlurTask.h"
#include "editing/CommandIds.h"
#include "editing/NotateAsTask.h"
#include "editing/NoteToRawTask.h"
#include "editing/RebarTask.h"
#include "editing/notes/GlissTask.h"
#include "editing/notes/NewStaffTask.h"
#include "editing/notes/TablatureTask.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "notation/RawNote.h"
#include "notation/Slur.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class LineSoundness : public EditSoundnessFixture
{
protected:
    // Steps setting the key that spells C as B sharp (seven sharps) from the first bar on.
    static std::string SevenSharps()
    {
        return " --cursor 0:0:0 --answer 238 scroll:14=0 8=1 ok" + Command(kCmdSetKey);
    }
};

} // namespace

// A slur made over one note ends in the air on its start's line: when a key respells the note
// onto another line, the whole slur moves with it instead of ending on the rest after the note.
TEST_F(LineSoundness, SlurOverOneNoteFollowsItsRespelledNote)
{
    const std::string slurOverC = "--fill '0 0: n72 r r r' --select 0-0:0-0:0-240";
    const Case kCases[] = {
        {"a slur, then a key", Path("piano.zin"),
         slurOverC + Command(CAddSlurTask::kSlur) + SevenSharps()},
        {"a dotted slur, then a key", Path("piano.zin"),
         slurOverC + Command(CAddSlurTask::kDottedSlur) + SevenSharps()},
    };
    RunCases(kCases);
}

// A note made raw takes the lines it ends with it: the note in an earlier bar where a bracket
// starts loses its start mark too.
TEST_F(LineSoundness, NoteMadeRawTakesTheStartMarkOfItsBracketFromTheBarBefore)
{
    EXPECT_TRUE(Edit("--fill '0 0: n62 r r r' --fill '0 1: n57 r r r' --select 0-0:0-1" +
                     Command(kCmdBracket) + " --select 0-0:1-1" +
                     Command(CNoteToRawTask::kNotesToRaw)));
}

// Rebar pours a slur or line's end to where its end note goes: the bar of the note's time, even
// when the note's first head is played later (a rolled chord) and that time falls in the next bar.
TEST_F(LineSoundness, RebarEndsASlurOrLineOnARolledChordInItsOwnBar)
{
    // A bar fuller than its meter by three quarters, then a chord rolled from four quarters: its
    // lowest head is played third.
    const std::string rolledChordAfterFullBar =
        "--fill '0 0: n60/1 n62/2 n64' --fill '0 1: n64 n62 n60 n65' --select 0-0:1-1" +
        Command(CNotateAsTask::kArpeggio) + " --select 0-0:0-1:0-240";
    const std::string rebar = " --cursor 0:0:0" + Command(CRebarTask::kCommand);
    const Case kCases[] = {
        {"a slur", Path("piano.zin"),
         rolledChordAfterFullBar + Command(CAddSlurTask::kSlur) + rebar},
        {"a pedal line", Path("piano.zin"),
         rolledChordAfterFullBar + Command(CAddPedalTask::kHalfPedal) + rebar},
    };
    RunCases(kCases);
}

// Notes combined into one trilled or rolled chord keep their glissandi on the chord: one between
// two of the notes goes with its heads' marks, one from outside ends on the chord, one leaving
// from a later note starts there.
TEST_F(LineSoundness, GlissandiOfNotesCombinedIntoAChordStayOnTheChord)
{
    const std::string twoBars = "--fill '0 0: n60 n62 n64 n65' --fill '0 1: n67 n69 n71 r' ";
    const Case kCases[] = {
        {"a glissando between the trilled notes", Path("piano.zin"),
         "--fill '0 0: n60 n67 r r' --select 0-0:0-0:0-720" + Command(CGlissTask::kStraight) +
             " --select 0-0:0-0" + Command(CNotateAsTask::kTrill)},
        {"a glissando from the bar before to the second rolled note", Path("piano.zin"),
         twoBars + "--select 0-0:0-1:1440-720" + Command(CGlissTask::kStraight) +
             " --select 0-0:1-1:0-720" + Command(CNotateAsTask::kArpeggio)},
        {"a glissando from the second rolled note on", Path("piano.zin"),
         twoBars + "--select 0-0:1-1:480-1200" + Command(CGlissTask::kStraight) +
             " --select 0-0:1-1:0-720" + Command(CNotateAsTask::kArpeggio)},
    };
    RunCases(kCases);
}

// Notes to Tablature copies a glissando onto the copied fret numbers it joins, within a bar and
// over a barline; one whose end note is left out of the copy is not copied.
TEST_F(LineSoundness, NotesToTablatureCopiesGlissandiOntoTheFretNumbers)
{
    const std::string glissandoOverBarline =
        "--fill '0 0: n60 n62 n64 n65' --fill '0 1: n67 r r r' --select 0-0:0-1:1440-240" +
        Command(CGlissTask::kStraight);
    // A tablature staff after the treble staff, then the copy with its ties, slurs and glissandi.
    const std::string tablature = " --tool 915:5 --click 1:0:480:2";
    const std::string copyWithLinks =
        " --answer 258 33=1 34=0 ok" + Command(CTablatureTask::kCommand);
    const Case kCases[] = {
        {"within a bar", Path("piano.zin"),
         "--fill '0 0: n60 n67 r r' --select 0-0:0-0:0-720" + Command(CGlissTask::kStraight) +
             tablature + " --select 0-0:0-0" + copyWithLinks},
        {"over a barline", Path("piano.zin"),
         glissandoOverBarline + tablature + " --select 0-0:0-1" + copyWithLinks},
        {"its end note left out", Path("piano.zin"),
         glissandoOverBarline + tablature + " --select 0-0:0-0" + copyWithLinks},
    };
    RunCases(kCases);
}

// A note split into two tied notes sends the glissando leaving it from the second of them, as its
// tie leaves from there, and keeps the one arriving on the first: neither part carries a mark of a
// glissando that is not there.
TEST_F(LineSoundness, NoteSplitIntoTiedNotesKeepsItsGlissandiOnOnePartEach)
{
    const std::string withinBar = "--fill '0 0: n60 n67 r r' --select 0-0:0-0:0-720" +
                                  Command(CGlissTask::kWavy) + " --select 0-0:0-0";
    const std::string overBarline = "--fill '0 0: n60 n62 n64 n65' --fill '0 1: n67 r r r'" +
                                    std::string(" --select 0-0:0-1:1440-240") +
                                    Command(CGlissTask::kStraight);
    const std::string split = Command(CNotateAsTask::kTwoTiedNotes);
    const Case kCases[] = {
        {"both notes of the glissando", Path("piano.zin"), withinBar + split},
        {"its start note", Path("piano.zin"), withinBar + ":0-240" + split},
        {"its end note", Path("piano.zin"), withinBar + ":480-720" + split},
        {"both notes, undone and done again", Path("piano.zin"),
         withinBar + split + Command(kCmdUndo) + Command(kCmdRedo)},
        {"its start note before a barline", Path("piano.zin"),
         overBarline + " --select 0-0:0-0:1440-1920" + split},
        {"its end note after a barline", Path("piano.zin"),
         overBarline + " --select 0-0:1-1:0-240" + split},
    };
    RunCases(kCases);

    auto doc = Edit(withinBar + split);
    ASSERT_TRUE(doc);
    CTrkBar& trkBar = *doc->GetScore().GetTrkBar(0, 0);
    trkBar.MakeCurrent();
    for (CBarItem* item = trkBar.GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
        if (item->IsDeleted() || !item->IsNote())
            continue;
        const int time = item->Rec().time;
        const uint8_t ties = item->As<CRawNote>().GetHead(0).ties;
        SCOPED_TRACE("time " + std::to_string(time));
        EXPECT_EQ((ties & kHeadGlissStart) != 0, time == 240);
        EXPECT_EQ((ties & kHeadGlissEnd) != 0, time == 480);
    }
}

// A note where two slurs start keeps its slur mark when one of them goes with its end note (set
// to another voice, or cleared): the other slur still starts there.
TEST_F(LineSoundness, SlurGoingWithItsEndNoteLeavesTheMarkOfAnotherSlurOnItsStart)
{
    // A slur over the first note alone and one from it to the third note.
    const std::string twoSlurs = "--fill '0 0: n60 n62 n64 n65' --select 0-0:0-0:0-240" +
                                 Command(CAddSlurTask::kSlur) + " --select 0-0:0-0:0-1200" +
                                 Command(CAddSlurTask::kSlur) + " --select 0-0:0-0:960-1200";
    const Case kCases[] = {
        {"the end note set to voice 2", Path("piano.zin"), twoSlurs + Command(kCmdVoiceFirst + 1)},
        {"the end note cleared", Path("piano.zin"), twoSlurs + Command(kCmdClear)},
    };
    RunCases(kCases);
}

// Rebar keeps a slur made over one note ending in the air after its start, in its own bar, even
// where its note now ends a bar and the next bar begins with a note that carries no slur's end.
TEST_F(LineSoundness, RebarKeepsTheEndOfASlurOverOneNoteInTheAir)
{
    // A bar fuller than its meter by three quarters, then a slurred quarter alone: Rebar pours
    // the quarter into the last beat of the second bar.
    const std::string steps = "--fill '0 0: n60/1 n62/2 n64' --fill '0 1: n65' --fill '0 2: n67/1' "
                              "--select 0-0:1-1";
    const std::string rebar = " --cursor 0:0:0" + Command(CRebarTask::kCommand);
    for (const int slur : {CAddSlurTask::kSlur, CAddSlurTask::kDottedSlur}) {
        SCOPED_TRACE(slur);
        const auto doc = Edit(steps + Command(slur) + rebar);
        ASSERT_TRUE(doc);
        int slurs = 0;
        CTrkBar& trkBar = *doc->GetScore().GetTrkBar(0, 1);
        for (CBarItem* item = trkBar.GetItems(); item && !item->IsEnd(); item = item->GetNext())
            if (!item->IsDeleted() && item->Header().kind == CSlur::kKind) {
                ++slurs;
                EXPECT_EQ(item->Rec().time, 1440);
                EXPECT_EQ(item->GetBarSpan(), 0);
            }
        EXPECT_EQ(slurs, 1);
    }
}

// A pedal line ending on a rest that is shown on the next staff: the line's first note set to
// voice 8 takes the line down, and the rest's end mark goes with it (the rest was looked for on
// the staff it is shown on, not found, and kept a mark of a line no longer there).
TEST_F(LineSoundness, ALineTakenDownClearsTheEndMarkOfARestShownOnAnotherStaff)
{
    const std::string pedal = "--fill '0 0: n60 n62 n64 n65' --fill '0 1: n67 n69 n71 n72' "
                              "--fill '0 2: n60 n62 n64 r' --select 0-0:0-2";
    const std::string toVoice8 = " --select 0-0:0-0:0-480" + Command(kCmdVoiceLast);
    const Case kCases[] = {
        {"a half pedal, its last bar shown on the next staff", Path("piano.zin"),
         pedal + Command(CAddPedalTask::kHalfPedal) + " --select 0-0:2-2" +
             Command(CNewStaffTask::kNextStaff) + toVoice8},
        {"a full pedal, all its bars shown on the next staff", Path("piano.zin"),
         pedal + Command(CAddPedalTask::kFullPedal) + " --select 0-0:0-2" +
             Command(CNewStaffTask::kNextStaff) + toVoice8},
    };
    RunCases(kCases);
}

// A slur or line ending on a note shown on the next staff names that staff at its end: Display on
// Next Staff moved the note's first head without its slurs and lines, so when the line went with
// its first note (cleared, made a grace note, set to another voice) its end was looked for on the
// note's own staff, not found, and the note kept the end mark of a line no longer there.
TEST_F(LineSoundness, ALineTakenDownClearsTheEndMarkOfANoteShownOnAnotherStaff)
{
    const std::string notes = "--fill '0 0: n60/1' --fill '0 1: n62/1' --fill '0 2: n64/1'";
    const std::string pedal = notes + " --select 0-0:0-2" + Command(CAddPedalTask::kFullPedal) +
                              " --select 0-0:2-2" + Command(CNewStaffTask::kNextStaff) +
                              " --select 0-0:0-0";
    const std::string slur = notes + " --select 0-0:0-1" + Command(CAddSlurTask::kSlur) +
                             " --select 0-0:1-1" + Command(CNewStaffTask::kNextStaff) +
                             " --select 0-0:0-0";
    const Case kCases[] = {
        {"a pedal's first note a grace note", Path("piano.zin"), pedal + Command(kCmdGraceNote)},
        {"a pedal's first note set to voice 8", Path("piano.zin"), pedal + Command(kCmdVoiceLast)},
        {"a slur's first note cleared", Path("piano.zin"), slur + Command(kCmdClear)},
        {"cleared, undone and done again", Path("piano.zin"),
         slur + Command(kCmdClear) + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);
}

// The eraser on a pedal's start takes the whole pedal away: the note it started on kept its start
// mark (and the one it ended on its end mark) with no pedal there.
TEST_F(LineSoundness, APedalErasedWholeTakesTheMarksOffItsNotes)
{
    const std::string quarters = "n60/4 n62/4 n64/4 n65/4'";
    const std::string pedal = "--fill '0 1: " + quarters + " --fill '0 2: " + quarters +
                              " --select 0-0:1-2" + Command(CAddPedalTask::kFullPedal) +
                              " --tool 901:0";
    const Case kCases[] = {
        {"clicked below its start", Path("piano.zin"), pedal + " --click 0:1:0:-9"},
        {"clicked on its start", Path("piano.zin"), pedal + " --click 0:1:0:-8"},
    };
    RunCases(kCases);
}
