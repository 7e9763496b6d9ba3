// The editor driven from outside by a test script (ZIN_SCRIPT), run as a separate process from a
// program folder of its own: the lines it carries out, the dialogs its answers meet, the facts
// its reports write, and how a line that cannot be run ends it.
#include "foundation/Profile.h"
#include "model/Bar.h"
#include "model/NewScoreSettings.h"
#include "model/Score.h"
#include "model/ScorePos.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "notation/RawHead.h"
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

namespace fs = std::filesystem;

namespace {

class ScriptRunner : public EditorScriptFixture
{
};

// The items of the score's track-bars with their heads and marks, as the dump lists them.
std::string ScriptRunnerItems(const std::string& dump)
{
    std::istringstream in(dump);
    std::string items;
    bool inTrack = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("  track ", 0) == 0)
            inTrack = true;
        else if (line.rfind("bar ", 0) == 0)
            inTrack = false;
        if (inTrack)
            items += line + "\n";
    }
    return items;
}

} // namespace

TEST_F(ScriptRunner, RunsItsLinesAndReportsWhatTheEditorShows)
{
    const std::string score = WriteScore("Etude.zin");
    ASSERT_EQ(Run("report " + Path("first.txt") + "\n" + "open \"" + score + "\"\n" + "report " +
                  Path("second.txt") + "\n" + "saveas copy.zin\n" + "screenshot shot.png\n" +
                  "report " + Path("third.txt") + "\n" + "quit\n"),
              0)
        << m_errors;

    const std::string first = Read("first.txt");
    EXPECT_TRUE(ReportHasLine(first, "document Untitled tracks=2 bars=12 pages=1 modified=0"))
        << first;
    EXPECT_TRUE(ReportHasLine(first, "active Untitled")) << first;
    EXPECT_TRUE(ReportHasLine(first, "selection items=0 notes=0")) << first;
    EXPECT_TRUE(ReportHasLine(first, "undo &Undo \\tCtrl+Z")) << first;
    EXPECT_TRUE(ReportHasLine(first, "redo &Redo \\tCtrl+Shift+Z")) << first;
    EXPECT_TRUE(ReportHasLine(first, "command 57600 enabled=1 checked=0 text=&New...\\tCtrl+N"))
        << first;
    EXPECT_TRUE(ReportHasLine(first, "command 57665 enabled=1 checked=0 text=E&xit")) << first;
    // The Window menu lists the open score windows.
    EXPECT_TRUE(ReportHasLine(first, "command 65280 enabled=1 checked=1 text=&1 Score : Untitled"))
        << first;
    EXPECT_TRUE(ReportHasLine(first, "window frame shown=1")) << first;
    EXPECT_EQ(first.find("message "), std::string::npos) << first;

    const std::string second = Read("second.txt");
    EXPECT_TRUE(ReportHasLine(second, "document Untitled tracks=2 bars=12 pages=1 modified=0"))
        << second;
    EXPECT_NE(second.find("document Etude tracks=1 "), std::string::npos) << second;
    EXPECT_TRUE(ReportHasLine(second, "active Etude")) << second;

    // Save As works on the document in front; relative paths start at the script's folder.
    EXPECT_TRUE(fs::exists(Path("copy.zin")));
    EXPECT_TRUE(ReportHasLine(Read("third.txt"), "active copy")) << Read("third.txt");
    const std::string shot = Read("shot.png");
    ASSERT_GT(shot.size(), 1000u);
    EXPECT_EQ(shot.substr(1, 3), "PNG");
}

TEST_F(ScriptRunner, AnswersAtTheTopMeetTheNewScoreDialogOfStartUp)
{
    WriteSettings(true);
    // Single staff on the second entry of the instrument list.
    ASSERT_EQ(
        Run("answer 304 3=1 8=1 11=\"Etude in C\" ok\nreport " + Path("staff.txt") + "\nquit\n"), 0)
        << m_errors;
    EXPECT_NE(Read("staff.txt").find("document Untitled tracks=1 "), std::string::npos)
        << Read("staff.txt");

    // Cancel leaves the editor without a score.
    ASSERT_EQ(Run("answer 304 cancel\nreport " + Path("none.txt") + "\nquit\n"), 0) << m_errors;
    const std::string none = Read("none.txt");
    EXPECT_EQ(none.find("document "), std::string::npos) << none;
    EXPECT_EQ(none.find("active "), std::string::npos) << none;
    EXPECT_TRUE(ReportHasLine(none, "command 57600 enabled=1 checked=0 text=&New...\\tCtrl+N"))
        << none;

    // Without an answer start-up goes on as after Cancel, and the script stops at once.
    EXPECT_EQ(Run("report " + Path("late.txt") + "\nquit\n"), 3);
    EXPECT_NE(m_errors.find("script.txt (start-up): dialog 304: it opened without an answer"),
              std::string::npos)
        << m_errors;
    EXPECT_FALSE(fs::exists(Path("late.txt")));
}

