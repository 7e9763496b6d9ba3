// zintool's command line, run as a separate process.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

std::string RunTool(const std::string& args, int* status)
{
    std::string command = std::string(ZIN_TOOL_PATH) + " " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    std::array<char, 256> chunk{};
    while (pipe && fgets(chunk.data(), chunk.size(), pipe))
        out += chunk.data();
    int rc = pipe ? pclose(pipe) : -1;
    if (status)
        *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

} // namespace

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
