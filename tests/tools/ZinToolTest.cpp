// zintool's command line, run as a separate process.
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

TEST(ZinTool, VersionNamesTheProduct)
{
    int status = -1;
    std::string out = RunTool("--version", &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out.rfind("Zinfonia ", 0), 0u) << out;
}

TEST(ZinTool, HelpListsCommandsAndUnknownCommandFails)
{
    int status = -1;
    EXPECT_NE(RunTool("--help", &status).find("--version"), std::string::npos);
    EXPECT_EQ(status, 0);
    RunTool("frobnicate", &status);
    EXPECT_EQ(status, 2);
}
