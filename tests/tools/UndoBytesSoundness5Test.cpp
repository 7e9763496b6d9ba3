// Edits through zintool edit on jump marks, endings, symbols, beams and octave lines whose undo
// gives the bytes before them back (the score checker runs after every step of a test run).
#include "UndoBytesFixture.h"
#include "ToolRun.h"
#include "editing/AddPedalTask.h"
#include "editing/AddSlurTask.h"
#include "editing/CommandIds.h"
#include "editing/JumperTask.h"
#include "editing/MultiBarTask.h"
#include "editing/NotateAsTask.h"
#include "editing/PageLayoutTask.h"
#include "editing/PageSizeTask.h"
#include "editing/RecalcLayoutTask.h"
#include "editing/WrapBarTask.h"
#include "editing/notes/AddOttavaTask.h"
#include "editing/notes/EnharmonicTask.h"
#include "editing/notes/FlipTask.h"
#include "editing/notes/GraceTask.h"
#include "editing/notes/NewStaffTask.h"
#include "editing/notes/StemTask.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

class UndoBytesSoundness5 : public UndoBytesFixture
{
protected:
    // A new jump mark of the kind (the dialog's buttons 4-11: segno ... Fine) in the bar.
    static std::string Mark(int bar, int button)
    {
        return " --cursor 0:" + std::to_string(bar) + ":0 --answer 264 " + std::to_string(button) +
               "=1 ok" + Command(CJumperTask::kCommand);
    }
};

// The repeat pass sets what a mark's target and an ending's chain count are from the marks
// alone, in every bar: a D.S. with no segno before it kept the bar of a segno since taken away,
// and an ending the pass does not walk (in the last bar) kept the count of a walk when the score
// was longer. Those bars belong to no task, so undo did not give the bytes back.
TEST_F(UndoBytesSoundness5, TheRepeatPassLeavesNothingOfAnEarlierScore)
{
    const int kSegno = 4;
    const int kDalSegnoFine = 8;
    const std::string firstEnding = " --tool 916:8 --click 0:11:0:-6";
    const UndoCase kCases[] = {
        {"a segno before a D.S. that had none", "", Mark(3, kDalSegnoFine), Mark(2, kSegno), 1},
        {"a bar appended after an ending in the last bar", "", firstEnding,
         "--cursor 0:11:0" + Command(kCmdAppendMeasure), 1},
    };
    ExpectBytesBack(kCases);
}

// A first ending ends with an end repeat; on a multi-measure rest the repeat goes to the rest's
// last bar, and that bar is kept for undo with the ending's own (undo left the repeat behind).
TEST_F(UndoBytesSoundness5, AFirstEndingOnAMultiBarRestGoesBackWithItsRepeat)
{
    const UndoCase kCases[] = {
        {"a rest over bars 4-5", "",
         "--cursor 0:4:0 --answer 259 3=2 ok" + Command(CMultiBarTask::kCommand),
         "--tool 916:8 --click 0:4:0:-6", 1},
    };
    ExpectBytesBack(kCases);
}

// A multi-measure rest drawn in a bar too narrow for its ends comes in by less, and keeps the
// smaller inset: a task that lays the bars out again keeps the rests' track-bars with the bars,
// so that undo gives the inset back with the bar's width (narrow paper and a system that took
// another bar left the smaller inset behind).
TEST_F(UndoBytesSoundness5, AMultiBarRestDrawnNarrowerGoesBackWithItsBar)
{
    std::string sixteenths;
    for (int n = 0; n < 16; ++n)
        sixteenths += " n72/5";
    const std::string rest = "--fill '0 0:" + sixteenths + "' --fill '0 3:" + sixteenths +
                             "' --cursor 0:1:0 --answer 259 3=2 ok" +
                             Command(CMultiBarTask::kCommand);
    auto paper = [](const char* width) {
        return std::string(" --answer 241 3=") + width + " ok" + Command(CPageSizeTask::kCommand);
    };
    const std::string increase = Command(CWrapBarTask::kIncrease);
    const UndoCase kCases[] = {
        {"paper three inches wide", "", rest, paper("3.00"), 1},
        {"a bar more on the first system", "", rest + paper("3.50"), "--cursor 0:0:0" + increase,
         1},
        {"two bars more on the first system", "", rest + paper("4.00"),
         "--cursor 0:0:0" + increase + increase, 2},
    };
    ExpectBytesBack(kCases);
}

