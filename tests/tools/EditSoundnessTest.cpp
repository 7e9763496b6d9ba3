// Edits through zintool edit on a new piano score (the score checker runs after every step of a
// test run): what the steps leave in the score, where an edit once lost or misplaced music.
#include "EditSoundnessFixture.h"
#include "ToolRun.h"
#include "editing/AddPedalTask.h"
#include "editing/AddSlurTask.h"
#include "editing/AddTieTask.h"
#include "editing/AddTupletTask.h"
#include "editing/CommandIds.h"
#include "editing/FillRestTask.h"
#include "editing/JumperTask.h"
#include "editing/MultiBarTask.h"
#include "editing/NotateAsTask.h"
#include "editing/NoteToRawTask.h"
#include "editing/PageLayoutTask.h"
#include "editing/RebarTask.h"
#include "editing/RecalcLayoutTask.h"
#include "editing/WrapBarTask.h"
#include "editing/notes/EnharmonicTask.h"
#include "editing/notes/FlipTask.h"
#include "editing/notes/GlissTask.h"
#include "editing/notes/GraceTask.h"
#include "editing/notes/MoveTrackTask.h"
#include "editing/notes/StemTask.h"
#include "model/Bar.h"
#include "model/ItemArray.h"
#include "model/Page.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "notation/Beam.h"
#include "notation/Glissando.h"
#include "notation/RawNote.h"

#include <QColor>
#include <QImage>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

class EditSoundness : public EditSoundnessFixture
{
};

// The steps below run a few dozen edits: their cases are dealt out to kStepParts tests in turn,
// which can run side by side. Six parts share out evenly over the suite's two or three shards
// (tests/CMakeLists.txt).
constexpr int kStepParts = 6;
class EditSoundnessSteps : public EditSoundnessFixture, public ::testing::WithParamInterface<int>
{
};

} // namespace

