// The editor's start-up and end, run as a separate process from a program folder of its own: the
// first document, a file named on the command line, one copy per user, and the window's place.
// The editor reports its state to the file ZIN_START_REPORT names when start-up is done and again
// as it closes (ZIN_QUIT_AFTER_START closes it after that many milliseconds).
#include "foundation/Profile.h"
#include "model/Bar.h"
#include "model/Score.h"
#include "foundation/RegKeyBase.h"
#include "model/NewScoreSettings.h"
#include "model/ZinDoc.h"
#include "platform/Registry.h"
#include "platform/ui/WindowPlacement.h"
#include "editing/Preferences.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <signal.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class ZinfoniaStart : public testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = fs::temp_directory_path() /
                   ("zin-start-" + std::to_string(getpid()) + "-" +
                    testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder / "program");
        fs::create_directories(m_folder / "runtime");
        fs::permissions(m_folder / "runtime", fs::perms::owner_all, fs::perm_options::replace);
        const fs::path editor(ZIN_EDITOR_PATH);
        fs::copy_file(editor, Program(), fs::copy_options::overwrite_existing);
        fs::copy_file(editor.parent_path() / "BrevaltNew.ttf",
                      m_folder / "program" / "BrevaltNew.ttf");
        m_settings = (m_folder / "settings.ini").string();
        m_report = (m_folder / "report.txt").string();
    }
    void TearDown() override { fs::remove_all(m_folder); }

    fs::path Program() const { return m_folder / "program" / "zinfonia"; }

    // Writes the settings the editor starts with: the preferences (the New Score dialog at
    // start-up only when asked) and, when given, the window placement.
    void WriteSettings(bool newScoreAtStartup, const WINDOWPLACEMENT* placement = nullptr)
    {
        const std::string saved = GetSettingsFile();
        SetSettingsFile(m_settings);
        TPreferences preferences;
        preferences.newScoreAtStartup = newScoreAtStartup ? 1 : 0;
        preferences.Save();
        if (placement) {
            CRegKeyBase key(gRegistryRoot, "", 1, -2);
            key.WriteBinary("WindowPlacement", placement, int32_t(sizeof *placement));
        }
        FlushSettings();
        SetSettingsFile(saved);
    }

    // The command that runs the editor with the test run's environment.
    std::string Command(const std::string& arguments, const std::string& report,
                        const std::string& platform = "offscreen") const
    {
        return "QT_QPA_PLATFORM='" + platform + "' ZIN_TEST_MODE=1 ZIN_SETTINGS_FILE='" +
               m_settings + "' XDG_RUNTIME_DIR='" + (m_folder / "runtime").string() +
               "' ZIN_START_REPORT='" + report + "' ZIN_QUIT_AFTER_START=0 timeout 300 '" +
               Program().string() + "' " + arguments + " >/dev/null 2>&1";
    }
    int Run(const std::string& arguments, const std::string& platform = "offscreen") const
    {
        const int rc = std::system(Command(arguments, m_report, platform).c_str());
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    std::string Report(const std::string& path) const
    {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::string Report() const { return Report(m_report); }

    fs::path m_folder;
    std::string m_settings;
    std::string m_report;
};

} // namespace

TEST(ZinfoniaStartFont, StopsWhenTheMusicFontIsMissing)
{
    // A copy of the program in a folder of its own has no font beside it.
    fs::path folder = fs::temp_directory_path() / ("zin-nofont-" + std::to_string(getpid()));
    fs::create_directories(folder);
    fs::path program = folder / "zinfonia";
    fs::copy_file(ZIN_EDITOR_PATH, program, fs::copy_options::overwrite_existing);
    std::string command = "QT_QPA_PLATFORM=offscreen ZIN_TEST_MODE=1 ZIN_SETTINGS_FILE=" +
                          (folder / "settings.ini").string() +
                          " XDG_RUNTIME_DIR=" + folder.string() + " " + program.string() +
                          " >/dev/null 2>&1";
    int rc = std::system(command.c_str());
    fs::remove_all(folder);
    ASSERT_TRUE(WIFEXITED(rc));
    EXPECT_EQ(WEXITSTATUS(rc), 1);
}

