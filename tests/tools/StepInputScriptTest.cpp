// The step-input window in the editor as a user meets it: Window > Step Input shows it over the
// active score, the keys typed into it enter notes at the cursor, and it goes when the last
// score closes.
#include "EditorScriptFixture.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class StepInputScript : public EditorScriptFixture
{
};

} // namespace

TEST_F(StepInputScript, ShownFromTheWindowMenuItEntersTypedNotes)
{
    const std::string score = WriteScore("Steps.zin");
    ASSERT_EQ(Run("report " + Path("before.txt") + "\n" + "command 37005\n" + "key c\n" +
                      "key Enter\n" + "key 8\n" + "key e\n" + "key Enter\n" + "report " +
                      Path("shown.txt") + "\n" + "saveas " + Path("entered.zin") + "\n" +
                      "key Escape\n" + "report " + Path("escaped.txt") + "\n" + "command 37005\n" +
                      "command 57602\n" + "report " + Path("closed.txt") + "\n" + "quit\n",
                  "\"" + score + "\""),
              0)
        << m_errors;

    const std::string before = Read("before.txt");
    EXPECT_TRUE(ReportHasLine(before, "window Step Input shown=0")) << before;
    EXPECT_TRUE(
        ReportHasLine(before, "command 37005 enabled=1 checked=0 text=&Step Input\\tCtrl+Shift+E"))
        << before;

    const std::string shown = Read("shown.txt");
    EXPECT_TRUE(ReportHasLine(shown, "window Step Input shown=1")) << shown;
    EXPECT_TRUE(
        ReportHasLine(shown, "command 37005 enabled=1 checked=1 text=&Step Input\\tCtrl+Shift+E"))
        << shown;
    // A quarter C, then an eighth E: the cursor stands an eighth after the first beat.
    EXPECT_TRUE(ReportHasLine(shown, "cursor track=0 bar=0 time=720")) << shown;
    EXPECT_TRUE(ReportHasLine(shown, "undo &Undo Note\\tCtrl+Z")) << shown;

    int status = -1;
    const std::string dump = RunTool("dump \"" + Path("entered.zin") + "\"", &status);
    ASSERT_EQ(status, 0) << dump;
    EXPECT_NE(dump.find("head 0 pitch=60"), std::string::npos) << dump;
    EXPECT_NE(dump.find("head 0 pitch=64"), std::string::npos) << dump;

    const std::string escaped = Read("escaped.txt");
    EXPECT_TRUE(ReportHasLine(escaped, "window Step Input shown=0")) << escaped;

    const std::string closed = Read("closed.txt");
    EXPECT_TRUE(ReportHasLine(closed, "window Step Input shown=0")) << closed;
    EXPECT_TRUE(
        ReportHasLine(closed, "command 37005 enabled=0 checked=0 text=&Step Input\\tCtrl+Shift+E"))
        << closed;
}