// Steps that once broke a rule; the checker after each step stops the tool (status 3) at the
// first broken rule. A clef placed before notes respells them, and their ties and glissandi move
// to the new lines with them; parentheses on one note bracket its heads and leave no line start
// behind; notes that do not fill whole notes of a tuplet are not grouped, and keep their beam; a
// pedal under rests follows them when their bar is spaced again; a chord moved to another voice
// takes its bracket down; a brace joins notes of one voice; a tie joins only a note and the very
// next one of its voice; the halved notes of a tremolo that runs into the next bar retime that bar
// too; a note played past its bar's end becomes a raw note of the bar where it sounds (past the
// score's last bar it stays a note); a glissando joins notes of one staff and voice; a tempo mark
// set after the music that fills its bar stays inside the bar; notes split into two tied notes
// keep their order in a bar spaced unevenly, the second standing between its note and the next
// one; grace notes crowded before their main note stay inside the bar; Rebar keeps ties and
// glissandi on the notes they join, a tie in from the left too, and takes away a tuplet whose
// members it parts; a note or rest entered among a tuplet's members goes in after the tuplet; a
// tie between slash notes lies on their heads' own lines; the members of a tuplet stay in their
// track and voice, its rests too when the voice is filled again; a tuplet whose members a new
// value or dot leaves unfilled goes; a note entered between two tied notes parts them; a paste
// ties no note on past the music after it in its voice; a note tied on over a barline fills its
// bar with tied values up to the barline; of two heads on one line, each tied on, a tie leads
// to the head of its own pitch, and a new key spells no head of a chord onto another head's line
// (B beside C stays B in C flat major); grace notes notated as two tied notes stay one note each; a
// tuplet that begins on a rest moves with it when its bar is spaced again; a rest set to another
// voice leaves rests in its place, and the notes after it keep their times; an arpeggio takes the
// rests between its notes away, and rests fill what its value cannot show; a glissando made again
// over the same notes takes the old one's place; a glissando ending on a grace note at the bar's
// start keeps its end when the notes move; a head taken back to its own staff takes its
// glissando's end along; Rebar keeps a note whose head sounds after its time before the next
// note or rest of its voice; grace notes that end a voice keep places of their own inside the bar,
// however many (at one place, a tremolo beam over two of them lay over them all).
TEST_P(EditSoundnessSteps, StepsThatOnceBrokeARuleLeaveTheScoreSound)
{
    struct Case
    {
        const char* name;
        std::string steps;
    };
    const Case kCases[] = {
        {"a tie within the bar, a bass clef before it",
         "--fill '0 0: n60 n62 n64 n64' --fill '0 1: n64 n65 n67 n65' --select 0-0:0-1:960-480" +
             Command(CAddTieTask::kTie) + " --tool 914:1 --click 0:0:480:-8"},
        {"a glissando made again over the same notes, a key after it",
         "--fill '0 0: n60 n62 n64 n65' --select 0-0:0-0" + Command(CGlissTask::kStraight) +
             " --select 0-0:0-0" + Command(CGlissTask::kWavy) +
             " --cursor 0:0:0 --answer 238 scroll:14=1 8=1 ok" + Command(kCmdSetKey)},
        {"a glissando between grace notes, the next bar spaced again",
         "--fill '0 0: n60/4 n62/4 n64/4 n65/4 r/2 r' --select 0-0:0-0" + Command(kCmdGraceNote) +
             " --select 0-0:0-0" + Command(CGlissTask::kWavy) + " --select 0-0:1-1" +
             Command(kCmdSharp)},
        {"a glissando to a note shown on the staff below, a tablature staff put in between",
         "--tool 903:6 --click 0:1:0:7 --tool 903:4 --click 1:1:960:7/alt --select 0-1:1-1" +
             Command(CGlissTask::kWavy) + " --tool 915:5 --click 1:0:480:2"},
        {"a glissando over two bars, a clef bars before it",
         "--tool 903:4 --click 1:2:1440:-6 --tool 903:2 --click 1:3:960:6 "
         "--select 1-1:1-4:480-1440" +
             Command(CGlissTask::kStraight) + " --tool 914:7 --click 1:0:960:-3"},
        {"parentheses on a single note",
         "--fill '0 0: n60 n62' --select 0-0:0-0:0-240" + Command(kCmdParentheses)},
        {"a pedal under rests, a note on the other staff",
         "--fill '0 0: n60 r r n62' --select 0-0:0-0:480-1440" +
             Command(CAddPedalTask::kFullPedal) + " --tool 903:4 --click 1:0:480:-9"},
        {"bracketed chords set to another voice",
         "--fill '0 0: n60+64 n62+65 n64+67 n65+69' --select 0-0:0-0" + Command(kCmdParentheses) +
             " --select 0-0:0-0" + Command(kCmdVoiceFirst + 4)},
        {"a brace over notes of two voices",
         "--fill '0 0: n60 n62 v1 n64 n65' --select 0-0:0-0" + Command(kCmdBrace)},
        {"ties over a note of another pitch and over a rest",
         "--fill '0 0: n64 n62 n64 n64' --fill '0 1: n64 r n64 n64' --select 0-0:0-1" +
             Command(CAddTieTask::kTie)},
        {"a tuplet over four quarters",
         "--fill '0 0: n60 n62 n64 n65' --select 0-0:0-0" + Command(kCmdTuplet)},
        {"a tremolo pair over the barline into a bar of whole notes",
         "--fill '0 0: n60/2 n62 n64' --fill '0 1: n67 n67 n67 n67' --select 0-0:1-1" +
             Command(kCmdDurationFirst + 1) + " --select 0-0:0-1:0-480" +
             Command(kCmdTremoloEighths)},
        {"a glissando over the notes of both staves",
         "--fill '0 0: n60 n62 n64 n65' --fill '1 0: n48 n50 n52 n53' --select 0-1:0-0" +
             Command(CGlissTask::kStraight)},
        {"notes past the end of a bar cut to 3/8 made raw",
         "--fill '0 0: n60 n62 n64 n65' --cursor 0:0:0 --answer 247 6=3 7=8 ok" +
             Command(kCmdSetMeter) + " --select 0-0:0-0" + Command(CNoteToRawTask::kNotesToRaw)},
        {"notes past the end of the last bar cut to 3/8 made raw",
         "--fill '0 11: n60 n62 n64 n65' --cursor 0:11:0 --answer 247 6=3 7=8 ok" +
             Command(kCmdSetMeter) + " --select 0-0:11-11" + Command(CNoteToRawTask::kNotesToRaw)},
        {"a tempo set after the last note of a full bar",
         "--fill '0 0: n60 n62 n64 n65' --tool 900:0 --click 0:0:1800:0 --answer 246 ok" +
             Command(kCmdSetTempo)},
        {"notes of a bar fuller than its meter notated as two tied notes",
         "--fill '0 0: n60 n62 n64 n65' --fill '0 1: n67 n69 n71 n72' --tool 903:14 "
         "--click 0:1:0:1 --select 0-0:0-1" +
             Command(CNotateAsTask::kTwoTiedNotes)},
        {"a bar of notes made grace notes, a head added to one",
         "--fill '0 0: n64/4 n62/4 n60/4 n62/4 n64/4 n64/4 n64/2' --select 0-0:0-0" +
             Command(CGraceTask::kMenuCommand) + " --tool 903:6 --click 0:0:1440:9"},
        {"a bar of thirty-seconds made grace notes, then tremolo pairs",
         "--fill '0 0: n60/6 n62/6 n64/6 n65/6 n67/6 n69/6 n71/6 n72/6 n60/6 n62/6 n64/6 "
         "n65/6 n67/6 n69/6 n71/6 n72/6 n60/6 n62/6 n64/6 n65/6 n67/6 n69/6 n71/6 n72/6 n60/6 "
         "n62/6 n64/6 n65/6 n67/6 n69/6 n71/6 n72/6' --select 0-0:0-0" +
             Command(CGraceTask::kMenuCommand) + " --select 0-0:0-0" + Command(kCmdTremoloEighths)},
        {"a tuplet over one note of a beam",
         "--fill '0 0: n60/4 n62/4 n64/4 n65/4 r/2' --select 0-0:0-0" + Command(kCmdBeamByMeter) +
             " --select 0-0:0-0:0-240" + Command(kCmdTuplet)},
        {"two tied notes from each quarter of a bar that a fuller staff above stretches",
         "--fill '0 0: n72 n74 n76 n77' --fill '1 0: n48 n50 n52 n53' --tool 903:2 "
         "--click 0:0:720:-1 --select 1-1:0-0" +
             Command(CNotateAsTask::kTwoTiedNotes)},
        {"a dotted tie between slash notes",
         "--fill '0 0: n62 n62 n62 n62' --tool 903:5 --select 0-0:0-0" + Command(kCmdSetNoteHead) +
             " --select 0-0:0-0:0-960" + Command(CAddTieTask::kDottedTie)},
        {"a note entered between two tied notes",
         "--fill '0 0: n60 n60 r r' --select 0-0:0-0:0-720" + Command(CAddTieTask::kTie) +
             " --tool 903:3 --click 0:0:240:2"},
        {"a rest entered among the notes of a triplet",
         "--fill '0 0: n60/4 n62/4 n64/4 r/4 r/2' --select 0-0:0-0:0-720 "
         "--answer 234 3=3 4=2 6=0 ok" +
             Command(CAddTupletTask::kTupletDialog) + " --tool 903:15 --click 0:0:240:-3"},
        {"a triplet moved to the track above",
         "--fill '0 0: n72 n74 n76 n77' --fill '1 0: n48/4 n50/4 n52/4 r/4 r/2' "
         "--select 1-1:0-0:0-720 --answer 234 3=3 4=2 6=0 ok" +
             Command(CAddTupletTask::kTupletDialog) + " --select 1-1:0-0:0-720" +
             Command(CMoveTrackTask::kPrevTrack)},
        {"a quarter made of the first note of a triplet",
         "--fill '0 0: n60/4 n62/4 n64/4 r/4 r/2' --select 0-0:0-0:0-720 "
         "--answer 234 3=3 4=2 6=0 ok" +
             Command(CAddTupletTask::kTupletDialog) + " --select 0-0:0-0:0-100" +
             Command(kCmdDurationFirst + 3)},
        {"a dot on the first note of a triplet",
         "--fill '0 0: n60/4 n62/4 n64/4 r/4 r/2' --select 0-0:0-0:0-720 "
         "--answer 234 3=3 4=2 6=0 ok" +
             Command(CAddTupletTask::kTupletDialog) + " --select 0-0:0-0:0-100" +
             Command(kCmdAddDot)},
        {"the first note of a triplet set to voice 2",
         "--fill '0 0: n60/4 n62/4 n64/4 n65 r/4 r/2' --select 0-0:0-0:0-720 "
         "--answer 234 3=3 4=2 6=0 ok" +
             Command(CAddTupletTask::kTupletDialog) + " --select 0-0:0-0:0-100" +
             Command(kCmdVoiceFirst + 1)},
        {"the note after a triplet ending on a rest set to voice 2",
         "--fill '0 0: n60/4 n62/4 r/4 n65 r/4 r/2' --select 0-0:0-0:0-720 "
         "--answer 234 3=3 4=2 6=0 ok" +
             Command(CAddTupletTask::kTupletDialog) + " --select 0-0:0-0:480-720" +
             Command(kCmdVoiceFirst + 1)},
        {"a tie in from the left, its note poured into an earlier bar",
         "--tool 903:6 --click 0:2:0:-6 --tool 903:5 --click 0:7:0:-4 --select 0-0:4-7:720-1920" +
             Command(CAddTieTask::kDottedTie) + " --cursor 0:2:0" + Command(CRebarTask::kCommand)},
        {"a tuplet that Rebar pours over a barline",
         "--fill '0 0: n60 n62 n64 n65' --fill '0 1: n67/2 r/5 r/4 r/2' "
         "--select 0-0:1-1:0-1000 --answer 234 3=3 4=5 6=0 ok" +
             Command(CAddTupletTask::kTupletDialog) + " --select 0-0:0-0:0-240" +
             Command(kCmdDurationFirst + 2) + " --cursor 0:0:0" + Command(CRebarTask::kCommand)},
        {"music of a bar overfilled with whole notes pasted over a barline",
         "--fill '0 0: n60 n62 n64 n65' --fill '0 1: n67 n69 n71 n72' --select 0-0:0-0" +
             Command(kCmdDurationFirst + 1) + " --select 0-0:0-1:480-480" + Command(kCmdCopy) +
             " --cursor 0:1:480" + Command(kCmdPaste)},
        {"a note over the barline from a place no single value reaches, rebarred, to voice 2",
         "--fill '0 0: n60/2 n62 n64/5 n65/6 n67' --cursor 0:0:0" +
             Command(CRebarTask::kCommand) + " --select 0-0:0-0:1440-1920" +
             Command(kCmdVoiceFirst + 1)},
        {"B and B sharp of a chord tied on, the chord they reach set to voice 8",
         "--fill '0 0: n71+72/1' --fill '0 1: n71+72/1' --select 0-0:0-1" +
             Command(CAddTieTask::kTie) + " --select 0-0:0-1" +
             Command(CEnharmonicTask::kEnharmonic) + " --select 0-0:0-1" +
             Command(CEnharmonicTask::kFlatsToSharps) + " --select 0-0:1-1" +
             Command(kCmdVoiceLast)},
        {"B and C of a chord tied to one stemmed the other way, a key of seven flats set",
         "--fill '0 0: n71+72/2 n71+72/2' --select 0-0:0-0" + Command(CAddTieTask::kTie) +
             " --select 0-0:0-0:960-1920" + Command(CFlipTask::kFlip) +
             " --cursor 0:0:0 --answer 238 scroll:14=14 7=1 ok" + Command(kCmdSetKey)},
        {"a grace note and the notes after it notated as two tied notes",
         "--fill '0 0: n62/4 n60 n62 n64 r/4' --select 0-0:0-0:0-240" +
             Command(CGraceTask::kMenuCommand) + " --select 0-0:0-0" +
             Command(CNotateAsTask::kTwoTiedNotes)},
        {"a whole rest set to another voice from a bar fuller than its meter",
         "--fill '0 0: n60 n62 r/1 r' --select 0-0:0-0:960-1200" + Command(kCmdVoiceFirst + 6)},
        {"an arpeggio over a whole note and a sixteenth past the bar's end",
         "--fill '0 0: n60/1 n62/5 r/5 r/4' --select 0-0:0-0" + Command(CNotateAsTask::kArpeggio)},
        {"an arpeggio over a rest in a bar that a shorter meter left too full",
         "--fill '0 0: n60 n62 r n65' --cursor 0:0:0 --answer 247 6=1 7=2 ok" +
             Command(kCmdSetMeter) + " --select 0-0:0-0" + Command(CNotateAsTask::kArpeggio)},
        {"a glissando over a note to the next bar, its end note poured into the first bar",
         "--tool 903:2 --click 0:0:480:5 --tool 903:6 --click 0:0:960:7 --tool 903:3 "
         "--click 0:1:960:-4 --select 0-0:0-3" +
             Command(CGlissTask::kWavy) + " --cursor 0:0:0" + Command(CRebarTask::kCommand)},
        {"tied notes made 128ths that keep when they sound, rebarred in a multi-bar rest",
         "--tool 900:0 --click 0:2:240:-2 --answer 247 6=6 7=2 ok" + Command(kCmdSetMeter) +
             " --tool 914:5 --click 0:6:480:7 --tool 900:0 --click 0:2:1920:-1 "
             "--answer 259 3=6 ok" +
             Command(CMultiBarTask::kCommand) +
             " --tool 903:6 --click 0:3:3360:-2 --tool 903:5 --click 0:4:2880:5 --tool 903:2 "
             "--click 0:4:1440:3 --select 0-0:2-2" +
             Command(CNoteToRawTask::kTranscribe) + " --select 0-0:1-4" +
             Command(kCmdDurationLast) + " ctrl --cursor 0:2:1920" + Command(CRebarTask::kCommand)},
        {"a triplet of a quarter and a half rest, the staff above clicked with the Notes palette",
         "--fill '1 0: n48 r r/2' --select 1-1:0-0:480-1440" + Command(kCmdTuplet) +
             " --tool 903:11 --click 0:0:960:8"},
    };
    for (std::size_t index = 0; index < std::size(kCases); ++index) {
        if (int(index % kStepParts) != GetParam())
            continue;
        const Case& c = kCases[index];
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(Edit(c.steps));
    }
}