// A music symbol is measured in the font of the staff it is drawn on, and its record keeps the
// font it was placed with: measuring it wrote the staff's size into the record, so a smaller
// staff and a new page layout (which moved the symbol's bar to another system, drawn anew)
// changed a bar that no task had kept, and undo did not give the bytes back.
TEST_F(UndoBytesSoundness5, DrawingAMusicSymbolLeavesItsRecordAlone)
{
    const std::string layout =
        " --answer 239 3=1 4=4 5=1 6=1 7=1 ok" + Command(CPageLayoutTask::kCommand);
    const std::string symbol = "--tool 915:5 --click 0:5:1440:-4" + layout +
                               " --tool 908:23 --click 0:1:1440:-6" +
                               Command(CRecalcLayoutTask::kRecalcLayout);
    const UndoCase kCases[] = {
        {"a smaller staff, then five bars a system", "", symbol,
         "--tool 900:0 --click 0:10:720:-4 --answer 253 16=80 ok" + Command(kCmdSetupTrack) +
             " --cursor 0:2:480 --answer 239 3=1 4=5 5=1 6=1 7=1 ok" +
             Command(CPageLayoutTask::kCommand),
         2},
    };
    ExpectBytesBack(kCases);
}

// A symbol placed at a note's time goes before the note in its track-bar, where retiming the bar
// puts it: it went after the note, and Justify on another staff of the bar, which retimes every
// staff of the bar to measure its columns, moved it in a track-bar the task had not kept.
TEST_F(UndoBytesSoundness5, ASymbolPlacedAtANotesTimeKeepsItsTrackBarInOrder)
{
    const std::string music =
        "--fill '0 1: n60/4 n62/4 n64/4 n65/4' --fill '1 1: n48/2 n50/2' --tool ";
    const std::string justified = "--tool 900:0 --click 1:1:0:-2" + Command(kCmdJustify);
    const UndoCase kCases[] = {
        {"an ornament", "", music + "906:0 --click 0:1:0:2", justified, 1},
        {"an articulation", "", music + "908:3 --click 0:1:0:2", justified, 1},
        {"a guitar sign", "", music + "918:6 --click 0:1:0:2", justified, 1},
    };
    ExpectBytesBack(kCases);
}

// Justify spaces its bars, and spacing a bar retimes every track-bar of it to measure its columns:
// the bars are kept in every track, not only in the tracks of the selection (a new key signature
// stood after the note of its time in the staff above, and Justify from the staff below put it
// before the note in a track-bar it had not kept).
TEST_F(UndoBytesSoundness5, JustifyKeepsEveryTrackOfItsBars)
{
    const UndoCase kCases[] = {
        {"a key signature in the staff above", "",
         "--fill '0 1: n60/2 n62/2' --fill '1 1: n48/2 n50/2' --cursor 0:1:0"
         " --answer 238 scroll:14=14 8=1 ok" +
             Command(kCmdSetKey),
         "--tool 900:0 --click 1:1:0:-2" + Command(kCmdJustify), 1},
    };
    ExpectBytesBack(kCases);
}

