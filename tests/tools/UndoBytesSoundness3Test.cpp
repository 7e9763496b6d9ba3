// Edits through zintool edit whose saved score, opened again and saved, gives its bytes back, and
// whose undo gives the bytes before them back (the score checker runs after every step of a test
// run).
#include "UndoBytesFixture.h"
#include "ToolRun.h"
#include "editing/CommandIds.h"
#include "editing/MultiBarTask.h"
#include "editing/NotateAsTask.h"
#include "editing/notes/AddOttavaTask.h"
#include "editing/PageSizeTask.h"
#include "editing/RebarTask.h"

#include <gtest/gtest.h>

#include <string>

class UndoBytesSoundness3 : public UndoBytesFixture
{
protected:
    // Runs the steps on the score and saves it as the soak does; opens the saved score again,
    // saves it the same way and expects the same bytes.
    void ExpectReopenedBytes(const std::string& score, const std::string& steps)
    {
        const std::string save = " --cursor 0:0:0 --redraw --saveas ";
        int status = -1;
        std::string out = RunTool("edit " + score + " " + Path("out.zin") + " " + steps + save +
                                      Path("saved.zin"),
                                  &status);
        ASSERT_EQ(status, 0) << out;
        out = RunTool("edit " + Path("saved.zin") + " " + Path("again.zin") + save +
                          Path("again.zin"),
                      &status);
        ASSERT_EQ(status, 0) << out;
        EXPECT_EQ(Bytes("saved.zin"), Bytes("again.zin"));
    }
};

// A bar's own marks (tempo marks, texts) are kept in time order, and a file is read back in that
// order: a tempo mark dragged to a later time of its bar stayed ahead of the bar's beat chart,
// and the score opened again had them the other way round.
TEST_F(UndoBytesSoundness3, ABarMarkDraggedInItsBarKeepsTheBarInTimeOrder)
{
    const std::string kar = std::string(ZIN_TESTDATA_DIR) + "/midi/test-karaoke-kar.mid";
    // Triplets first, so that the drop finds a time inside the bar.
    const std::string triplets = "--select 0-0:0-3:480-720" + Command(kCmdNotesToTuplet);
    const std::string dragTempo = " --tool 905:2 --click 0:0:480:9,0:1:240:4";
    ExpectReopenedBytes(kar, triplets + dragTempo);

    const UndoCase kCases[] = {
        {"the tempo mark dragged later in its bar", kar, triplets, dragTempo, 1},
    };
    ExpectBytesBack(kCases);
}

// An end repeat set on a multi-measure rest goes to the rest's last bar, and that bar is kept for
// undo with the bars around the clicked one (undo left the repeat behind), from the menu or from
// the barline tool.
TEST_F(UndoBytesSoundness3, AnEndRepeatOnAMultiBarRestGoesBackWithItsLastBar)
{
    const std::string scale = std::string(ZIN_TESTDATA_DIR) + "/midi/test-c-major-scale.mid";
    // Pages of empty bars, then a rest over five bars from bar 5 on.
    const std::string rest = "--answer 233 3=2 4=1 ok" + Command(kCmdInsertPage) +
                             " --answer 233 3=1 4=1 ok" + Command(kCmdInsertPage) +
                             " --cursor 0:5:480 --answer 259 3=5 ok" +
                             Command(CMultiBarTask::kCommand);
    const UndoCase kCases[] = {
        {"the barline tool", scale, rest, "--tool 916:3 --click 0:5:0:5", 1},
        {"the menu command", scale, rest, "--cursor 0:5:960" + Command(kCmdBarlineEndRepeat), 1},
    };
    ExpectBytesBack(kCases);
}

// A written-out hairpin in a multi-measure rest's first bar is not drawn, but the layout measures
// it: a multi-measure rest made before it moved its bar to another system, the measuring set the
// hairpin's dashes bit anew in a bar the task did not keep, and undo left that bit behind.
TEST_F(UndoBytesSoundness3, AHairpinInAMultiBarRestKeepsItsBytesThroughALayout)
{
    const std::string hairpin = "--cursor 0:6:0 --answer 259 3=2 ok" +
                                Command(CMultiBarTask::kCommand) +
                                " --tool 904:16 --click 0:6:480:-1";
    const UndoCase kCases[] = {
        {"a multi-measure rest in the system before", "", hairpin,
         "--cursor 0:1:0 --answer 259 3=2 ok" + Command(CMultiBarTask::kCommand), 1},
    };
    ExpectBytesBack(kCases);
}

// Placing a mark (to draw it, to measure it or to hit-test it) leaves the record as it is: an
// arpeggio that Notate As set on a percussion track (its stems up: the arpeggio flipped above)
// kept its placed-above bit clear until a click of the note tool two bars on hit-tested it and
// wrote the bit into a bar no task kept, so undo did not give the bytes back.
TEST_F(UndoBytesSoundness3, AClickNearAnArpeggioLeavesItsBytesAlone)
{
    const std::string drums = std::string(ZIN_TESTDATA_DIR) + "/midi/test-all-gm-percussion.mid";
    const UndoCase kCases[] = {
        {"a note put in two bars on", drums,
         "--select 0-0:1-1" + Command(CNotateAsTask::kArpeggio), "--tool 903:4 --click 0:3:480:2",
         1},
    };
    ExpectBytesBack(kCases);
}

