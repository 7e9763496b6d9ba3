// zintool edit, run as a separate process: the steps of a test script run on a score without
// windows, the facts they report, and the score it saves.
#include "ToolRun.h"
#include "model/Bar.h"
#include "model/NewScoreSettings.h"
#include "model/Score.h"
#include "model/ScorePos.h"
#include "model/TrkBar.h"
#include "notation/RawHead.h"
#include "model/ZinDoc.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class ScriptEditTool : public testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = fs::temp_directory_path() /
                   ("zintool-edit-" + std::to_string(getpid()) + "-" +
                    testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        TNewScoreSettings settings;
        settings.SetDefaults();
        CZinDoc doc;
        ASSERT_TRUE(doc.CreateScore(settings));
        CScore& score = doc.GetScore();
        // One quarter note, G on the treble staff, at the start of the first bar.
        CTrkBar& trkBar = *score.GetTrkBar(0, 0);
        trkBar.MakeCurrent();
        TScorePos entry;
        entry.noteValue = kValueQuarter;
        entry.staffStep = -2;
        entry.playedDuration = 400;
        ASSERT_TRUE(trkBar.AddNoteAtCursor(entry, false, 0));
        ASSERT_TRUE(doc.OnSaveDocument(Path("Chorale.zin").c_str()));
    }
    void TearDown() override { fs::remove_all(m_folder); }

    std::string Path(const std::string& name) const { return (m_folder / name).string(); }
    std::string Read(const std::string& name) const
    {
        std::ifstream in(Path(name), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::string Edit(const std::string& steps, int* status) const
    {
        return RunTool("edit '" + Path("Chorale.zin") + "' '" + Path("out.zin") + "' " + steps,
                       status);
    }

    fs::path m_folder;
};

} // namespace

TEST_F(ScriptEditTool, RunsTheStepsAndSavesTheScore)
{
    int status = -1;
    const std::string out =
        Edit("--report '" + Path("first.txt") + "' --saveas '" + Path("Copy.zin") +
                 "' --key Left --report '" + Path("second.txt") + "' --wait 10 --quit",
             &status);
    ASSERT_EQ(status, 0) << out;
    const std::string first = Read("first.txt");
    EXPECT_TRUE(ReportHasLine(first, "document Chorale tracks=2 bars=12 pages=1 modified=0")) << first;
    EXPECT_TRUE(ReportHasLine(first, "active Chorale")) << first;
    EXPECT_TRUE(ReportHasLine(first, "selection items=0 notes=0")) << first;
    EXPECT_TRUE(ReportHasLine(first, "undo &Undo \\tCtrl+Z")) << first;
    // Without the editor's windows the application's commands are not there.
    EXPECT_TRUE(ReportHasLine(first, "command 57600 enabled=0 checked=0 text=&New...\\tCtrl+N")) << first;
    EXPECT_EQ(first.find("window "), std::string::npos) << first;
    EXPECT_TRUE(ReportHasLine(Read("second.txt"), "active Copy")) << Read("second.txt");
    EXPECT_TRUE(fs::exists(Path("Copy.zin")));

    // The output is the score, read back as the editor reads it.
    CZinDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(Path("out.zin").c_str()));
    EXPECT_EQ(doc.GetScore().GetTrackCount(), 2);
    EXPECT_EQ(doc.GetScore().GetBarCount(), 12);
}

TEST_F(ScriptEditTool, AStepThatCannotBeRunEndsTheToolWithItsNumber)
{
    struct Case
    {
        std::string steps;
        int status;
        std::string error;
    };
    const Case kCases[] = {
        {"--report r.txt --frobnicate 3", 2, "zintool edit: step 2: unknown line \"frobnicate 3\""},
        {"report", 2, "zintool edit: \"report\" is no step (steps start with --)"},
        {"--command", 2, "zintool edit: step 1: command needs one command id (1-65535)"},
        {"--click 1 72 72", 1,
         "zintool edit: step 1: clicks need the page panes of the editor: run the script in "
         "zinfonia"},
        {"--screenshot s.png", 1,
         "zintool edit: step 1: screenshots need the editor's windows: run the script in "
         "zinfonia"},
        {"--command 57600", 1, "zintool edit: step 1: command 57600 is disabled"},
        {"--click 1:1:1", 1, "not supported yet"},
    };
    for (const Case& c : kCases) {
        int status = -1;
        const std::string out = Edit(c.steps, &status);
        EXPECT_EQ(status, c.status) << c.steps << "\n" << out;
        EXPECT_NE(out.find(c.error), std::string::npos) << c.steps << "\n" << out;
        EXPECT_FALSE(fs::exists(Path("out.zin"))) << c.steps;
    }

    // A score that cannot be opened: its message, and nothing saved.
    int status = -1;
    const std::string out = RunTool("edit '" + Path("missing.zin") + "' '" + Path("out.zin") +
                                        "' --report '" + Path("r.txt") + "'",
                                    &status);
    EXPECT_EQ(status, 1) << out;
    EXPECT_NE(out.find("missing.zin"), std::string::npos) << out;
    EXPECT_FALSE(fs::exists(Path("r.txt")));
}

TEST_F(ScriptEditTool, MessagesShownSoFarAreReported)
{
    int status = -1;
    const std::string out =
        Edit("--open '" + Path("missing.zin") + "' --report '" + Path("r.txt") + "'", &status);
    ASSERT_EQ(status, 0) << out;
    const std::string report = Read("r.txt");
    // The score that could be read stays the one the steps work on.
    EXPECT_TRUE(ReportHasLine(report, "active Chorale")) << report;
    const std::size_t message = report.find("message ");
    ASSERT_NE(message, std::string::npos) << report;
    EXPECT_NE(report.find("missing.zin", message), std::string::npos) << report;
    EXPECT_EQ(report.find("message 0 "), std::string::npos) << report;
}

TEST_F(ScriptEditTool, SelectAllRunsThroughTheDocumentsRoute)
{
    int status = -1;
    const std::string out = Edit("--command 57642 --report '" + Path("r.txt") + "'", &status);
    ASSERT_EQ(status, 0) << out;
    const std::string report = Read("r.txt");
    EXPECT_TRUE(ReportHasLine(report, "command 57642 enabled=1 checked=0 text=Select &All\\tCtrl+A")) << report;
    EXPECT_TRUE(ReportHasLine(report, "selection items=1 notes=1")) << report;
}