// Notes to Rests builds the beams of the notes again, and a beam that reaches later bars takes
// its mark off the notes there it no longer joins: those bars are kept for undo (a tremolo beam
// over four bars left a rest in its last bar unbeamed after undo).
TEST_F(UndoBytesSoundness5, NotesToRestsKeepsTheLaterBarsOfTheirBeams)
{
    int status = -1;
    const std::string out = RunTool("new --type single " + Path("single.zin"), &status);
    ASSERT_EQ(status, 0) << out;
    const std::string beamed =
        "--tool 903:2 --click 0:3:1440:1 --click 0:2:1440:-7 --click 0:2:960:0 --select 0-0:2-3" +
        Command(kCmdCopy) + " --answer 303 5=1 8=1 ok" + Command(kCmdInsertTrack) +
        " --click 1:0:0:3,1:0:1440:9" + Command(kCmdPaste) + " --answer 237 3=2 5=1 ok" +
        Command(kCmdInsertMeasure) + " --select 1-1:1-4:240-240" + Command(kCmdVoiceLast) +
        " --select 1-1:1-4:0-240" + Command(kCmdTremoloSixtyFourths) + " alt";
    const UndoCase kCases[] = {
        {"a tremolo beam over bars 1-4", Path("single.zin"), beamed,
         "--select 1-1:0-1" + Command(kCmdNotesToRests), 1},
    };
    ExpectBytesBack(kCases);
}

// A task on a note of a beam that runs across bars (stems turned or reset, a grace note made, the
// notes respelled, a head set) lays the beam out again, and the beam sets its notes in every bar it
// lies across and its own record in the bar that holds it: the bars the selection did not hold were
// not kept, and undo did not give them back.
TEST_F(UndoBytesSoundness5, ATaskOnANoteOfABeamKeepsEveryBarOfTheBeam)
{
    const std::string eighths = "n60/4 n62/4 n64/4 n65/4 n67/4 n69/4 n71/4 n72/4'";
    const std::string beamed = "--fill '0 1: " + eighths + " --fill '0 2: " + eighths +
                               " --select 0-0:1-2:960-960" + Command(kCmdBeamManually);
    int status = -1;
    const std::string out = RunTool("new --type single " + Path("single.zin"), &status);
    ASSERT_EQ(status, 0) << out;
    // A tremolo from a rest in bar 1 to a note in bar 2.
    const std::string tremolo = "--tool 903:5 --click 0:2:960:3 --tool 903:16 --click 0:1:1680:9"
                                " --select 0-0:1-4" +
                                Command(kCmdTremoloEighths);
    const UndoCase kCases[] = {
        {"flipped in the beam's first bar", "", beamed,
         "--select 0-0:1-1" + Command(CFlipTask::kFlip), 1},
        {"stems down in the beam's last bar", "", beamed,
         "--select 0-0:2-2" + Command(CFlipTask::kStemDown), 1},
        {"stem heights reset in the beam's last bar", "", beamed,
         "--select 0-0:2-2" + Command(CStemTask::kResetStemHeight), 1},
        {"a grace note of the beam's last bar", "", beamed,
         "--select 0-0:2-2:0-240" + Command(CGraceTask::kMenuCommand), 1},
        {"sharps to flats in the tremolo's last bar", Path("single.zin"), tremolo,
         "--select 0-0:2-2" + Command(CEnharmonicTask::kSharpsToFlats), 1},
        {"a new head on the first note of a tremolo over two bars", "",
         "--tool 903:6 --click 0:1:0:-9 --tool 903:4 --click 0:2:0:-1 --select 0-0:1-2:0-240" +
             Command(kCmdTremoloEighths),
         "--tool 907:5 --select 0-0:0-1" + Command(kCmdSetNoteHead), 1},
    };
    ExpectBytesBack(kCases);
}

// A bar spaced anew moves the lines of a beam held by an earlier bar that lie in it, start and
// end, and that bar is kept for undo before the first of them moves: it was kept only when an end
// moved, after the start of that line had moved, so undo left the start where the new note put it.
TEST_F(UndoBytesSoundness5, ABeamsLineInALaterBarGoesBackWhole)
{
    const std::string eighths = "n60/4 n62/4 n64/4 n65/4 n67/4 n69/4 n71/4 n72/4'";
    const std::string sixteenths = "n60/4 n62/5 n64/5 n65/4 n67/4 n69/4 n71/4 n72/4 n74/4'";
    const std::string beamed = "--fill '0 1: " + eighths + " --fill '0 2: " + eighths +
                               " --fill '0 3: " + sixteenths + " --fill '0 4: " + eighths +
                               " --select 0-0:1-4:960-960" + Command(kCmdBeamManually);
    const UndoCase kCases[] = {
        {"a sixteenth in the other staff", "", beamed, "--tool 903:6 --click 1:3:360:-2", 1},
        {"a thirty-second in the other staff", "", beamed, "--tool 903:7 --click 1:3:120:-2", 1},
    };
    ExpectBytesBack(kCases);
}

