// zintool's command line, run as a separate process.
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

// Checks the text and exit status zintool gives for its version, its help, an unknown command and
// the listed commands' own help.
TEST(ZinTool, VersionNamesTheProduct)
{
    int status = -1;
    std::string out = RunTool("--version", &status);
    EXPECT_EQ(status, 0);
    // With a start position of 0, rfind matches only at the very beginning, so this is a prefix
    // test.
    EXPECT_EQ(out.rfind("Zinfonia ", 0), 0u) << out;
}

TEST(ZinTool, HelpListsCommandsAndUnknownCommandFails)
{
    int status = -1;
    EXPECT_NE(RunTool("--help", &status).find("--version"), std::string::npos);
    EXPECT_EQ(status, 0);
    RunTool("frobnicate", &status);
    // Differs from the 1 that check returns for a broken score.
    EXPECT_EQ(status, 2);
}

TEST(ZinTool, EveryCommandPrintsItsUsageWhenAskedForIt)
{
    // Kept by hand: a new command goes untested here until its name is added.
    for (const char* command : {"glyphs", "dump", "save", "render", "new", "edit", "extract", "ins",
                                "play", "lib", "import", "export", "check", "soak"}) {
        int status = -1;
        const std::string out = RunTool(std::string(command) + " --help", &status);
        EXPECT_EQ(status, 0) << command << "\n" << out;
        EXPECT_EQ(out.rfind(std::string("zintool ") + command + ": usage: zintool " + command, 0),
                  0u)
            << out;
    }
}
