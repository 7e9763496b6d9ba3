#include "UndoBytesFixture.h"
#include "ToolRun.h"
#include "editing/CommandIds.h"
#include "editing/NotateAsTask.h"
#include "editing/clip/DeleteTask.h"

#include <gtest/gtest.h>

#include <string>

class UndoBytesSoundness : public UndoBytesFixture
{
};

// A Notate As command on notes whose beam was carried over from the bar before marks that beam
// for layout again, or takes it apart: the bar before is kept for undo first (a cross-bar
// tremolo beam kept the mark after undo).
TEST_F(UndoBytesSoundness, NotateAsOnANoteOfABeamFromTheBarBefore)
{
    const std::string kar = std::string(ZIN_TESTDATA_DIR) + "/midi/test-karaoke-kar.mid";
    const std::string tremolo = "--select 0-0:2-3" + Command(kCmdTremoloEighths);
    const UndoCase kCases[] = {
        {"two tied notes", kar, tremolo, "--select 0-0:3-3" + Command(CNotateAsTask::kTwoTiedNotes),
         1},
        {"an arpeggio", kar, tremolo, "--select 0-0:3-3" + Command(CNotateAsTask::kArpeggio), 1},
        {"triplets", kar, tremolo, "--select 0-0:3-3" + Command(CNotateAsTask::kTriplets), 1},
        {"cue notes", kar, tremolo, "--select 0-0:3-3" + Command(CNotateAsTask::kCueNotes), 1},
    };
    ExpectBytesBack(kCases);
}

// What the file keeps does not change behind the undo list's back: the string count of a
// tablature track follows its lines as soon as they are set, also by an instrument from the
// library (drawing its first note stored it, in a track no task had kept); a clef taken away places the notes behind it again as far as the
// next clef, and those bars are kept for undo first (a paste kept only the bars it pasted into);
// and a head's selected bit, the user's pick as an item's is, is not saved (a head entered before
// bars were inserted kept it after the selection was cleared, and the next task's deselection
// cleared it without keeping it).
TEST_F(UndoBytesSoundness, StateOutsideTheKeptBarsIsNotSaved)
{
    const std::string midi = std::string(ZIN_TESTDATA_DIR) + "/midi/";
    const UndoCase kCases[] = {
        {"notes nudged onto an inserted tablature track",
         midi + "test-multichannel-chords-1.mid",
         "--tool 915:5 --click 1:1:720:2 --tool 900:0 --click 2:0:480:-9" +
             Command(kCmdIncreaseSystems) + " --tool 903:4 --click 1:1:480:-4",
         "--select 1-1:1-3" + Command(kCmdNudgeDown), 1},
        {"a note nudged on a tablature track inserted from the instrument library", "",
         "--cursor 1:0:0 --answer 303 6=1 9=1 ok" + Command(kCmdInsertTrack) +
             " --tool 903:5 --click 2:2:0:-8",
         "--select 2-2:2-2" + Command(kCmdNudgeUp), 1},
        {"a paste over a clef whose notes reach two bars further",
         midi + "test-karaoke-kar.mid",
         "--tool 914:4 --click 0:1:0:8 --select 0-0:1-1" + Command(kCmdAddDot) +
             " --select 0-0:0-0" + Command(kCmdCopy) + " --select 0-0:3-3" +
             Command(CDeleteTask::kDeleteBeam),
         "--tool 900:0 --click 0:1:240:-5 --select 0-0:0-0:0-240 --answer 269 3=1 4=0 5=0 6=0 7=1 "
         "8=1 ok" +
             Command(kCmdPasteSpecial),
         1},
        {"a value set after bars were inserted before an entered note",
         midi + "test-multichannel-chords-1.mid",
         "--tool 900:0 --click 1:1:480:3" + Command(kCmdIncreaseSystems) +
             " --tool 903:2 --click 0:4:480:9 --tool 900:0 --click 0:4:0:8 --answer 237 3=1 4=1 "
             "ok" +
             Command(kCmdInsertMeasure),
         "--select 1-1:3-3" + Command(kCmdDurationFirst + 2), 1},
    };
    ExpectBytesBack(kCases);
}