// A click on an octave line that does not move it changes nothing: it held a part that reaches its
// bar's end back from that end, in a bar no task keeps, and the next task's undo left it there.
TEST_F(UndoBytesSoundness5, AClickOnAnOctaveLineLeavesItsPartsAlone)
{
    const std::string quarters = "n60/4 n62/4 n64/4 n65/4'";
    const std::string line = "--fill '0 1: " + quarters + " --fill '0 2: " + quarters +
                             " --fill '0 3: " + quarters + " --select 0-0:1-3" +
                             Command(CAddOttavaTask::kAdd8va);
    const std::string note = " --tool 903:5 --click 0:6:0:0";
    const UndoCase kCases[] = {
        {"a click on its middle part, then a note", "", line,
         "--tool 900:0 --click 0:2:960:11" + note, 1},
        {"a click on its first part, then a note", "", line,
         "--tool 900:0 --click 0:1:960:11" + note, 1},
    };
    ExpectBytesBack(kCases);
}

// A paste clears what stood where it goes; an octave line's part there goes with the parts in the
// later bars, and those bars are kept for undo with the pasted ones (undo left the line cut).
TEST_F(UndoBytesSoundness5, APasteOverAnOctaveLineKeepsItsLaterParts)
{
    const std::string quarters = "n60/4 n62/4 n64/4 n65/4'";
    std::string filled;
    for (const char* bar : {"1", "2", "3", "4", "5", "8"})
        filled += std::string(" --fill '0 ") + bar + ": " + quarters;
    const std::string line = filled + " --select 0-0:1-5" + Command(CAddOttavaTask::kAdd8va) +
                             " --select 0-0:8-8" + Command(kCmdCopy);
    const UndoCase kCases[] = {
        {"a bar pasted over its second part", "", line, "--cursor 0:2:0" + Command(kCmdPaste), 1},
        {"a bar pasted over its first part", "", line, "--cursor 0:1:0" + Command(kCmdPaste), 1},
    };
    ExpectBytesBack(kCases);
}

// Respelling a note of a beam held by an earlier bar lays the beam out in that bar when the voice
// is done: the mark it left there waited for the next task that laid out the bar (a new value in
// another track), which changed the stems of a bar it had not kept.
TEST_F(UndoBytesSoundness5, ARespelledNoteOfAnEarlierBarsBeamLeavesNoLayoutWaiting)
{
    const std::string song = "/usr/share/games/openttd/baseset/openmsx/careless_perc_redfarn.mid";
    if (!std::filesystem::exists(song))
        GTEST_SKIP() << song << " is not installed";
    const std::string respelled = "--tool 900:0 --click 0:0:240:6" + Command(kCmdDeleteTrack) +
                                  " --select 2-2:2-4:480-720" + Command(kCmdTremoloEighths) +
                                  " --select 2-2:4-4:0-240" +
                                  Command(CEnharmonicTask::kSharpsToFlats);
    const UndoCase kCases[] = {
        {"quarters in the first track's bars 1-2", song, respelled,
         "--select 0-0:1-2" + Command(kCmdDurationFirst + 4), 1},
    };
    ExpectBytesBack(kCases);
}

