#pragma once
// Running the headless tool from a test: its output and exit status, and the bytes of a file it
// wrote.
#include "model/DocTestSupport.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// Runs zintool with args; returns everything it printed and sets *status to its exit code (-1
// when it did not exit).
inline std::string RunTool(const std::string& args, int* status)
{
    const std::string command = std::string(ZIN_TOOL_PATH) + " " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    std::array<char, 512> chunk{};
    while (pipe && fgets(chunk.data(), chunk.size(), pipe))
        out += chunk.data();
    const int rc = pipe ? pclose(pipe) : -1;
    if (status)
        *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

inline TBytes ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return TBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Whether a script report holds the line, whole.
inline bool ReportHasLine(const std::string& report, const std::string& line)
{
    return report.find(line + "\n") != std::string::npos;
}