TEST_F(ScriptRunner, CommandsKeysAndQueuedAnswersGoTheUsersWay)
{
    const std::string score = WriteScore("Etude.zin");
    // File Open meets the queued file; Ctrl+N brings the New Score dialog, which meets its
    // answer (piano and voice); opening a file that is not there shows the program's message.
    ASSERT_EQ(Run("file \"" + score + "\"\ncommand 57601\nanswer 304 5=1 ok\nkey N ctrl\n" +
                  "command 37001\ncommand 37000\nreport " + Path("shown.txt") +
                  "\ncommand 37000\nopen missing.zin\nreport " + Path("report.txt") + "\nquit\n"),
              0)
        << m_errors;
    // Tracks Window shows the track list of the active score; Transport hides its bar (shown
    // from the start) and shows it again.
    const std::string shown = Read("shown.txt");
    EXPECT_TRUE(ReportHasLine(shown, "window Track List : Untitled shown=1")) << shown;
    EXPECT_TRUE(ReportHasLine(shown, "window Transport shown=0")) << shown;
    const std::string report = Read("report.txt");
    EXPECT_TRUE(ReportHasLine(report, "window Transport shown=1")) << report;
    EXPECT_NE(report.find("document Etude tracks=1 "), std::string::npos) << report;
    EXPECT_NE(report.find("document Untitled tracks=3 "), std::string::npos) << report;
    EXPECT_TRUE(ReportHasLine(report, "active Untitled")) << report;
    const std::size_t message = report.find("message ");
    ASSERT_NE(message, std::string::npos) << report;
    EXPECT_NE(report.find("missing.zin", message), std::string::npos) << report;
    EXPECT_EQ(report.find("message 0 "), std::string::npos) << report;
}

TEST_F(ScriptRunner, ClicksAndDragsReachThePage)
{
    // The double click lands on the track name, which opens Setup Track (cancelled here).
    ASSERT_EQ(Run("click 1 72 72\nanswer 253 cancel\nclick 1 72 72 double\n"
                  "click 1 100 90 shift\ndrag 1 60 60 200 120\nquit\n"),
              0)
        << m_errors;
    EXPECT_EQ(Run("click 2 72 72\nquit\n"), 3);
    EXPECT_NE(m_errors.find("script.txt:1: the score has 1 page(s), not 2"), std::string::npos)
        << m_errors;
    EXPECT_EQ(Run("click 1 72 5000\nquit\n"), 3);
    EXPECT_NE(m_errors.find("script.txt:1: the point 72 5000 of page 1 is not in view"),
              std::string::npos)
        << m_errors;
}

TEST_F(ScriptRunner, ALineThatCannotBeRunEndsTheEditorWithItsNumber)
{
    struct Case
    {
        std::string script;
        std::string error;
        bool reported; // the report before the line was written
    };
    const Case kCases[] = {
        // A script with an unknown line runs nothing at all.
        {"report r.txt\n\n# a comment\nfrobnicate\nquit\n",
         "script.txt:4: unknown line \"frobnicate\"", false},
        {"report r.txt\ncommand 57643\nquit\n", "script.txt:2: refused: command 57643 is disabled",
         true},
        {"report r.txt\nswap-tracks 0:3\nquit\n",
         "script.txt:2: the score has 2 track(s): no track 3", true},
        // An answer that its dialog cannot take names the line that queued it.
        {"report r.txt\nanswer 304 99=1 ok\ncommand 57600\nquit\n",
         "script.txt:2: dialog 304: it has no control 99", true},
        // Nothing could close a dialog that meets no answer.
        {"report r.txt\ncommand 57600\nquit\n",
         "script.txt:2: dialog 304: it opened without an answer", true},
    };
    for (const Case& c : kCases) {
        fs::remove(Path("r.txt"));
        EXPECT_EQ(Run(c.script), 3) << c.script;
        EXPECT_NE(m_errors.find("zinfonia: " + Path(c.error)), std::string::npos)
            << c.script << m_errors;
        EXPECT_EQ(fs::exists(Path("r.txt")), c.reported) << c.script;
    }
}