INSTANTIATE_TEST_SUITE_P(, EditSoundnessSteps, ::testing::Range(0, kStepParts));

// Sixteen notes of the whole bar's value fill a 4/4 bar sixteen times over: 7/4 would time them
// past the latest time a bar can hold (the last ones all stood at that time, out of their order).
// Set Time Signature refuses that meter with a message; a meter they still fit in is set.
TEST_F(EditSoundness, AMeterThatWouldTimeAVoicePastTheLatestTimeIsRefused)
{
    const std::string wholeBars = "--fill '0 0: n60/5 n62/5 n64/5 n65/5 n67/5 n69/5 n71/5 n72/5 "
                                  "n60/5 n62/5 n64/5 n65/5 n67/5 n69/5 n71/5 n72/5' "
                                  "--select 0-0:0-0" +
                                  Command(kCmdDurationFirst) + " --cursor 0:0:0";
    struct MeterCase
    {
        const char* name;
        const char* answer;
        int barLength;
    };
    const MeterCase kCases[] = {
        {"7/4 refused", " --answer 247 6=7 7=4 ok", 1920},
        {"2/4 set", " --answer 247 6=2 7=4 ok", 960},
    };
    for (const MeterCase& c : kCases) {
        SCOPED_TRACE(c.name);
        auto doc = Edit(wholeBars + c.answer + Command(kCmdSetMeter));
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->GetScore().GetBar(0)->GetLength(), c.barLength);
    }
}

// Beams made, cut and taken apart leave every beamed note and rest under exactly one beam: a
// manual beam over a note and the rests after it ends at the note and the rests are not beamed;
// a tuplet over the note of a tremolo pair that begins with a rest un-beams the rest too; a note
// entered in the middle bar of a manual beam over three bars cuts the beam at the barline, so
// the notes of that bar are beamed afresh and those after it leave the old beam; triplets made
// of two beamed eighths and a half rest are quarters, and their beam goes; a stem hidden on one
// note of a beam un-beams the other notes too, though another voice's whole-bar rest stands
// between them in the bar; a head added with the note tool to the first of three beamed grace
// notes makes it a normal note, which leaves the grace notes' beam (a beam of grace notes within
// a beam of normal notes is the grace notes' own).
TEST_F(EditSoundness, EveryBeamedNoteAndRestLiesUnderOneBeam)
{
    const std::string scale = std::string(ZIN_TESTDATA_DIR) + "/midi/test-c-major-scale.mid";
    const Case kCases[] = {
        {"a manual beam over a note and rests", Path("piano.zin"),
         "--fill '0 0: n60/7 r/7 r/6 r/5 r/4 r/3 r/2' --select 0-0:0-0" +
             Command(kCmdBeamManually)},
        {"a tuplet over a tremolo pair that begins with a rest", scale,
         "--select 0-0:1-1:480-1680" + Command(kCmdVoiceFirst + 6) + " --select 0-0:0-2" +
             Command(kCmdTremoloSixtyFourths) +
             " --select 0-0:1-1:480-1200 --answer 234 3=4 4=6 6=0 ok" +
             Command(CAddTupletTask::kTupletDialog)},
        {"a note entered in the middle bar of a manual beam", scale,
         "--select 0-0:2-2" + Command(kCmdVoiceFirst + 1) +
             " --tool 903:6 --click 0:1:1440:9 --tool 903:6 --click 0:0:1440:1 --tool 903:4 "
             "--click 0:1:1680:-7 --tool 903:5 --click 0:2:1440:9 --select 0-0:0-2" +
             Command(kCmdBeamManually) + " --tool 903:3 --click 0:1:1680:6"},
        {"triplets of two beamed eighths and a half rest", Path("piano.zin"),
         "--fill '0 0: n60/4 n62/4 r/2 r/2' --select 0-0:0-0" + Command(kCmdBeamByMeter) +
             " --select 0-0:0-0:0-720" + Command(CNotateAsTask::kTriplets)},
        {"a stem hidden on a beamed note beside another voice's whole rest", Path("piano.zin"),
         "--fill '0 0: r/1 v1 n60/4 n62/4 r r r' --select 0-0:0-0" + Command(kCmdBeamByMeter) +
             " --select 0-0:0-0:0-120" + Command(CStemTask::kHideStem)},
        {"a head added to the first of three beamed grace notes", Path("piano.zin"),
         "--fill '0 0: n60/4 n62/4 n64/4 n65/4 n67 n69 n71' --select 0-0:0-0:0-720" +
             Command(kCmdGraceNote) + " --tool 903:5 --click 0:0:0:-2"},
    };
    RunCases(kCases);
}

// Slurs, lines and braces keep both ends on notes that carry them: a brace whose end notes are
// made grace notes goes with its marks, and a bracket whose last bar gets grace notes moves its
// end with the notes and back on undo; notes made two tied notes leave the bracket on their first
// parts; Rebar from a bar a brace runs into moves the brace's end with its note; a pedal or a
// brace dragged with the graphics tool leaves no mark on the notes it left, and its end lands on
// a note of the bar it was dragged into. A slur over one note ends in the air a quarter of the bar
// on, whatever stands there. Merge, and a move to another track, take the notes without their
// slurs and lines, and without their marks.
TEST_F(EditSoundness, LinesKeepTheirEndsOnNotesThatCarryThem)
{
    const std::string scale = std::string(ZIN_TESTDATA_DIR) + "/midi/test-c-major-scale.mid";
    const std::string karaoke = std::string(ZIN_TESTDATA_DIR) + "/midi/test-karaoke-kar.mid";
    const Case kCases[] = {
        {"a brace over notes made grace notes", scale,
         "--select 0-0:0-2:720-480" + Command(kCmdBrace) + " --select 0-0:1-1" +
             Command(CGraceTask::kMenuCommand)},
        {"grace notes in the last bar of a bracket, undone",
         std::string(ZIN_TESTDATA_DIR) + "/midi/test-multichannel-chords-1.mid",
         "--select 0-0:0-2" + Command(kCmdBracket) + " --select 0-0:1-1:0-480" +
             Command(CGraceTask::kMenuCommand) + Command(kCmdUndo)},
        {"bracketed half notes made two tied notes", Path("piano.zin"),
         "--fill '0 0: n60/2 n62/2' --select 0-0:0-0" + Command(kCmdBracket) + " --select 0-0:0-0" +
             Command(CNotateAsTask::kTwoTiedNotes)},
        {"Rebar from a bar a brace runs into", scale,
         "--select 0-0:0-2:720-1200" + Command(kCmdBrace) + " --select 0-0:1-2" +
             Command(kCmdTremoloEighths) + " --cursor 0:1:480" + Command(CRebarTask::kCommand)},
        {"a pedal dragged along its bar", karaoke,
         "--select 0-0:2-3" + Command(CAddPedalTask::kFullPedal) +
             " --tool 909:1 --click 0:2:0:-9,0:2:960:-2"},
        {"a brace dragged along its bar", karaoke,
         "--select 0-0:1-3:720-1200" + Command(kCmdBrace) +
             " --tool 909:7 --click 0:1:960:-1,0:2:0:-1"},
        {"a dotted slur over one note before rests", Path("piano.zin"),
         "--fill '0 0: n60 r r r' --select 0-0:0-0" + Command(CAddSlurTask::kDottedSlur)},
        {"notes under a slur moved to the track above", Path("piano.zin"),
         "--fill '1 0: n48 n50 n52 n53' --select 1-1:0-0" + Command(CAddSlurTask::kSlur) +
             " --select 1-1:0-0:0-720" + Command(CMoveTrackTask::kPrevTrack)},
        {"the note a pedal starts on moved to the track above", Path("piano.zin"),
         "--fill '1 0: n48 n50 n52 n53' --select 1-1:0-0" + Command(CAddPedalTask::kFullPedal) +
             " --select 1-1:0-0:0-240" + Command(CMoveTrackTask::kPrevTrack)},
        {"notes under a pedal copied and merged", Path("piano.zin"),
         "--fill '0 0: n60 n62 n64 n65' --select 0-0:0-0" + Command(CAddPedalTask::kFullPedal) +
             " --select 0-0:0-0" + Command(kCmdCopy) + " --cursor 0:2:0" + Command(kCmdMerge)},
    };
    RunCases(kCases);
}