TEST_F(ZinfoniaStart, WithoutADefaultFileStartsOnAnUntitledPianoScore)
{
    WriteSettings(false);
    ASSERT_EQ(Run(""), 0);
    const std::string report = Report();
    EXPECT_NE(report.find("phase closing\n"), std::string::npos) << report;
    EXPECT_NE(report.find("documents 1\n"), std::string::npos) << report;
    EXPECT_NE(report.find("document tracks=2 "), std::string::npos) << report;
    EXPECT_NE(report.find("title=Untitled path=\n"), std::string::npos) << report;
    EXPECT_NE(report.find("title Zinfonia Demo - Untitled\n"), std::string::npos) << report;
    // The score window's view lays the page out as a shown page pane.
    EXPECT_NE(report.find("view panes=1 pages=1 mode=0 shown=1\n"), std::string::npos) << report;
    // The note-value panel is made at start-up and stays hidden.
    EXPECT_NE(report.find("notesize 225 shown=0\n"), std::string::npos) << report;
    // The window starts maximised the first time, and its place is kept for the next run.
    EXPECT_NE(report.find(" maximized\n"), std::string::npos) << report;
    const std::string saved = GetSettingsFile();
    SetSettingsFile(m_settings);
    WINDOWPLACEMENT placement{};
    CRegKeyBase key(gRegistryRoot, "", 0, -2);
    EXPECT_EQ(key.ReadBinary("WindowPlacement", &placement, int32_t(sizeof placement)), 44);
    EXPECT_EQ(placement.showCmd, SW_SHOWMAXIMIZED);
    SetSettingsFile(saved);
}

TEST_F(ZinfoniaStart, OpensTheFileNamedOnTheCommandLine)
{
    WriteSettings(true); // a named file never brings the New Score dialog
    const fs::path score = m_folder / "Bass Line.zin";
    {
        TNewScoreSettings settings;
        settings.SetDefaults();
        settings.scoreType = kNewScoreSingleStaff;
        settings.instrument = 1;
        CZinDoc doc;
        ASSERT_TRUE(doc.CreateScore(settings));
        ASSERT_TRUE(doc.OnSaveDocument(score.string().c_str()));
    }
    ASSERT_EQ(Run("'" + score.string() + "'"), 0);
    const std::string report = Report();
    EXPECT_NE(report.find("documents 1\n"), std::string::npos) << report;
    EXPECT_NE(report.find("document tracks=1 "), std::string::npos) << report;
    EXPECT_NE(report.find("title=Bass Line path=" + score.string() + "\n"), std::string::npos)
        << report;
    EXPECT_NE(report.find("view panes=1 pages=1 mode=0 shown=1\n"), std::string::npos) << report;
    EXPECT_NE(report.find("title Zinfonia Demo - Bass Line\n"), std::string::npos) << report;
}

TEST_F(ZinfoniaStart, AFileThatCannotBeOpenedEndsTheProgram)
{
    WriteSettings(false);
    EXPECT_EQ(Run("'" + (m_folder / "missing.zin").string() + "'"), 1);
    EXPECT_FALSE(fs::exists(m_report));
}

TEST_F(ZinfoniaStart, ASecondCopyRaisesTheFirstAndLeaves)
{
    WriteSettings(false);
    // The first copy stays until the second has raised it; the second starts while it runs.
    std::string first = Command("", m_report);
    first.replace(first.find("ZIN_QUIT_AFTER_START=0"), 22,
                  "ZIN_QUIT_AFTER_START=100000 ZIN_QUIT_AFTER_RAISE=1");
    const std::string pidFile = (m_folder / "first.pid").string();
    ASSERT_EQ(std::system((first + " & echo $! > '" + pidFile + "'").c_str()), 0);
    pid_t firstPid = 0;
    std::ifstream(pidFile) >> firstPid;
    ASSERT_GT(firstPid, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (Report().find("phase started") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_NE(Report().find("phase started"), std::string::npos);

    const std::string secondReport = (m_folder / "second.txt").string();
    const int rc = std::system(Command("", secondReport).c_str());
    ASSERT_TRUE(WIFEXITED(rc));
    EXPECT_EQ(WEXITSTATUS(rc), 0);
    EXPECT_FALSE(fs::exists(secondReport)); // it never started a window of its own

    while (Report().find("phase closing") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_NE(Report().find("raised 1\n"), std::string::npos) << Report();
    while (kill(firstPid, 0) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

TEST_F(ZinfoniaStart, AWindowLeftBeyondASmallerScreenComesBack)
{
    const std::string config = (m_folder / "screen.json").string();
    std::ofstream(config) << R"({"screens": [{"name": "wide", "x": 0, "y": 0, "width": 1920,)"
                          << R"( "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96,)"
                          << R"( "dpr": 1}]})";
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    placement.showCmd = SW_SHOWMINIMIZED;
    placement.rcNormalPosition = RECT{5000, 100, 5800, 700};
    WriteSettings(false, &placement);
    ASSERT_EQ(Run("", "offscreen:configfile=" + config), 0);
    const std::string report = Report();
    EXPECT_NE(report.find("frame 1888 100 3912 600 normal\n"), std::string::npos) << report;
}
