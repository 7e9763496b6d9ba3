// Edits through zintool edit whose undo gives the bytes before them back (the score checker runs
// after every step of a test run), on new scores made from a template.
#include "UndoBytesFixture.h"
#include "ToolRun.h"
#include "editing/CommandIds.h"
#include "editing/PageSizeTask.h"
#include "editing/RecalcLayoutTask.h"

#include <gtest/gtest.h>

#include <string>

class UndoBytesSoundness4 : public UndoBytesFixture
{
protected:
    // A new score from a template: the band of twenty-one staves of an Encore file.
    std::string NewBandScore()
    {
        const std::string band = Path("band.zin");
        const std::string path = Path("template.zin");
        int status = -1;
        std::string out = RunTool(
            "import " + std::string(ZIN_TESTDATA_DIR) + "/encore/bando.enc " + band, &status);
        EXPECT_EQ(status, 0) << out;
        out = RunTool("new --template " + band + " " + path, &status);
        EXPECT_EQ(status, 0) << out;
        return path;
    }
};

// A clef dropped at the very start of the score changes its track's own clef. The track array was
// kept for undo only when the caret stood in the first bar at the press: a press in bar 1 whose
// drop found the start of the score (the pages squeezed by a small paper and more systems on the
// first page) changed a track's clef that undo did not give back.
TEST_F(UndoBytesSoundness4, AClefDroppedAtTheScoresStartGivesTheTracksClefBack)
{
    const std::string tight = "--cursor 12:2:0 --answer 241 3=8.50 4=8.50 5=0.61 6=0.74 15=81 ok" +
                              Command(CPageSizeTask::kCommand) + " --cursor 14:1:1440" +
                              Command(CRecalcLayoutTask::kRecalcLayout) +
                              " --tool 900:0 --click 14:1:1440:-7 --answer 303 6=1 8=1 ok" +
                              Command(kCmdInsertTrack) + " --cursor 21:0:960" +
                              Command(kCmdIncreaseSystems);
    const UndoCase kCases[] = {
        {"a press in bar 1 of a squeezed template score", NewBandScore(), tight,
         "--tool 914:4 --click 0:1:0:6", 1},
    };
    ExpectBytesBack(kCases);
}

// A staff made for a new track measures its note head at its own size, as a drawing of its page
// would. It kept the width of a full-size staff instead, so the first drawing of a page of small
// staves (a note clicked there) changed the new staves' records, and undoing the click did not
// give those bytes back.
TEST_F(UndoBytesSoundness4, ANewTracksSmallStavesKeepTheirRecordsWhenTheirPageIsDrawn)
{
    const std::string tracked = "--cursor 0:2:0 --answer 237 3=8 4=1 ok" +
                                Command(kCmdInsertMeasure) +
                                " --cursor 0:1:480 --answer 241 3=8.50 4=8.50 5=0.49 6=0.42 "
                                "15=79 ok" +
                                Command(CPageSizeTask::kCommand) +
                                " --tool 903:3 --click 9:8:960:1 --cursor 17:6:0"
                                " --answer 303 4=1 8=1 ok" +
                                Command(kCmdInsertTrack);
    const UndoCase kCases[] = {
        {"a note on the page of a system drawn before the track came", NewBandScore(), tracked,
         "--tool 903:12 --click 19:8:480:8", 1},
    };
    ExpectBytesBack(kCases);
}