// Deleting bars, or the page holding them, takes the slurs, lines and glissandi that start in
// them away from the notes they end on after them, and those that reach into them from earlier
// bars go.
TEST_F(EditSoundness, MarksOfDeletedBarsLeaveNoEndBehind)
{
    const std::string fill = "--fill '0 1: n60 n62 n64 n65' --fill '0 2: n67 n65 n64 n62' ";
    const std::string deleteBar =
        " --cursor 0:1:0 --answer 236 3=1 ok" + Command(kCmdDeleteMeasure);
    // Pages of twelve bars: a glissando from the last bar of one to the first of the next.
    const std::string glissandoOverPages =
        " --fill '0 11: n60 n62 n64 n65' --fill '0 12: n67 n65 n64 n62' "
        "--select 0-0:11-12:1440-240" +
        Command(CGlissTask::kStraight);
    const Case kCases[] = {
        {"a slur from the deleted bar", Path("piano.zin"),
         fill + "--select 0-0:1-2" + Command(CAddSlurTask::kSlur) + deleteBar},
        {"a pedal from the deleted bar", Path("piano.zin"),
         fill + "--select 0-0:1-2" + Command(CAddPedalTask::kFullPedal) + deleteBar},
        {"a glissando from the deleted bar", Path("piano.zin"),
         fill + "--select 0-0:1-2:1440-240" + Command(CGlissTask::kStraight) + deleteBar},
        {"a glissando from the deleted page", Path("piano.zin"),
         "--cursor 0:0:0 --answer 233 3=1 4=1 ok" + Command(kCmdInsertPage) + glissandoOverPages +
             " --cursor 0:0:0 --answer 235 3=1 ok" + Command(kCmdDeletePage)},
        {"a glissando into the deleted page, notes on the page after it", Path("piano.zin"),
         "--cursor 0:0:0 --answer 233 3=2 5=1 ok" + Command(kCmdInsertPage) +
             " --fill '0 24: n67 n65 n64 n62'" + glissandoOverPages +
             " --cursor 0:12:0 --answer 235 3=1 ok" + Command(kCmdDeletePage)},
    };
    RunCases(kCases);
}

