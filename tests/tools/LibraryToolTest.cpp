// The libraries seen from outside: zintool lib writes the shipped libraries and dumps library
// files (refusing what is not one), and the editor's Load Library, driven by a test script,
// refuses a score file once and gives the active score the table of an allotment library.
#include "libraries/AllotLib.h"
#include "libraries/Library.h"
#include "model/AllotTable.h"
#include "model/NewScoreSettings.h"
#include "model/ZinDoc.h"
#include "foundation/Profile.h"
#include "platform/Registry.h"
#include "editing/Preferences.h"

#include "EditorScriptFixture.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace library_tool {

namespace fs = std::filesystem;

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class LibraryTool : public EditorScriptFixture
{
};

TEST_F(LibraryTool, DefaultsWritesTheSixLibrariesAndDumpReadsThemBack)
{
    int status = -1;
    RunTool("lib defaults '" + Path("Libraries") + "'", &status);
    ASSERT_EQ(status, 0);
    // The sizes are exact, so a byte added to or lost from the written layout fails here even if
    // dump could still read the file back.
    EXPECT_EQ(fs::file_size(m_folder / "Libraries" / "Medium Allotments.lib"), 82u);
    EXPECT_EQ(fs::file_size(m_folder / "Libraries" / "Orchestral.lib"), 23288u);

    struct Case
    {
        // The bare name; the loop below adds the folder and the .lib ending.
        const char* file;
        // Looked up together with a line break, so "entries 1" does not match a dump that says
        // "entries 10".
        const char* first;
        // Found anywhere in the dump and not tied to a line's end, so it may be just the beginning
        // of a longer entry line.
        const char* line;
    };
    const Case kCases[] = {
        {"Medium Allotments", "ZATL entries 1", "0: 120 120 120 0 80 100 70 0 60 80 50 0"},
        {"Orchestral", "ZNIL entries 65", "0: \"Alto\" \"A.\" kind 0 program 52"},
        {"GM Drum Map", "ZDML entries 1", "0: notes in use 35 \"Acoustic Bass Drum\""},
        {"Expressions", "ZNEL entries 32", "0: \"a tempo\" size 12"},
        {"Chord Library (Times 12Pt)", "ZCSL entries 23", "1: mask 0x0089 root 0 intervals 0 3 7"},
        {"Guitar Frames", "ZNGU entries 221", "0: \"C\" root 0 suffix 0 bass 0 tuning 0"},
    };
    for (const Case& c : kCases) {
        // The single quotes keep a name with spaces and parentheses, such as the chord library's,
        // one argument.
        const std::string out = RunTool(
            "lib dump '" + Path(std::string("Libraries/") + c.file + ".lib") + "'", &status);
        EXPECT_EQ(status, 0) << c.file << out;
        EXPECT_NE(out.find(std::string(c.first) + "\n"), std::string::npos) << out;
        EXPECT_NE(out.find(c.line), std::string::npos) << c.file << "\n" << out;
    }
}

// Two refusals are told apart by their text, since both exit with 1: a score is no library at all,
// while the drum map is a real library (ZDML) asked for as ZATL.
TEST_F(LibraryTool, DumpRefusesWhatIsNotALibraryOfTheKind)
{
    int status = -1;
    RunTool("lib defaults '" + Path("Libraries") + "'", &status);
    ASSERT_EQ(status, 0);
    const std::string score = WriteScore("Etude.zin");
    std::string out = RunTool("lib dump '" + score + "'", &status);
    EXPECT_EQ(status, 1);
    EXPECT_NE(out.find("The specified library is not an Zinfonia library."), std::string::npos)
        << out;
    out = RunTool("lib dump --kind ZATL '" + Path("Libraries/GM Drum Map.lib") + "'", &status);
    EXPECT_EQ(status, 1);
    EXPECT_NE(out.find("The specified library is the wrong type."), std::string::npos) << out;
    // No entry count may be printed, so the kind has to be checked before the dump starts.
    EXPECT_EQ(out.find("entries"), std::string::npos) << out;
}