// A new value rebeams the beams of its bar that wait for layout, in every track, and a beam
// reaching the next bar sets its notes there too (it took the layout mark off the note it ends
// on): those later bars are kept for undo. Notate As on the bar of a beam's last note leaves the
// beam, held by the bar before, waiting.
TEST_F(UndoBytesSoundness5, ANewValueKeepsTheLaterBarsOfTheBeamsItLaysOut)
{
    const std::string song = "/usr/share/games/openttd/baseset/openmsx/careless_perc_redfarn.mid";
    if (!std::filesystem::exists(song))
        GTEST_SKIP() << song << " is not installed";
    const std::string track = " --answer 303 5=1 9=1 ok" + Command(kCmdInsertTrack);
    const std::string waiting =
        "--select 4-4:4-4 --tool 900:0 --click 0:5:960:7" + track + " --select 2-4:0-3" +
        Command(kCmdTremoloEighths + 2) + " --tool 915:7 --click 0:15:960:-6 --cursor 1:0:0" +
        track + " --tool 900:0 --click 2:1:0:-5 --answer 238 scroll:14=3 9=1 ok" +
        Command(kCmdSetKey) + " --select 6-6:3-3" + Command(CNotateAsTask::kReducedRests) +
        " --tool 900:0 --click 4:3:1200:6";
    const UndoCase kCases[] = {
        {"quarters in another track of the beam's first bar", song, waiting,
         "--select 9-9:2-2:480-1920" + Command(kCmdDurationFirst + 3), 1},
    };
    ExpectBytesBack(kCases);
}

// Turning the stem of a note lays out the slurs on it again, and a slur ending on it is held by
// the bar where it starts: that bar was left marked for layout without being kept, so undo left
// the mark behind (and the next task that laid the bar out changed it unkept).
TEST_F(UndoBytesSoundness5, AStemTurnedUnderASlurKeepsTheSlursBar)
{
    const std::string quarters = "n60/4 n62/4 n64/4 n65/4'";
    const std::string slurred = "--fill '0 1: " + quarters + " --fill '0 2: " + quarters +
                                " --select 0-0:1-2:480-240" + Command(CAddSlurTask::kSlur);
    const UndoCase kCases[] = {
        {"stems up in the slur's last bar", "", slurred,
         "--select 0-0:2-2" + Command(CFlipTask::kStemUp), 1},
        {"stems flipped in the slur's last bar", "", slurred,
         "--select 0-0:2-2" + Command(CFlipTask::kFlip), 1},
    };
    ExpectBytesBack(kCases);
}

// The accidental pass of a pasted bar also spells the heads that the track above draws on the
// pasted staff: a natural that an F sharp of the lower staff called for went with the sharp, in a
// track the paste did not keep, and undo left it without its natural.
TEST_F(UndoBytesSoundness5, APasteKeepsTheHeadsDrawnAcrossOntoItsStaff)
{
    const std::string crossed =
        "--fill '0 1: r n53 r r' --select 0-0:1-1:480-960" + Command(CNewStaffTask::kNextStaff) +
        " --fill '1 1: n54 r r r' --fill '1 3: r r r r' --select 1-1:1-1" + Command(kCmdCopy) +
        " --cursor 1:1:0" + Command(kCmdPaste) + " --select 1-1:3-3" + Command(kCmdCopy);
    const UndoCase kCases[] = {
        {"a bar of rests pasted under an F natural drawn across", "", crossed,
         "--cursor 1:1:0" + Command(kCmdPaste), 1},
    };
    ExpectBytesBack(kCases);
}

// Transposing a note of a beam held by an earlier bar lays the beam out in that bar when the
// voice is done: the mark it left on the note waited for the next task that laid out the beam's
// bar (Nudge Left there), which took it off in a bar it had not kept.
TEST_F(UndoBytesSoundness5, ATransposedNoteOfAnEarlierBarsBeamLeavesNoLayoutWaiting)
{
    const std::string eighths = "n60/4 n62/4 n64/4 n65/4 n67/4 n69/4 n71/4 n72/4'";
    const std::string beamed = "--fill '0 1: " + eighths + " --fill '0 2: " + eighths +
                               " --select 0-0:1-2:960-960" + Command(kCmdBeamManually);
    const std::string upAThird = " --answer 248 4=1 6=1 7=6 ok" + Command(kCmdTranspose);
    const UndoCase kCases[] = {
        {"the beam's last bar transposed, then its first nudged", "",
         beamed + " --select 0-0:2-2" + upAThird, "--select 0-0:1-1" + Command(kCmdNudgeLeft), 1},
    };
    ExpectBytesBack(kCases);
}

