// zintool ins: definition files listed, named, saved and the shipped General MIDI file, run as a
// separate process.
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Definition files go through the tool's ins commands, and the tests judge the results by the
// bytes written, the text printed and the exit status. Everything written lands in a folder named
// after the process id, which is emptied around each test, while InsData points at the test data
// that is only read.
class ZinToolIns : public testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = fs::temp_directory_path() / ("zin-tool-ins-" + std::to_string(getpid()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }
    std::string InsPath(const std::string& name) const { return (m_folder / name).string(); }
    static std::string InsData(const char* name)
    {
        return std::string(ZIN_TESTDATA_DIR) + "/ins/" + name;
    }
    fs::path m_folder;
};

} // namespace

TEST_F(ZinToolIns, SavedFilesReadBackToTheSameBytes)
{
    int status = -1;
    RunTool("ins master " + InsPath("MASTER.INS"), &status);
    ASSERT_EQ(status, 0);
    RunTool("ins save " + InsPath("MASTER.INS") + " " + InsPath("again.ins"), &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(ReadAll(m_folder / "MASTER.INS"), ReadAll(m_folder / "again.ins"));
    // the program folder holds the same file
    EXPECT_EQ(ReadAll(m_folder / "MASTER.INS"),
              ReadAll(fs::path(ZIN_TOOL_PATH).parent_path() / "MASTER.INS"));

    // These files are not compared with their own first save: only the form that save writes has
    // to be stable, so the second save must repeat the first byte for byte.
    for (const char* name : {"GM1_GM2.ins", "MSGS.ins", "MU1000_MU2000.ins", "SC-8850.ins"}) {
        RunTool("ins save '" + InsData(name) + "' " + InsPath("first.ins"), &status);
        // The loop reuses first.ins and second.ins, so a failed save has to end the test here;
        // otherwise files left from the name before could be compared and found equal.
        ASSERT_EQ(status, 0) << name;
        RunTool("ins save " + InsPath("first.ins") + " " + InsPath("second.ins"), &status);
        ASSERT_EQ(status, 0) << name;
        EXPECT_EQ(ReadAll(m_folder / "first.ins"), ReadAll(m_folder / "second.ins")) << name;
    }
}

TEST_F(ZinToolIns, ListsAndNamesWhatTheFileDefines)
{
    int status = -1;
    RunTool("ins master " + InsPath("MASTER.INS"), &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(RunTool("ins list " + InsPath("MASTER.INS"), &status),
              "General MIDI\nGeneral MIDI Drums\n");
    const std::string drums =
        RunTool("ins names " + InsPath("MASTER.INS") + " 'General MIDI Drums' note 0 '*'", &status);
    EXPECT_EQ(status, 0);
    // One line for each note from 0 to 127, named or not.
    EXPECT_EQ(std::count(drums.begin(), drums.end(), '\n'), 128);
    // The line break in front ties the match to a whole line, so that 136= could not pass for 36=.
    EXPECT_NE(drums.find("\n36=Bass Drum 1\n"), std::string::npos) << drums;
    // A note without a name is listed with its own number as the name.
    EXPECT_NE(drums.find("\n34=34\n"), std::string::npos);
    const std::string patches =
        RunTool("ins names " + InsPath("MASTER.INS") + " '<default>' patch", &status);
    // Searching backwards from position 0 can match only at the very start, which suits the first
    // line, as no line break comes before it.
    EXPECT_EQ(patches.rfind("0=Acoustic grand piano\n", 0), 0u) << patches;
    const std::string controls =
        RunTool("ins names " + InsPath("MASTER.INS") + " 'General MIDI' control", &status);
    EXPECT_NE(controls.find("\n7=Volume\n"), std::string::npos) << controls;

    struct Case
    {
        std::string args;
    };
    // In turn: a file that does not exist, a text file that holds no definitions, and an
    // instrument name that MASTER.INS does not define.
    const Case kCases[] = {
        {"ins list " + InsPath("none.ins")},
        {"ins list " + std::string(ZIN_TESTDATA_DIR) + "/ins/license.txt"},
        {"ins names " + InsPath("MASTER.INS") + " Nobody patch"},
    };
    for (const Case& c : kCases) {
        const std::string out = RunTool(c.args, &status);
        EXPECT_EQ(status, 1) << c.args;
        // Exactly one line is allowed, so a failure may not print part of a listing along with its
        // message.
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    }
}
