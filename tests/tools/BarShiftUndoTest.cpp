// Insert and Delete Measure on a long imported score keep for undo only what they change: the bars
// they take out and those whose marks they cut, while the bars after the edited ones merely move.
// Undo gives the bytes before back and redo those after, at the start, in the middle and at the
// end of the score, for one bar and for several (the score checker runs after every step).
#include "UndoBytesFixture.h"
#include "ToolRun.h"
#include "editing/CommandIds.h"

#include <gtest/gtest.h>

#include <string>

class BarShiftUndo : public UndoBytesFixture
{
};

TEST_F(BarShiftUndo, InsertAndDeleteMeasureGiveTheBytesBack)
{
    // 365 bars, imported, with notes tied over the barlines where the bars go in or come out.
    const std::string score = std::string(ZIN_TESTDATA_DIR) + "/midi/test-all-gm2-sounds.mid";
    auto insert = [](int bar, int count) {
        return "--cursor 0:" + std::to_string(bar) + ":0 --answer 237 3=" + std::to_string(count) +
               " 4=1 ok" + Command(kCmdInsertMeasure);
    };
    auto remove = [](int bar, int count) {
        return "--cursor 0:" + std::to_string(bar) + ":0 --answer 236 3=" + std::to_string(count) +
               " ok" + Command(kCmdDeleteMeasure);
    };
    // A key change at the start of the second system: the bars put in or taken out before it
    // move it inside a system, which its bytes record.
    const std::string key = "--cursor 0:4:0 --answer 238 scroll:14=3 7=1 ok" + Command(kCmdSetKey);
    const UndoCase kCases[] = {
        {"one bar put in before the first", score, "", insert(0, 1), 1},
        {"three bars put in in the middle", score, "", insert(180, 3), 1},
        {"one bar put in before the last", score, "", insert(364, 1), 1},
        {"the first bar taken out", score, "", remove(0, 1), 1},
        {"four bars taken out in the middle", score, "", remove(180, 4), 1},
        {"the last bar taken out", score, "", remove(364, 1), 1},
        {"a bar put in before a key change", score, key, insert(1, 1), 1},
        {"a bar taken out before a key change", score, key, remove(1, 1), 1},
    };
    ExpectBytesBack(kCases);
}