// A sharp given to a tied note spells the whole chain, and only the first note of it shows the
// sign: the notes the tie runs into sound it without one, in the bar and over the barline.
TEST_F(EditSoundness, ASharpOnATiedNoteIsShownOnlyOnTheFirstNoteOfTheChain)
{
    struct Case
    {
        const char* name;
        std::string selection; // what the sharp is given to
    };
    const Case kCases[] = {
        {"the first note alone", "--select 0-0:0-0:960-1200"},
        {"the whole chain", "--select 0-0:0-1:960-240"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        auto doc = Edit("--fill '0 0: r r n60 n60' --fill '0 1: n60 r r r' "
                        "--select 0-0:0-1:960-240" +
                        Command(CAddTieTask::kTie) + " " + c.selection + Command(kCmdSharp));
        ASSERT_TRUE(doc);
        std::vector<THeadRec> chain;
        for (int bar = 0; bar < 2; ++bar)
            for (CBarItem* item = doc->GetScore().GetTrkBar(0, int16_t(bar))->GetItems();
                 item && !item->IsEnd(); item = item->GetNext())
                if (!item->IsDeleted() && item->IsNote())
                    chain.push_back(item->As<CRawNote>().GetHead(0));
        ASSERT_EQ(chain.size(), 3u);
        for (std::size_t n = 0; n < chain.size(); ++n) {
            SCOPED_TRACE(n);
            EXPECT_EQ(chain[n].pitch, 61);
            EXPECT_EQ(CRawNote::IsAccidentalShown(chain[n]), n == 0);
        }
    }
}

// Set to Voice takes a glissando along when the notes at both its ends go to the voice; when only
// one of them goes, the glissando is taken away with the bits of both heads (the checker after
// the step finds any left behind).
TEST_F(EditSoundness, AGlissandoGoesToAnotherVoiceOnlyWithBothItsNotes)
{
    struct Case
    {
        const char* name;
        std::string selection; // what goes to voice 2
        int glissandi;         // in voice 2 afterwards
    };
    const Case kCases[] = {
        {"both notes", "--select 0-0:0-1:960-240", 1},
        {"the start note alone", "--select 0-0:0-0:960-1200", 0},
        {"the end note alone", "--select 0-0:1-1:0-240", 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        auto doc =
            Edit("--fill '0 0: n60 n62 n64 n65' --fill '0 1: n67 n65 n64 n62' "
                 "--select 0-0:0-1:960-240" +
                 Command(CGlissTask::kStraight) + " " + c.selection + Command(kCmdVoiceFirst + 1));
        ASSERT_TRUE(doc);
        int glissandi = 0;
        for (int bar = 0; bar < 2; ++bar)
            for (CBarItem* item = doc->GetScore().GetTrkBar(0, int16_t(bar))->GetItems();
                 item && !item->IsEnd(); item = item->GetNext())
                if (!item->IsDeleted() && item->Header().kind == CGlissando::kKind) {
                    EXPECT_EQ(item->GetVoice(), 1);
                    ++glissandi;
                }
        EXPECT_EQ(glissandi, c.glissandi);
    }
}

// A click with the selection tool on a note's head selects the note, as it does a rest.
TEST_F(EditSoundness, AClickOnAHeadWithTheSelectionToolSelectsTheNote)
{
    ASSERT_TRUE(Edit("--fill '0 0: n60 n62 n64 n65' --tool 900:0 --click 0:0:480:-5 --report " +
                     Path("report.txt")));
    std::ifstream in(Path("report.txt"));
    const std::string report{std::istreambuf_iterator<char>(in), {}};
    EXPECT_NE(report.find("selection items=1 notes=1"), std::string::npos) << report;
}

// Paste and Merge bring tied notes into another bar with their tie from the first to the second
// (Merge puts them into a free voice and ties them there again).
TEST_F(EditSoundness, PastedAndMergedTiedNotesStayTied)
{
    for (const int command : {kCmdPaste, kCmdMerge}) {
        SCOPED_TRACE(command);
        auto doc = Edit("--fill '0 0: n60 n60 r/2' --select 0-0:0-0:0-720" +
                        Command(CAddTieTask::kTie) + " --select 0-0:0-0:0-720" + Command(kCmdCopy) +
                        " --cursor 0:1:0" + Command(command));
        ASSERT_TRUE(doc);
        std::vector<uint8_t> ties;
        int tieItems = 0;
        for (CBarItem* item = doc->GetScore().GetTrkBar(0, 1)->GetItems(); item && !item->IsEnd();
             item = item->GetNext()) {
            if (item->IsDeleted())
                continue;
            if (item->IsNote())
                ties.push_back(item->As<CRawNote>().GetHead(0).ties &
                               (kHeadTieStart | kHeadTieEnd));
            tieItems += item->IsTie() ? 1 : 0;
        }
        ASSERT_EQ(ties.size(), 2u);
        EXPECT_EQ(ties[0], kHeadTieStart);
        EXPECT_EQ(ties[1], kHeadTieEnd);
        EXPECT_EQ(tieItems, 1);
    }
}

// A head entered on a whole note that overfills its bar leaves the note marked as nothing an
// edit does: Paste and Merge after it, with the caret past the bar's end, put the music into the
// next bar and leave the note as it is (they once took it for pasted music and tied it on into
// the next bar, Merge then moving its own notes to another voice).
TEST_F(EditSoundness, MusicPastedAfterAnEnteredHeadLeavesItsNoteAlone)
{
    for (const int command : {kCmdPaste, kCmdMerge}) {
        SCOPED_TRACE(command);
        auto doc = Edit("--fill '0 0: n60 n62 n64 n65' --select 0-0:0-0" + Command(kCmdCopy) +
                        " --select 0-0:0-0:1440-1920" + Command(kCmdDurationFirst + 1) +
                        " --tool 903:3 --click 0:0:1440:1" + Command(command));
        ASSERT_TRUE(doc);
        for (int bar = 0; bar <= 1; ++bar) {
            SCOPED_TRACE(bar);
            int notes = 0;
            for (CBarItem* item = doc->GetScore().GetTrkBar(0, int16_t(bar))->GetItems();
                 item && !item->IsEnd(); item = item->GetNext()) {
                if (item->IsDeleted())
                    continue;
                EXPECT_FALSE(item->IsTie());
                if (!item->IsNote())
                    continue;
                ++notes;
                EXPECT_EQ(item->GetVoice(), 0);
            }
            EXPECT_EQ(notes, 4);
        }
    }
}

// Notate As passes over what it does not rewrite and leaves nothing selected: a selected bit left
// on a rest outlived the selection, and undoing a later task then gave other bytes back.
TEST_F(EditSoundness, NotateAsLeavesNoItemSelected)
{
    auto doc =
        Edit("--tool 903:14 --click 1:3:0:5 --select 1-1:2-5" + Command(CNotateAsTask::kArpeggio));
    ASSERT_TRUE(doc);
    for (int bar = 2; bar <= 5; ++bar)
        for (CBarItem* item = doc->GetScore().GetTrkBar(1, int16_t(bar))->GetItems();
             item && !item->IsEnd(); item = item->GetNext())
            EXPECT_EQ(item->Rec().flags & kItemSelected, 0) << "bar " << bar;
}

// Notate As > Triplets on three eighths: the three take their triplet times before the voice is
// beamed again, so one beam holds the three and no other note (the third was once beamed with
// the note after it, and the triplet's number stood over the first two).
TEST_F(EditSoundness, TripletsFromThreeEighthsShareOneBeam)
{
    auto doc = Edit("--fill '0 0: n60/4 n62/4 n64/4 n65/4 n67 n69' --select 0-0:0-0:0-720" +
                    Command(CNotateAsTask::kTriplets));
    ASSERT_TRUE(doc);
    CTrkBar& trkBar = *doc->GetScore().GetTrkBar(0, 0);
    std::vector<CRawHead*> notes;
    for (CBarItem* item = trkBar.GetItems(); item && !item->IsEnd(); item = item->GetNext())
        if (!item->IsDeleted() && item->IsNote())
            notes.push_back(&item->As<CRawHead>());
    ASSERT_GE(notes.size(), 4u);
    CBeam* beam = trkBar.FindBeamOf(*notes[0]);
    ASSERT_NE(beam, nullptr);
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(notes[std::size_t(n)]->Rec().item.time, n * 160) << n;
        EXPECT_EQ(trkBar.FindBeamOf(*notes[std::size_t(n)]), beam) << n;
    }
    EXPECT_FALSE(notes[3]->IsBeamed());
}

namespace {

struct TMergedNote
{
    int pitch;
    int time;
    int voice;
    uint8_t ties; // tie start and end bits of its head
};

// The live notes of the track-bar, one per head, in store order.
std::vector<TMergedNote> NotesOf(CZinDoc& doc, int track, int bar)
{
    std::vector<TMergedNote> notes;
    for (CBarItem* item = doc.GetScore().GetTrkBar(int16_t(track), int16_t(bar))->GetItems();
         item && !item->IsEnd(); item = item->GetNext()) {
        if (item->IsDeleted() || !item->IsNote())
            continue;
        const auto& note = item->As<CRawNote>();
        for (int h = 0; h < note.GetHeadCount(); ++h)
            notes.push_back({note.GetHead(h).pitch, item->Rec().time, item->GetVoice(),
                             uint8_t(note.GetHead(h).ties & (kHeadTieStart | kHeadTieEnd))});
    }
    return notes;
}

const TMergedNote* FindPitch(const std::vector<TMergedNote>& notes, int pitch)
{
    for (const TMergedNote& note : notes)
        if (note.pitch == pitch)
            return &note;
    return nullptr;
}

} // namespace

// Merged notes sound where they were copied from: a voice's rests under them give way, and a
// voice that is empty before them is filled with rests, so that retiming the voice moves nothing
// (a half rest once pushed the third and fourth quarter past the barline, and a quarter merged on
// beat 3 of an empty voice went to beat 1).
TEST_F(EditSoundness, MergedNotesKeepTheirTimes)
{
    struct Case
    {
        const char* name;
        std::string destination; // bar 1 before the merge
        std::string copy;        // the selection copied from bar 0
        int cursorTime;
        std::vector<std::pair<int, int>> merged; // pitch, time in bar 1
    };
    const Case kCases[] = {
        {"over a half chord and a half rest",
         "n60+64/2 r/2",
         "0-0:0-0:0-1920",
         0,
         {{64, 0}, {65, 480}, {67, 960}, {69, 1440}}},
        {"on beat 3 beside a half chord", "n60+64/2 n62/2", "0-0:0-0:960-1440", 960, {{67, 960}}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        auto doc = Edit("--fill '0 0: n64 n65 n67 n69' --fill '0 1: " + c.destination +
                        "' --select " + c.copy + Command(kCmdCopy) +
                        " --cursor 0:1:" + std::to_string(c.cursorTime) + Command(kCmdMerge));
        ASSERT_TRUE(doc);
        const std::vector<TMergedNote> notes = NotesOf(*doc, 0, 1);
        for (const auto& [pitch, time] : c.merged) {
            const TMergedNote* note = FindPitch(notes, pitch);
            ASSERT_NE(note, nullptr) << pitch;
            EXPECT_EQ(note->time, time) << pitch;
        }
        // What was there stays where it was.
        ASSERT_NE(FindPitch(notes, 60), nullptr);
        EXPECT_EQ(FindPitch(notes, 60)->time, 0);
    }
}

// Two tied notes merged over a barline go into one voice, the first that is free in both bars,
// and are tied there again: a voice free only in the first bar would have split the chain.
TEST_F(EditSoundness, AMergedChainOfTiesStaysInOneVoice)
{
    auto doc = Edit("--fill '0 0: r r r n67' --fill '0 1: n67 r r r' --select 0-0:0-1:1440-240" +
                    Command(CAddTieTask::kTie) + " --select 0-0:0-1:1440-240" + Command(kCmdCopy) +
                    " --fill '0 2: n60 n60 n60' --fill '0 3: n62/1' --cursor 0:2:1440" +
                    Command(kCmdMerge));
    ASSERT_TRUE(doc);
    const std::vector<TMergedNote> first = NotesOf(*doc, 0, 2);
    const std::vector<TMergedNote> second = NotesOf(*doc, 0, 3);
    const TMergedNote* from = FindPitch(first, 67);
    const TMergedNote* to = FindPitch(second, 67);
    ASSERT_NE(from, nullptr);
    ASSERT_NE(to, nullptr);
    EXPECT_EQ(from->time, 1440);
    EXPECT_EQ(to->time, 0);
    EXPECT_NE(from->voice, 0); // voice 0 holds the whole note of bar 3
    EXPECT_EQ(from->voice, to->voice);
    EXPECT_EQ(from->ties, kHeadTieStart);
    EXPECT_EQ(to->ties, kHeadTieEnd);
}

// Paste clears the destination up to the end of the pasted music and no further: the first
// note of the bar after a whole bar pasted one tick into its bar stays.
TEST_F(EditSoundness, PasteClearsNothingPastThePastedMusic)
{
    auto doc = Edit("--fill '0 0: n60 n62 n64 n65' --fill '0 2: n67 n67 n67 n67' "
                    "--select 0-0:0-0:0-1920" +
                    Command(kCmdCopy) + " --cursor 0:1:1" + Command(kCmdPaste));
    ASSERT_TRUE(doc);
    EXPECT_EQ(NotesOf(*doc, 0, 2).size(), 4u);
}

// Tracks inserted into a full page push the systems that no longer fit onto the next pages
// ("Auto Wrap Systems" is on): no system reaches below the paper or over the one above it.
TEST_F(EditSoundness, InsertedTracksLeaveEverySystemOnItsPage)
{
    const std::string insert = " --answer 303 ok" + Command(kCmdInsertTrack);
    ASSERT_TRUE(Edit("--cursor 0:0:0" + insert + insert + insert));
    const std::string report = RunTool("check " + Path("out.zin"), nullptr);
    EXPECT_EQ(report.find("outside the paper"), std::string::npos) << report;
    EXPECT_EQ(report.find("begins above the bottom"), std::string::npos) << report;
}

// Pages that tracks inserted on the first page pushed systems off pull back what fits again.
// The systems all have the same staves, and a page after the first has no title texts above its
// systems: it holds at least as many as the first page. Two tracks over the seven systems of a
// single-staff score once left pages of 3, 2 and 2 systems.
TEST_F(EditSoundness, InsertedTracksLeaveNoPageWithRoomForTheNextSystem)
{
    int status = -1;
    const std::string out = RunTool("new --type single " + Path("single.zin"), &status);
    ASSERT_EQ(status, 0) << out;
    const std::string insert = " --answer 303 ok" + Command(kCmdInsertTrack);
    auto doc = Edit("--cursor 0:0:0" + insert + insert, "single.zin");
    ASSERT_TRUE(doc);
    CScore& score = doc->GetScore();
    ASSERT_EQ(score.GetTrackCount(), 3);
    ASSERT_GE(score.GetPageCount(), 2);
    const int first = score.GetPage(0)->GetLineCount();
    for (int16_t p = 1; p + 1 < score.GetPageCount(); ++p)
        EXPECT_GE(score.GetPage(p)->GetLineCount(), first) << "page " << p + 1;
}

// A staff hidden with Hide/Show Staves takes its notes with it: none is drawn where the hidden
// staff would stand, above the first system (they once stood above the page's top edge).
TEST_F(EditSoundness, NotesOfAHiddenStaffAreNotDrawn)
{
    ASSERT_TRUE(Edit("--fill '0 0: n72 n76 n79 n84' --cursor 0:0:0 --answer 242 click:3@190,27 ok" +
                     Command(kCmdHideShowStaves)));
    int status = -1;
    const std::string out =
        RunTool("render " + Path("out.zin") + " " + Path("page.png") + " --page 1", &status);
    ASSERT_EQ(status, 0) << out;
    const QImage page(QString::fromStdString(Path("page.png")));
    ASSERT_FALSE(page.isNull());
    // The top of the sheet, above the title texts, holds nothing but white.
    const int margin = page.height() * 20 / 792;
    int dark = 0;
    for (int y = 0; y < margin; ++y)
        for (int x = 0; x < page.width(); ++x)
            dark += qGray(page.pixel(x, y)) < 128 ? 1 : 0;
    EXPECT_EQ(dark, 0);
}

// A clef after the last note of an unfilled bar, poured by Rebar into the bar before, stays after
// that note: it changes the clef of the notes that follow, not of the note it came after.
TEST_F(EditSoundness, AClefAfterTheLastNoteOfABarStaysAfterItWhenRebarred)
{
    auto doc = Edit("--fill '0 0: n60 n62 n64' --tool 914:1 --click 0:1:0:-8 "
                    "--fill '0 2: n60 n62 n64 n65' --cursor 0:0:0" +
                    Command(CRebarTask::kCommand));
    ASSERT_TRUE(doc);
    std::vector<const CBarItem*> items;
    for (CBarItem* item = doc->GetScore().GetTrkBar(0, 0)->GetItems(); item && !item->IsEnd();
         item = item->GetNext())
        if (!item->IsDeleted() && (item->IsNote() || item->IsClef()))
            items.push_back(item);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_TRUE(items[3]->IsClef());
    EXPECT_GT(items[3]->Rec().position, items[2]->Rec().position);
    EXPECT_GE(items[3]->Rec().time, 1440);
}

// A tempo change on the fourth beat of a bar cut to 1/8 goes on to the bar that now begins at its
// time, the seventh: it stays at its place in the score's time and inside a bar (and Undo gives
// the bytes back, as the soak checks).
TEST_F(EditSoundness, ATempoPastTheEndOfAShortenedBarGoesToTheBarOfItsTime)
{
    auto doc = Edit("--fill '0 0: n60 n62 n64 n65' --tool 900:0 --click 0:0:1440:0 "
                    "--answer 246 4=140 ok" +
                    Command(kCmdSetTempo) + " --cursor 0:0:0 --answer 247 6=1 7=8 ok" +
                    Command(kCmdSetMeter));
    ASSERT_TRUE(doc);
    std::vector<std::pair<int, int>> tempos; // bar, time
    const CScore& score = doc->GetScore();
    for (int16_t b = 0; b < score.GetBarCount(); ++b) {
        CItemArray* items = score.GetBar(b)->GetItems();
        for (int16_t i = 0; items && i < items->GetCount(); ++i) {
            const auto* item = static_cast<const CBarItem*>(items->GetAt(i));
            if (!item->IsDeleted() && item->IsTempo())
                tempos.emplace_back(b, item->Rec().time);
        }
    }
    const std::vector<std::pair<int, int>> expected = {{0, 0}, {6, 0}};
    EXPECT_EQ(tempos, expected);
}

// Undo of a key set at the start of the score gives back each track's own key with the bars, and
// what the staves show at the systems' start: the saved bytes are those from before (a tablature
// track inserted before still showed a meter until the key's pass took it away for good).
TEST_F(EditSoundness, UndoingAKeyAtTheScoresStartGivesTheBytesBack)
{
    struct Case
    {
        const char* name;
        std::string before; // steps before the key
    };
    const Case kCases[] = {
        {"the piano score", ""},
        {"a tablature track inserted before",
         " --cursor 0:0:0 --answer 303 6=1 8=1 ok" + Command(kCmdInsertTrack)},
    };
    auto bytes = [&](const char* name) {
        std::ifstream in(Path(name), std::ios::binary);
        return std::string{std::istreambuf_iterator<char>(in), {}};
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Edit(c.before + " --cursor 0:0:0 --redraw --saveas " + Path("before.zin") +
                         " --answer 238 scroll:14=3 7=1 ok" + Command(kCmdSetKey) +
                         Command(kCmdUndo) + " --cursor 0:0:0 --redraw"));
        EXPECT_EQ(bytes("before.zin"), bytes("out.zin"));
    }
}

// A track deleted from a score whose last pages hold only the systems pushed there lets the first
// page take them back, and the page left empty goes: the pages pulled up after it stay readable.
TEST_F(EditSoundness, DeletingATrackPullsSystemsUpAndDropsTheEmptiedPage)
{
    auto doc = Edit("--cursor 0:0:0 --answer 233 3=2 4=1 ok" + Command(kCmdInsertPage) +
                    " --cursor 0:0:0" + Command(kCmdDeleteTrack));
    ASSERT_TRUE(doc);
    const CScore& score = doc->GetScore();
    EXPECT_EQ(score.GetTrackCount(), 1);
    ASSERT_EQ(score.GetPageCount(), 2);
    int systems = 0;
    for (int16_t p = 0; p < score.GetPageCount(); ++p) {
        EXPECT_GT(score.GetPage(p)->Rec().lineCount, 0) << "page " << p;
        systems += score.GetPage(p)->Rec().lineCount;
    }
    EXPECT_EQ(systems, score.GetLineCount());
}

// The items placed beside the notes (a guitar palette sign, a text, a hairpin) keep their order
// with the notes when the notes' bar is spaced again after more notes came in: the sign once
// stayed where it stood while the notes of earlier times moved past it.
TEST_F(EditSoundness, ItemsBesideTheNotesKeepTheirOrderWhenTheBarIsSpacedAgain)
{
    const std::string steps =
        "--tool 903:6 --click 0:2:960:-7 --tool 903:4 --click 0:2:960:0 --tool 918:25 "
        "--click 0:2:480:2 --tool 913:0 --click 0:0:1440:4 --type soak21 --end-text "
        "--tool 903:5 --click 0:2:720:-6 --select 0-0:0-0" +
        Command(kCmdMakeInvisible) +
        " --tool 903:5 --click 0:2:1440:7 --tool 903:3 --click 0:0:1440:0 --select 0-0:0-2" +
        Command(kCmdTuplet) +
        " --tool 911:2 --click 0:0:0:-4 --tool 905:5 --click 0:2:1440:-8,0:2:480:-4 "
        "--tool 903:4 --click 0:2:1440:-2";
    int status = -1;
    const std::string out =
        RunTool("edit " + std::string(ZIN_TESTDATA_DIR) + "/midi/test-c-major-scale.mid " +
                    Path("out.zin") + " " + steps,
                &status);
    EXPECT_EQ(status, 0) << out;
}

// Steps undone give the bytes saved before them back, and redone the bytes saved after them: a
// selected bit on a jump text of the bar (the selection does not hold it, so nothing clears it)
// was saved; an inserted bar took its neighbour's content length, which a later pass measured
// again; a bar number remembered its width from drawing; Rebar retimed a bar and measured its
// content before keeping it; Layout Page left the key changes marked for the old systems' starts;
// a grace note and a merging paste spaced every track of their bar again but kept only their own
// for undo; a bar spaced again moved the end of a bracket held by the bar before it; a tempo
// that a shorter meter carries on to a later bar goes back to its own bar; a line taken away
// with the notes it starts on cleared the mark of its end's note in the next bar, which was not
// kept for undo; and a pasted clef changed the clef a later key signature keeps from the
// attribute pass, in a bar the paste did not keep.
TEST_F(EditSoundness, UndoAndRedoGiveTheBytesBack)
{
    const std::string midi = std::string(ZIN_TESTDATA_DIR) + "/midi/";
    struct Case
    {
        const char* name;
        std::string score;  // the piano score when empty
        std::string before; // steps before the snapshot
        std::string steps;  // undone and redone
        int tasks;          // the undoable tasks the steps leave
    };
    const Case kCases[] = {
        {"a jump text clicked with the selection tool", "",
         "--tool 903:1 --click 1:1:0:0 --cursor 1:1:0 --answer 264 5=1 ok" +
             Command(CJumperTask::kCommand),
         "--tool 900:0 --click 0:1:720:9" + Command(CFillRestTask::kCommand), 1},
        {"Rebar of a bar that Increase Systems added", midi + "test-karaoke-kar.mid",
         "--select 0-0:3-3:480-1920" + Command(kCmdDurationLast) + " --cursor 0:2:0" +
             Command(kCmdIncreaseSystems),
         " --cursor 0:5:960" + Command(CRebarTask::kCommand), 1},
        {"bars inserted before a numbered bar", midi + "test-karaoke-kar.mid", "",
         "--cursor 0:0:0 --answer 237 3=1 5=1 ok" + Command(kCmdInsertMeasure), 1},
        {"Rebar of a bar whose key came after a hairpin", "",
         "--tool 919:5 --click 0:1:1440:-4 --tool 903:2 --click 1:0:1440:6 --tool 900:0 "
         "--click 0:1:960:6 --answer 238 scroll:14=13 9=1 ok" +
             Command(kCmdSetKey),
         "--tool 900:0 --click 0:0:1680:7" + Command(CRebarTask::kCommand), 1},
        {"Layout Page after a key change", "",
         "--tool 915:7 --click 0:0:960:9 --cursor 2:3:0 --answer 238 scroll:14=3 7=1 ok" +
             Command(kCmdSetKey),
         "--tool 900:0 --click 1:2:960:4 --answer 239 3=1 4=5 5=1 6=4 7=0 ok" +
             Command(CPageLayoutTask::kCommand),
         1},
        {"a grace note in a bar of several tracks", midi + "test-multichannel-chords-1.mid",
         "--cursor 0:2:480 --answer 303 4=1 8=1 ok" + Command(kCmdInsertTrack) +
             " --select 3-3:0-0" + Command(kCmdDurationFirst + 4),
         "--select 2-2:0-0" + Command(kCmdGraceNote), 1},
        {"Merge into a bar of several tracks", midi + "test-c-major-scale.mid",
         "--select 0-0:0-1" + Command(kCmdCut) +
             " --tool 903:2 --click 0:1:1440:-1 --tool 903:4 --click 0:1:1440:-2 "
             "--tool 915:1 --click 0:1:480:1 --tool 915:0 --click 1:1:960:-7",
         "--select 2-2:1-1:240-1440" + Command(kCmdMerge), 1},
        {"a tempo carried on by a shorter meter", "",
         "--tool 900:0 --click 0:0:1440:0 --answer 246 4=140 ok" + Command(kCmdSetTempo),
         "--cursor 0:0:0 --answer 247 6=1 7=8 ok" + Command(kCmdSetMeter), 1},
        {"grace notes in a bar a bracket ends in", midi + "test-multichannel-chords-1.mid",
         "--select 0-0:0-2" + Command(kCmdBracket),
         "--select 0-0:1-1:0-480" + Command(CGraceTask::kMenuCommand), 1},
        {"a clef pasted before a key change", "",
         "--fill '0 5: n60 n62 n64 n65' --tool 914:1 --click 0:5:480:-8 --cursor 0:3:0 "
         "--answer 238 scroll:14=1 7=1 ok" +
             Command(kCmdSetKey) + " --select 0-0:5-5" + Command(kCmdCopy),
         "--select 0-0:1-1" + Command(kCmdPaste), 1},
        {"notes under a pedal into the next bar set to another voice", "",
         "--fill '0 0: n60 n62 n64 n65' --fill '0 1: n67 n65 n64 n62' --select 0-0:0-1" +
             Command(CAddPedalTask::kFullPedal),
         "--select 0-0:0-0" + Command(kCmdVoiceFirst + 3), 1},
    };
    auto bytes = [&](const char* name) {
        std::ifstream in(Path(name), std::ios::binary);
        return std::string{std::istreambuf_iterator<char>(in), {}};
    };
    // The snapshots are taken as the soak takes them: the cursor at the start, the pages drawn.
    auto save = [&](const char* name) { return " --cursor 0:0:0 --redraw --saveas " + Path(name); };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::string undo, redo;
        for (int n = 0; n < c.tasks; ++n) {
            undo += Command(kCmdUndo);
            redo += Command(kCmdRedo);
        }
        int status = -1;
        const std::string score = c.score.empty() ? Path("piano.zin") : c.score;
        const std::string out =
            RunTool("edit " + score + " " + Path("out.zin") + " " + c.before + save("before.zin") +
                        " " + c.steps + save("after.zin") + undo + save("undone.zin") + redo +
                        " --cursor 0:0:0 --redraw",
                    &status);
        ASSERT_EQ(status, 0) << out;
        EXPECT_EQ(bytes("before.zin"), bytes("undone.zin"));
        EXPECT_EQ(bytes("after.zin"), bytes("out.zin"));
    }
}