TEST_F(LibraryTool, LoadLibraryRefusesAScoreOnceAndGivesTheActiveScoreAnAllotmentTable)
{
    const std::string score = WriteScore("Etude.zin");
    CAllotLib allot;
    // Starts from the built-in table and changes a single value, which serves as the mark to look
    // for in the saved score.
    TAllotTable wide = TAllotTable::BuiltIn();
    wide.values[8] = 90; // the quarter note's plain space
    ASSERT_TRUE(allot.SetEntry(0, &wide));
    TLibraryFile file{};
    std::snprintf(file.path, sizeof file.path, "%s", Path("Wide.lib").c_str());
    ASSERT_TRUE(allot.Save(file));

    // Each file line names the path that the next command 32801 loads. The score is tried first
    // and reported before Wide.lib is loaded, so first.txt holds the outcome of the refused load
    // alone; the script must carry on after that refusal to reach the save.
    ASSERT_EQ(Run("open \"" + score + "\"\nfile \"" + score + "\"\ncommand 32801\nreport " +
                  Path("first.txt") + "\nfile \"" + Path("Wide.lib") +
                  "\"\ncommand 32801\nsaveas \"" + Path("Wide.zin") + "\"\nreport " +
                  Path("second.txt") + "\nquit\n"),
              0)
        << Read("errors.txt");
    const std::string first = Read("first.txt");
    const std::string refused = "message 10008 The specified library is not an Zinfonia library.\n";
    // Searching again from one past the first match proves that the message was given once only.
    const std::size_t at = first.find(refused);
    ASSERT_NE(at, std::string::npos) << first;
    EXPECT_EQ(first.find(refused, at + 1), std::string::npos) << first;

    // The saved score is opened in a new document, so the table must have been written to the file
    // and not just set in the editor's memory.
    CZinDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(Path("Wide.zin").c_str()));
    ASSERT_TRUE(doc.GetAllotTable());
    EXPECT_EQ(doc.GetAllotTable()->values[8], 90);
}

TEST_F(LibraryTool, LoadLibrarySaysWhyOnceForEachFileItCannotLoad)
{
    // The length of 8 is passed because the literals hold zero bytes; without it the strings would
    // stop after their four letters.
    const std::pair<const char*, std::string> kFiles[] = {
        {"Foreign.lib", std::string("ABCD\0\0\0\0", 8)},
        {"Fonts.lib", std::string("FMAP\0\0\0\0", 8)},
        {"Short.lib", std::string("ZA")},
    };
    std::string script;
    // Writes each file and queues its load in one pass; Missing.lib is queued after the loop and
    // never written, so its load meets a path with no file.
    for (const auto& [name, bytes] : kFiles) {
        std::ofstream(Path(name), std::ios::binary) << bytes;
        script += "file \"" + Path(name) + "\"\ncommand 32801\n";
    }
    script += "file \"" + Path("Missing.lib") + "\"\ncommand 32801\n";
    ASSERT_EQ(Run(script + "report " + Path("report.txt") + "\nquit\n"), 0) << Read("errors.txt");
    const std::string report = Read("report.txt");
    std::vector<std::string> messages;
    // Cuts out the text from each "message " up to its line's end, keeping the order of the
    // report, which the indexed checks below rely on.
    for (std::size_t at = report.find("message "); at != std::string::npos;
         at = report.find("message ", at + 1))
        messages.push_back(report.substr(at, report.find('\n', at) - at));
    ASSERT_EQ(messages.size(), 3u) << report;
    EXPECT_EQ(messages[0], "message 10008 The specified library is not an Zinfonia library.");
    EXPECT_EQ(messages[1], messages[0]);
    // A file that is not there: the system's own words, which have no string of the program's.
    EXPECT_EQ(messages[2].rfind("message 0 ", 0), 0u) << messages[2];
    // Of the system's wording just the file name is checked, as the rest can differ between
    // systems.
    EXPECT_NE(messages[2].find("Missing.lib"), std::string::npos) << messages[2];
}

} // namespace library_tool