// The text tool edits a text where it stands, even one of another staff drawn high over the staff
// clicked (the texts a MIDI file's lower track carries): the task kept only the bar and track of
// the click, so undo left the edit in place.
TEST_F(UndoBytesSoundness5, ATextEditedFromAnotherStaffGoesBackWithUndo)
{
    const std::string song =
        std::string(ZIN_TESTDATA_DIR) + "/midi/test-sysex-gs-40-1x-15-drum-part-change.mid";
    const UndoCase kCases[] = {
        {"the lower track's text, clicked over the upper staff", song, "",
         "--tool 913:0 --click 0:1:0:-9 --type edited --end-text", 1},
    };
    ExpectBytesBack(kCases);
}

// The pointer over an item of an earlier bar drawn onto another staff (the lower track's text,
// pushed down by a new staff above it) drags that item; the drag took the staff under the pointer
// for the item's track, kept that track-bar alone for undo, and undo lost the text.
TEST_F(UndoBytesSoundness5, AnItemDraggedFromAnotherStaffGoesBackWithUndo)
{
    const std::string song =
        std::string(ZIN_TESTDATA_DIR) + "/midi/test-rpn-00-02-coarse-tuning.mid";
    const UndoCase kCases[] = {
        {"the lower track's text, dragged from a later bar of the new staff", song,
         "--tool 915:0 --click 0:0:1440:2", "--tool 909:0 --click 0:1:720:-8,0:2:480:2", 1},
    };
    ExpectBytesBack(kCases);
}

// A clef dragged to the very start of the score becomes its track's own clef, and the track's notes
// are spelled for it up to the next clef in every bar: the bars between the start and the press
// were not kept, and undo left their notes spelled for the new clef.
TEST_F(UndoBytesSoundness5, AClefDraggedToTheScoresStartKeepsTheBarsItRespells)
{
    int status = -1;
    const std::string out = RunTool("new --type single " + Path("single.zin"), &status);
    ASSERT_EQ(status, 0) << out;
    const std::string quarters = "--fill '0 1: n60/4 n62/4 n64/4 n65/4'";
    const UndoCase kCases[] = {
        {"from bar 2", Path("single.zin"), quarters, "--tool 914:5 --click 0:2:480:0,0:0:0:0", 1},
        {"from bar 3", Path("single.zin"), quarters, "--tool 914:5 --click 0:3:0:0,0:0:0:0", 1},
    };
    ExpectBytesBack(kCases);
}

// A pedal over several bars marks the note it ends on; dragging its start takes that mark off in
// the last bar before the pedal is put down again, and that bar was kept only after, so undo left
// the end note unmarked.
TEST_F(UndoBytesSoundness5, APedalDraggedByItsStartKeepsItsLastBar)
{
    int status = -1;
    const std::string out = RunTool("new --type single " + Path("single.zin"), &status);
    ASSERT_EQ(status, 0) << out;
    const std::string quarters = "n60/4 n62/4 n64/4 n65/4'";
    const std::string pedal = "--fill '0 1: " + quarters + " --fill '0 2: " + quarters +
                              " --fill '0 3: " + quarters + " --select 0-0:1-3" +
                              Command(CAddPedalTask::kFullPedal);
    const UndoCase kCases[] = {
        {"along its first bar", Path("single.zin"), pedal,
         "--tool 900:0 --click 0:1:0:-9,0:1:960:-9", 1},
        {"into its second bar", Path("single.zin"), pedal, "--tool 900:0 --click 0:1:0:-8,0:2:0:-8",
         1},
    };
    ExpectBytesBack(kCases);
}