// A score saved, edited, the edit undone and saved again gives the same bytes without a redraw in
// between: the staves' drawing marks, which tell what the last drawing reached, are not saved.
TEST_F(EditSoundness, UndoWithoutARedrawGivesTheBytesBack)
{
    int status = -1;
    const std::string out = RunTool("edit " + Path("piano.zin") + " " + Path("out.zin") +
                                        " --tool 903:4 --click 0:2:1440:8 --saveas " +
                                        Path("before.zin") + " --tool 903:5 --click 0:1:0:8" +
                                        Command(kCmdUndo) + " --saveas " + Path("undone.zin"),
                                    &status);
    ASSERT_EQ(status, 0) << out;
    auto bytes = [&](const char* name) {
        std::ifstream in(Path(name), std::ios::binary);
        return std::string{std::istreambuf_iterator<char>(in), {}};
    };
    EXPECT_EQ(bytes("before.zin"), bytes("undone.zin"));
}

// Steps on imported public files that once broke a rule: grace notes left with no main note
// after them end their voice, after its last note or rest, and grace notes before a rest stand
// between it and the item before it; a staff text placed while another voice
// is current takes the time of the music of its own voice at its place; Notes to Raw leaves as
// notation a voice whose notes run past the score's end; a clef placed before a note of one voice
// takes that note's time though a longer rest of another voice started before it; a bar's notes
// made grace notes can be grouped as a tuplet of grace notes; the notes of a tremolo pair are not
// made two tied notes (they sound half their written values), so the notes after them in a bar a
// whole rest overfilled keep following on; a clef among notes combined into a trill takes the time
// of what it then stands before; tremolo pairs pasted after a note that stood where they were put
// keep their beams on their own notes when the bar is spaced; a tremolo beam that begins on a rest
// moves with the rest; the second note of a tremolo pair begun in the bar before stays in that
// pair when its own bar is made tremolos.
TEST_F(EditSoundness, StepsOnImportedFilesThatOnceBrokeARuleLeaveTheScoreSound)
{
    struct Case
    {
        const char* file;
        std::string steps;
    };
    const Case kCases[] = {
        {"test-karaoke-kar.mid", "--select 0-0:2-2" + Command(kCmdTremoloEighths + 2) +
                                     " --select 0-0:2-3:720-1680" +
                                     Command(CGraceTask::kMenuCommand)},
        {"test-c-major-scale.mid", "--select 0-0:2-2" + Command(kCmdVoiceFirst + 5) +
                                       " --tool 913:0 --click 0:1:480:-1 --type soak30 --end-text"},
        {"test-c-major-scale.mid", "--select 0-0:0-2:480-720" + Command(kCmdVoiceFirst + 2) +
                                       " --select 0-0:0-2:0-480" + Command(kCmdGraceNote) +
                                       " --cursor 0:0:960" + Command(CFillRestTask::kCommand)},
        {"test-multichannel-chords-1.mid",
         "--cursor 1:1:480 --answer 237 3=2 4=1 ok" + Command(kCmdInsertMeasure) +
             " --select 0-0:3-3" + Command(kCmdTremoloEighths + 1) + " ctrl" +
             Command(kCmdVoiceFirst + 3) + " --tool 903:13 --click 1:3:0:4 --click 0:2:960:-2" +
             Command(kCmdDeleteTrack) + " --answer 236 3=1 ok" + Command(kCmdDeleteMeasure) +
             " --tool 914:2 --click 0:2:480:-1"},
        {"test-karaoke-kar.mid", "--tool 903:14 --click 0:1:960:1 --select 0-0:1-3:480-480" +
                                     Command(kCmdTremoloEighths + 2) + " --select 0-0:2-2" +
                                     Command(kCmdTremoloEighths + 1)},
        {"test-karaoke-kar.mid", "--select 0-0:1-3:0-480" + Command(kCmdTremoloEighths) +
                                     " --tool 903:12 --click 0:1:240:-5 --select 0-0:1-1" +
                                     Command(CNotateAsTask::kTwoTiedNotes)},
        {"test-karaoke-kar.mid", "--tool 903:14 --click 0:1:960:1 --tool 914:7 --click 0:1:720:6 "
                                 "--select 0-0:1-1" +
                                     Command(CNotateAsTask::kTrill)},
        {"test-multichannel-chords-1.mid", "--select 1-1:1-2:0-240" + Command(kCmdDurationFirst) +
                                               " --select 1-1:1-1" +
                                               Command(CNoteToRawTask::kNotesToRaw)},
        {"test-c-major-scale.mid", "--tool 903:4 --click 0:2:480:2 --tool 903:5 "
                                   "--click 0:2:480:-2 --select 0-0:2-2" +
                                       Command(kCmdGraceNote) + " --select 0-0:2-2" +
                                       Command(kCmdTuplet)},
        {"test-multichannel-chords-1.mid",
         "--select 0-0:0-2" + Command(kCmdTremoloEighths + 1) + " --select 0-1:0-0" +
             Command(kCmdCut) + " --tool 903:5 --click 1:2:0:-2 --select 1-1:2-2:0-0" +
             Command(kCmdPaste) + " --select 1-1:2-2:0-240" + Command(kCmdTremoloEighths)},
        {"test-multichannel-chords-1.mid",
         "--tool 903:5 --click 0:2:720:6 --tool 903:12 --click 0:2:960:4 --tool 903:14 "
         "--click 0:2:0:9 --tool 903:2 --click 0:2:1440:8 --select 0-0:2-2" +
             Command(kCmdTremoloEighths + 2) + " --tool 903:4 --click 0:2:1440:4"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.file) + ":" + c.steps);
        int status = -1;
        const std::string out = RunTool("edit " + std::string(ZIN_TESTDATA_DIR) + "/midi/" +
                                            c.file + " " + Path("out.zin") + " " + c.steps,
                                        &status);
        EXPECT_EQ(status, 0) << out;
    }
}

