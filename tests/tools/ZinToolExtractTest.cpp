// zintool extract, run as a separate process: the part files it writes and prints, the options,
// and a failure's exit status.
#include "ToolRun.h"
#include "model/DocTestSupport.h"
#include "model/Track.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Each test starts from a three-track score saved as score.zin in a folder of its own, and the
// tool sees that score only through its path on the command line. The process id keeps test
// processes running at the same time apart; tests within one process reuse the name, so the folder
// is emptied before and after each.
class ZinToolExtract : public testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = fs::temp_directory_path() / ("zintool-extract-" + std::to_string(getpid()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        TScoreShape shape;
        shape.tracks = 3;
        auto doc = MakeDocument(shape);
        doc->GetScore().GetTrack(0)->SetName("Flute");
        // The slash cannot stand in a file name, so this part is expected as op-Oboe-Cor.zin.
        doc->GetScore().GetTrack(1)->SetName("Oboe/Cor");
        doc->GetScore().GetTrack(2)->SetName("Bassoon");
        ASSERT_TRUE(doc->OnSaveDocument(Where("score.zin").c_str()));
    }
    void TearDown() override { fs::remove_all(m_folder); }
    std::string Where(const char* name) const { return (m_folder / name).string(); }

    fs::path m_folder;
};

TEST_F(ZinToolExtract, WritesAndPrintsOneFilePerPart)
{
    // Starting at -1 keeps the check for 0 from passing on the initial value.
    int status = -1;
    std::string out = RunTool("extract " + Where("score.zin") + " " + Where("op"), &status);
    EXPECT_EQ(status, 0) << out;
    for (const char* name : {"op-Flute.zin", "op-Oboe-Cor.zin", "op-Bassoon.zin"}) {
        EXPECT_TRUE(fs::exists(m_folder / name)) << name;
        EXPECT_NE(out.find(Where(name) + "\n"), std::string::npos) << out;
    }

    // Chosen tracks only; existing files are replaced.
    out = RunTool("extract " + Where("score.zin") + " " + Where("op") + " --tracks 3 --split 0 " +
                      "--no-multirests",
                  &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find(Where("op-Bassoon.zin")), std::string::npos) << out;
    // The first run's op-Flute.zin is still in the folder, so the printed output is what shows
    // that --tracks 3 left the flute out.
    EXPECT_EQ(out.find("Flute"), std::string::npos) << out;
}

TEST_F(ZinToolExtract, RefusesBadOptionsAndReportsAFailedPart)
{
    int status = 0;
    RunTool("extract " + Where("score.zin") + " " + Where("op") + " --split 5", &status);
    EXPECT_EQ(status, 2);
    RunTool("extract " + Where("score.zin") + " " + Where("op") + " --tracks 0", &status);
    // Track numbers count from 1 (3 chose the bassoon above, index 2 in the score), so 0 names no
    // track. Refused options exit with 2, a part that cannot be written with 1.
    EXPECT_EQ(status, 2);
    // A folder that does not exist: the parts cannot be written.
    RunTool("extract " + Where("score.zin") + " " + Where("none/op"), &status);
    EXPECT_EQ(status, 1);
}

} // namespace