// A test run never guesses the answer to "Save changes?": the file opened keeps its bytes unless
// the script answers the question.
TEST_F(ScriptRunner, QuitWithUnsavedChangesStopsUnlessTheScriptAnswersTheQuestion)
{
    struct Case
    {
        std::string answer; // the line before quit
        int status;
        bool saved;
    };
    const Case kCases[] = {
        {"", 3, false},
        {"message no\n", 0, false},
        {"message yes\n", 0, true},
    };
    for (const Case& c : kCases) {
        const std::string score = WriteScore("Etude.zin", true);
        const TBytes before = ReadAll(score);
        EXPECT_EQ(Run("fill 0 1: n60\n" + c.answer + "quit\n", "'" + score + "'"), c.status)
            << c.answer << m_errors;
        EXPECT_EQ(ReadAll(score) != before, c.saved) << c.answer;
        if (c.status == 3) {
            EXPECT_NE(m_errors.find("script.txt:2: the message \"Save changes to Etude"),
                      std::string::npos)
                << m_errors;
        }
    }
}

TEST_F(ScriptRunner, SelectAllRunsAsTheMenuItemDoes)
{
    const std::string score = WriteScore("Etude.zin", true);
    ASSERT_EQ(Run("command 57642\nreport " + Path("report.txt") + "\nquit\n", "'" + score + "'"), 0)
        << m_errors;
    const std::string report = Read("report.txt");
    EXPECT_TRUE(
        ReportHasLine(report, "command 57642 enabled=1 checked=0 text=Select &All\\tCtrl+A"))
        << report;
    EXPECT_TRUE(ReportHasLine(report, "selection items=1 notes=1")) << report;
}