// Items keep inside their bar and in time order however the bar is spaced and justified: grace
// notes before a voice's first note stand inside the note area, so a bar widened later (a system
// of its own, a longer meter) does not carry them over the barline into the bar's prefix, and a
// note dragged left, alone or with the notes selected with it, stops at the note area's start,
// and of two notes of two voices pushed apart at the bar's start the one pushed left stays, and
// neither passes a note of its own voice;
// grace
// notes are left as they are by Two Tied Notes, which would give them a second part at a time
// after the notes they stand before; an item placed past the end of a system's last bar (where a
// multi-measure rest that ends the system keeps its bars) stands at that bar's end; rests set to
// another voice go only where that voice has no note or rest of its own, so that the voice's
// times and places keep their order when it is timed again; a staff text takes the time of the
// place its editor leaves it at, not that of the click that opened the editor.
TEST_F(EditSoundness, ItemsKeepInsideTheirBarAndInTimeOrder)
{
    const std::string scale = std::string(ZIN_TESTDATA_DIR) + "/midi/test-c-major-scale.mid";
    const std::string karaoke = std::string(ZIN_TESTDATA_DIR) + "/midi/test-karaoke-kar.mid";
    // The karaoke file's four bars on one system, where the steps below were found (the import
    // gives its crowded bars systems of their own).
    const std::string fourBarsASystem =
        "--cursor 0:0:0 --answer 239 5=1 6=4 ok" + Command(CPageLayoutTask::kCommand);
    const Case kCases[] = {
        {"grace notes at a bar's start, the bar given a system of its own", Path("piano.zin"),
         "--fill '0 1: n67 n62 r r' --select 0-0:1-1:0-240" + Command(kCmdGraceNote) +
             " --cursor 0:0:0 --answer 239 5=1 6=1 ok" + Command(CPageLayoutTask::kCommand)},
        {"grace notes at a bar's start, the bar given a longer meter", scale,
         "--tool 903:4 --click 0:2:1440:1 --select 0-0:2-2" + Command(kCmdVoiceFirst + 3) +
             " --cursor 0:0:0 --answer 233 3=1 4=1 ok" + Command(kCmdInsertPage) +
             " --select 0-0:3-5" + Command(kCmdGraceNote) + " --tool 901:0 --click 0:4:720:4" +
             " --cursor 0:4:480 --answer 247 6=7 7=4 ok" + Command(kCmdSetMeter) +
             " --tool 903:5 --click 0:5:240:-4"},
        {"a quarter and a whole note of another voice a step apart at a bar's start",
         Path("piano.zin"),
         "--fill '0 1: n67 r r r v1 n65/1' --cursor 0:0:0 --answer 239 5=1 6=1 ok" +
             Command(CPageLayoutTask::kCommand)},
        {"a trill chord pushed off the grace notes of another voice by Rebar", karaoke,
         fourBarsASystem + " --cursor 0:1:960 --answer 247 6=6 7=2 ok" +
             Command(kCmdSetMeter) +
             " --tool 903:4 --click 0:2:2880:2/alt --tool 915:1 --click 0:3:2880:-6 "
             "--cursor 1:2:1440" +
             Command(CRecalcLayoutTask::kRecalcLayout) + " --cursor 1:2:960 --answer 237 3=2 4=1 ok" +
             Command(kCmdInsertMeasure) + " --select 0-0:4-4 --tool 903:3 --click 0:2:4800:8 " +
             "--cursor 0:2:0" + Command(CFillRestTask::kCommand) + " --answer 237 3=2 5=1 ok" +
             Command(kCmdInsertMeasure) + " --tool 900:0 --click 1:4:1440:0 --answer 237 3=2 4=1 ok" +
             Command(kCmdInsertMeasure) + Command(CRecalcLayoutTask::kRecalcLayout) +
             " --select 1-1:6-9:0-4560" + Command(CNotateAsTask::kTrill) + " --select 1-1:8-8" +
             Command(kCmdTremoloSixtyFourths) + " --select 0-0:4-4:240-480" +
             Command(kCmdVoiceFirst + 3) +
             " --tool 903:6 --click 1:4:4800:-2 --tool 903:12 --click 1:5:3600:-6 --tool 903:6 "
             "--click 1:7:2880:-5 --select 1-1:2-5:480-240" +
             Command(kCmdVoiceFirst) +
             " --select 0-0:4-4 --tool 903:6 --click 1:3:3360:-4 --tool 903:5 --click 1:6:960:-3 "
             "--tool 915:0 --click 1:1:2880:3 --tool 903:2 --click 1:2:720:4" +
             Command(CWrapBarTask::kIncrease) + " --tool 913:0 --click 0:5:960:-7 --tool 900:0 "
             "--click 0:0:960:8" +
             Command(kCmdDeleteTrack) + " --select 0-0:2-5" + Command(CNotateAsTask::kTwoTiedNotes) +
             " --tool 903:12 --click 0:6:1680:-2 --cursor 0:0:960 --answer 259 3=6 ok" +
             Command(CMultiBarTask::kCommand) + " --cursor 0:1:0 --answer 236 3=1 ok" +
             Command(kCmdDeleteMeasure) + " --tool 903:6 --click 0:5:1440:2 --cursor 0:1:960" +
             Command(CRebarTask::kCommand)},
        {"a note dragged left over its barline", Path("piano.zin"),
         "--fill '0 1: n60 n62 n64 n65' --cursor 0:0:0 --answer 239 5=1 6=2 ok" +
             Command(CPageLayoutTask::kCommand) + " --tool 900:0 --click 0:1:0:-6,0:0:960:-6"},
        {"selected notes dragged left over their barline", Path("piano.zin"),
         "--fill '0 1: n60 n62 n64 n65' --cursor 0:0:0 --answer 239 5=1 6=2 ok" +
             Command(CPageLayoutTask::kCommand) +
             " --select 0-0:1-1:0-960 --tool 900:0 --click 0:1:0:-6,0:0:960:-6"},
        {"a grace note and its main note made two tied notes", Path("piano.zin"),
         "--fill '0 0: n60/4 n62/4 n64 r r' --select 0-0:0-0:0-240" +
             Command(CGraceTask::kMenuCommand) + " --select 0-0:0-0" +
             Command(CNotateAsTask::kTwoTiedNotes)},
        {"grace notes ending a voice made two tied notes", Path("piano.zin"),
         "--fill '0 0: r r r n60/4 n62/4' --select 0-0:0-0:1440-1920" +
             Command(CGraceTask::kMenuCommand) + " --select 0-0:0-0" +
             Command(CNotateAsTask::kTwoTiedNotes)},
        {"an expression placed on a bar of a multi-measure rest that ends its system",
         Path("piano.zin"),
         "--tool 900:0 --click 0:5:0:5 --answer 259 3=6 ok" + Command(CMultiBarTask::kCommand) +
             " --tool 903:6 --click 0:5:1440:-7 --cursor 0:5:0 --answer 253 3=Soak 13=1 16=65 ok" +
             Command(kCmdSetupTrack) + " --cursor 0:1:960" +
             Command(CRecalcLayoutTask::kRecalcLayout) + " --cursor 0:2:0 --answer 236 3=1 ok" +
             Command(kCmdDeleteMeasure) + " --tool 919:7 --click 0:8:0:-9"},
        {"the rests after a trill set to a voice that a note moved into first", scale,
         "--answer 233 3=1 4=1 ok" + Command(kCmdInsertPage) +
             " --select 0-0:0-2:0-240 --tool 903:5 --click 0:2:240:7 --tool 900:0 "
             "--click 0:0:480:-7 --answer 236 3=2 ok" +
             Command(kCmdDeleteMeasure) + " --cursor 0:0:960 --tool 903:2 --click 0:0:480:-5" +
             " --select 0-0:0-0" + Command(kCmdTremoloEighths + 1) + " --select 0-0:0-0" +
             Command(kCmdVoiceFirst + 4) + " --tool 903:5 --click 0:0:960:7 --select 0-0:0-0" +
             Command(CNotateAsTask::kTrill) + " --select 0-0:0-1" + Command(kCmdVoiceFirst + 6)},
        {"a staff text typed in a crowded bar of a longer meter", karaoke,
         fourBarsASystem + " --cursor 0:1:960 --answer 247 6=6 7=2 ok" +
             Command(kCmdSetMeter) +
             " --select 0-0:2-3" + Command(CStemTask::kHideStem) + " --select 0-0:2-2" +
             Command(kCmdCopy) + " --select 0-0:2-2" + Command(CFlipTask::kStemDown) +
             " --tool 915:1 --click 0:3:2880:-6 --cursor 1:2:960 --answer 237 3=2 4=1 ok" +
             Command(kCmdInsertMeasure) + " --select 0-0:5-5:240-960" + Command(kCmdMerge) +
             " --cursor 0:3:4800" + Command(CWrapBarTask::kIncrease) +
             " --select 0-0:4-4 --tool 903:6 --click 1:3:3360:-4 --tool 903:6 "
             "--click 0:1:5280:-5 --answer 233 3=1 4=1 ok" +
             Command(kCmdInsertPage) +
             " --tool 903:2 --click 1:2:720:4 --tool 913:0 --click 0:5:960:-7 --tool 900:0 "
             "--click 0:0:960:8" +
             Command(kCmdDeleteTrack) + " --tool 913:0 --click 0:10:960:6 --type soak --end-text"},
    };
    RunCases(kCases);
}

// A beam that Notate As Triplets leaves with no note to join is taken away: kept, it covered
// nothing, and the saved score could not be opened again.
TEST_F(EditSoundness, ABeamTripletsLeaveWithoutNotesGoes)
{
    const std::string karaoke = std::string(ZIN_TESTDATA_DIR) + "/midi/test-karaoke-kar.mid";
    const Case kCases[] = {
        {"triplets over the notes of a new track", karaoke,
         "--select 0-0:0-3 --tool 900:0 --click 0:3:480:1 --tool 915:4 --click 0:3:960:-2 "
         "--cursor 0:0:1440" +
             Command(kCmdIncreaseSystems) +
             " --tool 913:0 --click 0:5:0:9 --tool 903:6 --click 1:1:1440:8 --cursor 1:3:0" +
             Command(kCmdIncreaseSystems) + " --select 1-1:0-3:480-480" +
             Command(CNotateAsTask::kTriplets)},
    };
    RunCases(kCases);
    CZinDoc saved;
    EXPECT_TRUE(saved.OnOpenDocument(Path("out.zin").c_str()));
}