// An ottava line is one piece in each bar it covers; a piece deleted takes the pieces after it.
// A Cut through the middle of a line kept the bars around its block for undo but not the later
// bars whose pieces went with it, and undo left the line without them.
TEST_F(UndoBytesSoundness3, ACutThroughAnOttavaLineKeepsTheBarsOfItsLaterPieces)
{
    std::string line;
    for (int bar = 0; bar < 8; ++bar)
        line += " --fill '0 " + std::to_string(bar) + ": n72 n74 n76 n77'";
    line += " --select 0-0:0-7 --answer '252 ok'" + Command(CAddOttavaTask::kInsert);
    const UndoCase kCases[] = {
        {"bars 2-3 of a line over bars 0-7", "", line, "--select 0-0:2-3" + Command(kCmdCut), 1},
        {"bar 5 of a line over bars 0-7", "", line, "--select 0-0:5-5" + Command(kCmdCut), 1},
    };
    ExpectBytesBack(kCases);
}

// The file keeps the paper in whole points, and a score opened with paper wider than high turns
// its printer to landscape: Page Dimensions lays the pages out from the paper in whole points and
// turns the printer as opening does, so the saved score, opened again, saves the same bytes; undo
// turns the printer back.
TEST_F(UndoBytesSoundness3, PageDimensionsLeavesTheScoreAsOpeningItAgainLeavesIt)
{
    // An Encore score keeps its printer's settings.
    const std::string encore = std::string(ZIN_TESTDATA_DIR) + "/encore/bando.enc";
    struct PaperCase
    {
        const char* name;
        std::string score;
        const char* answers; // the Page Dimensions dialog's fields
    };
    const PaperCase kCases[] = {
        {"a right margin of parts of a point", Path("piano.zin"), "7=0.51"},
        {"a bottom margin of parts of a point", Path("piano.zin"), "8=0.51"},
        {"the paper and its four margins", Path("piano.zin"),
         "3=8.49 4=11.03 5=0.67 6=0.58 7=1.51 8=1.53"},
        {"paper wider than high", encore, "3=11.00 4=8.50 5=0.50 6=0.50 7=0.50 8=0.50"},
    };
    for (const PaperCase& c : kCases) {
        SCOPED_TRACE(c.name);
        ExpectReopenedBytes(c.score, std::string("--answer 241 ") + c.answers + " ok" +
                                         Command(CPageSizeTask::kCommand));
    }

    const UndoCase kUndoCases[] = {
        {"the printer turned to landscape", encore, "",
         "--answer 241 3=11.00 4=8.50 ok" + Command(CPageSizeTask::kCommand), 1},
    };
    ExpectBytesBack(kUndoCases);
}

// A deleted track takes its signatures with it, and the bar before a system that started with
// one of them keeps no courtesy mark for it: a key change that only the staff of a guitar score
// held (its tablature shows none) left the mark on the bar before, and the score opened again
// did not have it.
TEST_F(UndoBytesSoundness3, DeletingATrackTakesTheCourtesyMarksOfItsSignatures)
{
    int status = -1;
    const std::string out = RunTool("new --type guitar " + Path("guitar.zin"), &status);
    ASSERT_EQ(status, 0) << out;
    // A key change at bar 3, the second system's first bar, announced at the end of bar 2.
    const std::string key =
        "--tool 900:0 --click 0:3:1440:0 --answer 238 scroll:14=12 8=1 ok" + Command(kCmdSetKey);
    const std::string deleteStaff = " --tool 900:0 --click 0:11:1680:3" + Command(kCmdDeleteTrack);
    ExpectReopenedBytes(Path("guitar.zin"), key + deleteStaff);

    const UndoCase kCases[] = {
        {"the staff deleted", Path("guitar.zin"), key, deleteStaff, 1},
    };
    ExpectBytesBack(kCases);
}

// The attribute pass gives a key signature the clef before it in its track-bar, and a file is
// read back in that order: retiming a bar that put a clef and a key signature the other way round
// (the notes before both cleared; a note entered in a bar whose clef, put in at the key
// signature's time, stood after it) left the key signature with the clef of the old order.
TEST_F(UndoBytesSoundness3, AKeySignatureTakesTheClefBeforeItWhenABarIsPutInOrderAgain)
{
    const std::string opeco = std::string(ZIN_TESTDATA_DIR) + "/encore/opeco_vochoj.enc";
    const std::string chords = std::string(ZIN_TESTDATA_DIR) + "/midi/test-multichannel-chords-0.mid";
    // A clef in bar 2 before its key change; triplets pushed over the barlines and rebarred.
    const std::string clefBeforeKey = "--tool 914:3 --click 0:2:1440:6 --select 0-0:0-1" +
                                      Command(kCmdNotesToTuplet) + " --cursor 0:0:0 --redraw" +
                                      " --tool 900:0" + Command(CRebarTask::kCommand);
    const std::string clear = " --select 0-0:0-3" + Command(kCmdClear);
    const std::string keyThenClef =
        "--click 0:2:480:-7 --answer 238 scroll:14=12 7=1 ok" + Command(kCmdSetKey) +
        " --tool 915:2 --click 2:2:0:6 --cursor 3:2:1440 --answer 303 4=1 8=1 ok" +
        Command(kCmdInsertTrack) + " --tool 903:14 --click 5:1:1200:-7 --click 1:1:960:-9" +
        Command(CRebarTask::kCommand) + " --tool 914:6 --click 4:2:1680:4";
    // Two bars in before the clef's bar, then a note in it.
    const std::string insertBar = " --cursor 4:1:0 --answer 237 3=2 5=1 ok" +
                                  Command(kCmdInsertMeasure) + " --tool 903:5 --click 4:4:480:8";
    ExpectReopenedBytes(opeco, clefBeforeKey + clear);
    ExpectReopenedBytes(chords, keyThenClef + insertBar);

    const UndoCase kCases[] = {
        {"bars 0-3 cleared", opeco, clefBeforeKey, clear, 1},
    };
    ExpectBytesBack(kCases);
}