// The path a user takes: a score made by the headless tool opened in the editor, everything
// selected, the file commands and the document's own commands offered, nothing to undo yet, and
// the score saved under a new name that the tool reads back.
TEST_F(ScriptRunner, AScoreMadeByTheToolOpensSelectsAndSavesAsInTheEditor)
{
    const std::string made = Path("Made.zin");
    int status = -1;
    RunTool("new --type piano '" + made + "'", &status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(Run("answer 304 cancel\nopen " + made + "\ncommand 57642\nreport " +
                  Path("report.txt") + "\nsaveas " + Path("Copy.zin") + "\nquit\n"),
              0)
        << m_errors;
    const std::string report = Read("report.txt");
    for (const char* line :
         {"command 57603 enabled=1 checked=0 text=&Save\\tCtrl+S",
          "command 57604 enabled=1 checked=0 text=Save &As...",
          "command 57602 enabled=1 checked=0 text=&Close",
          "command 57642 enabled=1 checked=0 text=Select &All\\tCtrl+A",
          "command 33012 enabled=1 checked=0 text=Redra&w Page\\tAlt+\\",
          "command 57643 enabled=0 checked=0 text=&Undo \\tCtrl+Z", "active Made"})
        EXPECT_TRUE(ReportHasLine(report, line)) << line << "\n" << report;
    const std::string dump = RunTool("dump '" + Path("Copy.zin") + "'", &status);
    EXPECT_EQ(status, 0) << dump;
    EXPECT_NE(dump.find("score tracks=2 pages=1"), std::string::npos) << dump;
}

// Save As puts the file at the head of the File menu's recent files, which the next run still
// lists and opens; Instruments opens Assign Instruments; Close takes the score's window away.
TEST_F(ScriptRunner, RecentFilesInstrumentsAndCloseWorkAsTheMenuSays)
{
    const std::string score = WriteScore("Etude.zin");
    const std::string copy = Path("Copy.zin");
    // The untitled score of start-up goes first.
    ASSERT_EQ(Run("command 57602\nopen \"" + score + "\"\nsaveas \"" + copy + "\"\nreport " +
                  Path("saved.txt") +
                  "\nanswer 953 cancel\ncommand 36402\ncommand 57602\nreport " +
                  Path("closed.txt") + "\nquit\n"),
              0)
        << m_errors;
    const std::string saved = Read("saved.txt");
    for (const std::string& line :
         {"command 57616 enabled=1 checked=0 text=&1 " + copy,
          "command 57617 enabled=1 checked=0 text=&2 " + score, std::string("active Copy"),
          std::string("window Score : Copy shown=1")})
        EXPECT_TRUE(ReportHasLine(saved, line)) << line << "\n" << saved;
    const std::string closed = Read("closed.txt");
    EXPECT_NE(closed.find("\nanswer 953 cancel "), std::string::npos) << closed;
    EXPECT_EQ(closed.find("document "), std::string::npos) << closed;
    EXPECT_EQ(closed.find("window Score : "), std::string::npos) << closed;

    // The next run lists the two files and opens the first from the menu.
    ASSERT_EQ(Run("command 57602\ncommand 57616\nreport " + Path("next.txt") + "\nquit\n"), 0)
        << m_errors;
    const std::string next = Read("next.txt");
    EXPECT_TRUE(ReportHasLine(next, "active Copy")) << next;
    EXPECT_TRUE(ReportHasLine(next, "command 57616 enabled=1 checked=0 text=&1 " + copy)) << next;
}

TEST_F(ScriptRunner, AMissingMasterInsIsReportedOnceAtStart)
{
    const std::string script = "report " + Path("report.txt") + "\nquit\n";
    const std::string notFound =
        "message 0 The instrument definitions file, MASTER.INS, was not found";
    ASSERT_EQ(Run(script), 0) << m_errors;
    std::string report = Read("report.txt");
    EXPECT_EQ(report.find(notFound), std::string::npos) << report;

    fs::remove(m_folder / "program" / "MASTER.INS");
    ASSERT_EQ(Run(script), 0) << m_errors;
    report = Read("report.txt");
    const std::size_t first = report.find(notFound + "\n");
    ASSERT_NE(first, std::string::npos) << report;
    EXPECT_EQ(report.find(notFound, first + 1), std::string::npos) << report;
}

// The transport by script: Play From Beginning plays on the engine's clock, Play while playing
// stops.
TEST_F(ScriptRunner, PlayFromBeginningPlaysAndPlayAgainStops)
{
    const std::string score = WriteScore("Tune.zin", true);
    ASSERT_EQ(Run("open \"" + score + "\"\nreport " + Path("before.txt") + "\ncommand 2504\n" +
                  "wait 1500\nreport " + Path("playing.txt") + "\ncommand 2502\nreport " +
                  Path("stopped.txt") + "\nquit\n"),
              0)
        << m_errors;
    EXPECT_TRUE(ReportHasLine(Read("before.txt"), "transport 0 bar=0 tick=0"));
    const std::string playing = Read("playing.txt");
    int bar = -1, tick = -1, state = -1;
    const size_t at = playing.find("transport ");
    ASSERT_NE(at, std::string::npos) << playing;
    ASSERT_EQ(std::sscanf(playing.c_str() + at, "transport %d bar=%d tick=%d", &state, &bar, &tick),
              3);
    EXPECT_EQ(state, 1) << playing;
    EXPECT_GT(bar * 1920 + tick, 0) << playing;
    EXPECT_TRUE(ReportHasLine(Read("stopped.txt"), "transport 0 bar=0 tick=0"));
}

TEST_F(ScriptRunner, TheBarsShowTheScoreAndKeepTheirStateFromOneRunToTheNext)
{
    const std::string score = WriteScore("Etude.zin");
    // The chord palette, once opened, is among the bars whose state is kept.
    ASSERT_EQ(Run("open \"" + score + "\"\nkey E\nreport " + Path("first.txt") +
                  "\ncommand 37011\ncommand 59393\ncommand 37003\nreport " + Path("hidden.txt") +
                  "\nquit\n"),
              0)
        << m_errors;
    const std::string first = Read("first.txt");
    EXPECT_TRUE(ReportHasLine(first, "window Standard Tool Bar shown=1")) << first;
    EXPECT_TRUE(ReportHasLine(first, "window Main Tool Bar shown=1")) << first;
    EXPECT_TRUE(ReportHasLine(first, "window Status Bar shown=1")) << first;
    EXPECT_TRUE(ReportHasLine(first, "dock Standard Tool Bar top")) << first;
    EXPECT_TRUE(ReportHasLine(first, "dock Main Tool Bar top")) << first;
    EXPECT_NE(first.find("status view=\"100%\" track=\""), std::string::npos) << first;
    EXPECT_NE(first.find(" bar=1 page=1 prev=0 next=0 "), std::string::npos) << first;
    // E chose the eraser.
    EXPECT_NE(first.find("tool 901 quantize="), std::string::npos) << first;
    EXPECT_TRUE(ReportHasLine(first, "command 37010 enabled=1 checked=1 text=&Main Tool Bar"))
        << first;
    // The transport bar stands beside the main tool bar from the first start.
    EXPECT_TRUE(ReportHasLine(first, "command 37000 enabled=1 checked=1 text=Trans&port")) << first;
    EXPECT_TRUE(ReportHasLine(first, "dock Transport top")) << first;

    const std::string hidden = Read("hidden.txt");
    EXPECT_TRUE(ReportHasLine(hidden, "window Standard Tool Bar shown=0")) << hidden;
    EXPECT_TRUE(ReportHasLine(hidden, "window Status Bar shown=0")) << hidden;
    EXPECT_TRUE(ReportHasLine(hidden, "command 59393 enabled=1 checked=0 text=Status &Bar"))
        << hidden;
    EXPECT_TRUE(ReportHasLine(
        hidden, "command 37003 enabled=1 checked=1 text=&Chords Window\\tCtrl+Shift+C"))
        << hidden;

    // The next run starts with them hidden.
    ASSERT_EQ(Run("open \"" + score + "\"\nreport " + Path("next.txt") + "\nquit\n"), 0)
        << m_errors;
    const std::string next = Read("next.txt");
    EXPECT_TRUE(ReportHasLine(next, "window Standard Tool Bar shown=0")) << next;
    EXPECT_TRUE(ReportHasLine(next, "window Status Bar shown=0")) << next;
    EXPECT_TRUE(ReportHasLine(next, "window Main Tool Bar shown=1")) << next;
    EXPECT_TRUE(ReportHasLine(next, "command 37011 enabled=1 checked=0 text=&Standard Tool Bar"))
        << next;
}

// A press on a spot goes through the page pane's own click code with the tool chosen: the
// selection tool drags the note's head three steps up, the same in the editor and in zintool
// edit.
TEST_F(ScriptRunner, APressOnASpotChangesTheScoreAsInZintoolEdit)
{
    const std::string score = WriteScore("Etude.zin", true);
    ASSERT_EQ(Run("tool 916:2\nreport " + Path("tool.txt") +
                      "\ntool 900:0\nclick 0:0:0:0,0:0:0:3\nsaveas " + Path("editor.zin") +
                      "\nquit\n",
                  "'" + score + "'"),
              0)
        << m_errors;
    EXPECT_NE(Read("tool.txt").find("tool 916 quantize="), std::string::npos) << Read("tool.txt");
    int status = -1;
    const std::string out =
        RunTool("edit '" + score + "' '" + Path("tool.zin") + "' --click 0:0:0:0,0:0:0:3", &status);
    ASSERT_EQ(status, 0) << out;
    const std::string editor =
        ScriptRunnerItems(RunTool("dump '" + Path("editor.zin") + "'", &status));
    const std::string tool = ScriptRunnerItems(RunTool("dump '" + Path("tool.zin") + "'", &status));
    EXPECT_NE(tool.find("head 0 pitch=55 step=3"), std::string::npos) << tool;
    EXPECT_EQ(editor, tool);
}

// The note tool's clicks enter the same notes in the editor and in zintool edit.
TEST_F(ScriptRunner, NoteToolClicksEnterTheSameNotesAsZintoolEdit)
{
    const std::string score = WriteScore("Entry.zin", true);
    const std::string clicks = "click 0:1:0:7\nclick 0:1:0:9\ntool 904:5\nclick 0:1:0:-8\n";
    ASSERT_EQ(Run("tool 903:3\n" + clicks + "saveas " + Path("editor.zin") + "\nquit\n",
                  "'" + score + "'"),
              0)
        << m_errors;
    int status = -1;
    const std::string out = RunTool("edit '" + score + "' '" + Path("tool.zin") +
                                        "' --tool 903:3 --click 0:1:0:7 --click 0:1:0:9 "
                                        "--tool 904:5 --click 0:1:0:-8",
                                    &status);
    ASSERT_EQ(status, 0) << out;
    const std::string before = ScriptRunnerItems(RunTool("dump '" + score + "'", &status));
    const std::string editor =
        ScriptRunnerItems(RunTool("dump '" + Path("editor.zin") + "'", &status));
    const std::string tool = ScriptRunnerItems(RunTool("dump '" + Path("tool.zin") + "'", &status));
    EXPECT_NE(tool, before);
    EXPECT_NE(tool.find("\"Dynamic\""), std::string::npos) << tool;
    EXPECT_EQ(editor, tool);
}

// A rubber band of the selection tool that starts on empty space level with the tip of a stem,
// left of it (where the note stands in the bar), selects what it spans in the editor and in
// zintool edit alike: the stem is hit where it is drawn, beside its head, even before a page
// has been drawn.
TEST_F(ScriptRunner, ARubberBandStartingBesideAStemTipSelectsAsInZintoolEdit)
{
    // A new score of zintool's, its treble staff's first bar filled with four quarters.
    const std::string score = Path("Band.zin");
    int status = -1;
    std::string out = RunTool("new '" + score + "'", &status);
    ASSERT_EQ(status, 0) << out;
    const std::string filled = Path("Filled.zin");
    out = RunTool("edit '" + score + "' '" + filled + "' --fill '0 0: n64 n65 n67 n69'", &status);
    ASSERT_EQ(status, 0) << out;
    // The first note's stem goes up from E to the treble staff's top line.
    const std::string band = "0:0:0:4,0:0:1440:-9";
    ASSERT_EQ(Run("tool 900:0\nclick " + band + "\nreport " + Path("editor.txt") + "\nquit\n",
                  "'" + filled + "'"),
              0)
        << m_errors;
    out = RunTool("edit '" + filled + "' '" + Path("tool.zin") + "' --tool 900:0 --click " +
                      band + " --report " + Path("tool.txt"),
                  &status);
    ASSERT_EQ(status, 0) << out;
    for (const char* report : {"editor.txt", "tool.txt"}) {
        const std::string facts = Read(report);
        EXPECT_TRUE(ReportHasLine(facts, "selection items=4 notes=4")) << report << "\n" << facts;
        EXPECT_TRUE(ReportHasLine(facts, "undo &Undo \\tCtrl+Z")) << report << "\n" << facts;
    }
}

// The palette line presses a palette button, a palette's command chooses its button, and the
// report shows the tool state they leave; zintool edit has no palettes.
TEST_F(ScriptRunner, PaletteButtonsChooseTheToolAndTheReportShowsIt)
{
    const std::string score = WriteScore("Etude.zin");
    ASSERT_EQ(Run("open \"" + score + "\"\npalette 903:21\nreport " + Path("dots.txt") +
                  "\ncommand 1029\nreport " + Path("natural.txt") + "\npalette 918:25\nreport " +
                  Path("guitar.txt") + "\nquit\n"),
              0)
        << m_errors;
    const std::string dots = Read("dots.txt");
    EXPECT_NE(dots.find("tool 903 quantize="), std::string::npos) << dots;
    EXPECT_NE(dots.find(" button=3 mode=903 value=3 dots=2 tuplet=0:0 grace=0 cautionary=0"),
              std::string::npos)
        << dots;
    const std::string natural = Read("natural.txt");
    EXPECT_NE(natural.find(" button=3 mode=921 value=29 dots=0 tuplet=0:0 grace=0 cautionary=1"),
              std::string::npos)
        << natural;
    const std::string guitar = Read("guitar.txt");
    EXPECT_NE(guitar.find("tool 918 "), std::string::npos) << guitar;
    EXPECT_NE(guitar.find(" button=233 mode=1 "), std::string::npos) << guitar;

    int status = -1;
    const std::string out =
        RunTool("edit '" + score + "' '" + Path("palette.zin") + "' --palette 903:10", &status);
    EXPECT_EQ(status, 1) << out;
    EXPECT_NE(out.find("failed"), std::string::npos) << out;
}
