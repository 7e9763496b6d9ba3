// zintool edit, run as a separate process: the steps of a test script run on a score without
// windows, the facts they report, and the score it saves.
#include "ToolRun.h"
#include "model/Bar.h"
#include "model/ItemArray.h"
#include "model/NewScoreSettings.h"
#include "model/Score.h"
#include "model/ScorePos.h"
#include "model/TrkBar.h"
#include "notation/RawHead.h"
#include "model/ZinDoc.h"
#include "notation/NoteMark.h"
#include "notation/RawNote.h"
#include "notation/Text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Gives each test a folder of its own holding Chorale.zin, a new score with one note that SetUp
// builds in this process. Edit then runs the tool on that file in a second process, so what a test
// learns comes back through the exit status, the printed output, the report files the steps write
// and the saved out.zin. A test reads the reports with Read, and opens out.zin again with CZinDoc
// or runs the tool's dump on it. TearDown removes the folder.
class ScriptEditTool : public testing::Test
{
protected:
    void SetUp() override
    {
        // The process id and the test's name together keep test programs that run at the same time
        // out of each other's files.
        m_folder = fs::temp_directory_path() /
                   ("zintool-edit-" + std::to_string(getpid()) + "-" +
                    testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids come round again, so a folder of an earlier run may still be there. Its
        // files would upset the tests that expect out.zin or a report not to exist.
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        TNewScoreSettings settings;
        settings.SetDefaults();
        CZinDoc doc;
        // A fatal failure in SetUp keeps gtest from running the test's body, so no test starts on
        // a score that was not made.
        ASSERT_TRUE(doc.CreateScore(settings));
        CScore& score = doc.GetScore();
        // One quarter note, G on the treble staff, at the start of the first bar.
        CTrkBar& trkBar = *score.GetTrkBar(0, 0);
        trkBar.MakeCurrent();
        TScorePos entry;
        entry.noteValue = kValueQuarter;
        // Steps count staff positions with B (pitch 71) at 0 in the treble clef: two down is G,
        // pitch 67, which the dumps below look for.
        entry.staffStep = -2;
        // Shorter than the 480 ticks a quarter is written with (a 4/4 bar lasts 1920). The
        // Quantize test depends on this end at 400, which lies off the sixteenth grid.
        entry.playedDuration = 400;
        ASSERT_TRUE(trkBar.AddNoteAtCursor(entry, false, 0));
        // The file's name without its extension is the title that the reports show, as in "active
        // Chorale".
        ASSERT_TRUE(doc.OnSaveDocument(Path("Chorale.zin").c_str()));
    }
    void TearDown() override { fs::remove_all(m_folder); }

    std::string Path(const std::string& name) const { return (m_folder / name).string(); }
    // A file that was not written reads as an empty string, not as an error. A check that some
    // text is absent therefore needs a check beside it that finds a line which must be there.
    std::string Read(const std::string& name) const
    {
        std::ifstream in(Path(name), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The steps go on the command line as they stand, so the caller puts quotes round paths and
    // other words with blanks. The returned output includes the tool's error messages, and out.zin
    // is the file the tool saves after the last step.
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
    // Starting from -1 keeps a status that was not filled in from passing for success.
    int status = -1;
    // The order matters: the first report is written before the Save As and names Chorale, the
    // second after it and names Copy. Copy.zin comes from the step, out.zin from the tool's own
    // save at the end.
    const std::string out =
        Edit("--report '" + Path("first.txt") + "' --saveas '" + Path("Copy.zin") +
                 "' --key Left --report '" + Path("second.txt") + "' --wait 10 --quit",
             &status);
    ASSERT_EQ(status, 0) << out;
    const std::string first = Read("first.txt");
    EXPECT_TRUE(ReportHasLine(first, "document Chorale tracks=2 bars=12 pages=1 modified=0"))
        << first;
    EXPECT_TRUE(ReportHasLine(first, "active Chorale")) << first;
    EXPECT_TRUE(ReportHasLine(first, "selection items=0 notes=0")) << first;
    // With nothing to undo, no action's name follows "Undo ". The doubled backslash stands for a
    // backslash and a t, which is how the report writes the tab of a menu text.
    EXPECT_TRUE(ReportHasLine(first, "undo &Undo \\tCtrl+Z")) << first;
    // Without the editor's windows the application's commands are not there.
    EXPECT_TRUE(ReportHasLine(first, "command 57600 enabled=0 checked=0 text=&New...\\tCtrl+N"))
        << first;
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
        // 2 when the steps cannot be read (an unknown step, a word without its dashes, a missing
        // number), 1 when a step is understood but fails as it runs.
        int status;
        // Looked for anywhere in the output, so part of a message is enough.
        std::string error;
    };
    // A step that fails prints two messages, the step as it was given and the numbered reason, so
    // --command 57600 and --cursor 2:0:0 have a row for each. Indexes count from 0 and the rows
    // take the first value past the end: track 2 of 2, bar 12 of 12, time 1921 in a bar of 1920
    // ticks.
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
        {"--command 57600", 1, "zintool edit: --command 57600: refused"},
        {"--command 57600", 1, "zintool edit: step 1: refused: command 57600 is disabled"},
        {"--cursor 2:0:0", 1, "zintool edit: --cursor 2:0:0: failed"},
        {"--cursor 2:0:0", 1, "zintool edit: step 1: the score has 2 track(s): no track 2"},
        {"--cursor 0:12:0", 1, "the score has 12 bar(s): no bar 12"},
        {"--cursor 0:0:1921", 1, "bar 0 lasts 1920 ticks: no time 1921"},
        {"--select 0-1:0-12", 1, "no bar 12"},
        {"--swap-tracks 1:1", 1, "zintool edit: --swap-tracks 1:1: failed"},
        {"--tool 899:0", 1, "no tool 899 (the tools are 900-920)"},
        {"--tool 903:9", 1, "the Notes palette's button 9 needs its mode"},
        {"--click 5:0:0:0", 1, "zintool edit: --click 5:0:0:0: failed"},
    };
    for (const Case& c : kCases) {
        int status = -1;
        const std::string out = Edit(c.steps, &status);
        EXPECT_EQ(status, c.status) << c.steps << "\n" << out;
        EXPECT_NE(out.find(c.error), std::string::npos) << c.steps << "\n" << out;
        // Nothing is saved once a step fails, even if the steps before it ran. The file is not
        // removed between cases, so one wrongly saved would also fail the cases after it.
        EXPECT_FALSE(fs::exists(Path("out.zin"))) << c.steps;
    }

    // A score that cannot be opened: its message, and nothing saved.
    int status = -1;
    // Edit names Chorale.zin as its input, so this run calls the tool directly.
    const std::string out = RunTool("edit '" + Path("missing.zin") + "' '" + Path("out.zin") +
                                        "' --report '" + Path("r.txt") + "'",
                                    &status);
    EXPECT_EQ(status, 1) << out;
    EXPECT_NE(out.find("missing.zin"), std::string::npos) << out;
    // The report step was not reached, as the score is opened before the steps run.
    EXPECT_FALSE(fs::exists(Path("r.txt")));
}

TEST_F(ScriptEditTool, MessagesShownSoFarAreReported)
{
    int status = -1;
    // Unlike a missing input score, which ends the tool with 1, a file that --open cannot read
    // just leaves a message, and the steps after it still run.
    const std::string out =
        Edit("--open '" + Path("missing.zin") + "' --report '" + Path("r.txt") + "'", &status);
    ASSERT_EQ(status, 0) << out;
    const std::string report = Read("r.txt");
    // The score that could be read stays the one the steps work on.
    EXPECT_TRUE(ReportHasLine(report, "active Chorale")) << report;
    const std::size_t message = report.find("message ");
    ASSERT_NE(message, std::string::npos) << report;
    // Searching from the message's place keeps a mention of the file earlier in the report from
    // counting.
    EXPECT_NE(report.find("missing.zin", message), std::string::npos) << report;
    // The start-up notice about MASTER.INS in ScriptRunnerTest is reported as message 0; a failed
    // open must carry another number.
    EXPECT_EQ(report.find("message 0 "), std::string::npos) << report;
}

TEST_F(ScriptEditTool, SelectAllRunsThroughTheDocumentsRoute)
{
    int status = -1;
    const std::string out = Edit("--command 57642 --report '" + Path("r.txt") + "'", &status);
    ASSERT_EQ(status, 0) << out;
    const std::string report = Read("r.txt");
    EXPECT_TRUE(
        ReportHasLine(report, "command 57642 enabled=1 checked=0 text=Select &All\\tCtrl+A"))
        << report;
    // The score holds a single note, so selecting everything gives one item.
    EXPECT_TRUE(ReportHasLine(report, "selection items=1 notes=1")) << report;
}

TEST_F(ScriptEditTool, ScoreStepsPlaceTheCaretSelectAndMoveTracks)
{
    int status = -1;
    // Three reports in one run catch the state between the steps. The caret's place is track, bar
    // and time, so 1:2:480 is the lower staff, third bar, second quarter. The selection 0-1:0-0
    // takes both tracks of the first bar, where the one note stands.
    const std::string out =
        Edit("--cursor 1:2:480 --report '" + Path("cursor.txt") + "' --select 0-1:0-0 --report '" +
                 Path("select.txt") + "' --swap-tracks 0:1 --report '" + Path("swap.txt") + "'",
             &status);
    ASSERT_EQ(status, 0) << out;
    const std::string cursor = Read("cursor.txt");
    EXPECT_TRUE(ReportHasLine(cursor, "cursor track=1 bar=2 time=480")) << cursor;
    // Placing the caret selects nothing.
    EXPECT_TRUE(ReportHasLine(cursor, "selection items=0 notes=0")) << cursor;
    const std::string select = Read("select.txt");
    EXPECT_TRUE(ReportHasLine(select, "selection items=1 notes=1")) << select;
    const std::string swap = Read("swap.txt");
    EXPECT_TRUE(ReportHasLine(swap, "undo &Undo Swap Tracks\\tCtrl+Z")) << swap;

    // The treble track with its note is now the second one.
    CZinDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(Path("out.zin").c_str()));
    CScore& score = doc.GetScore();
    EXPECT_TRUE(score.GetTrkBar(0, 0)->GetItems()->IsEnd() ||
                !score.GetTrkBar(0, 0)->GetItems()->IsNoteOrRest());
    const std::string dump = RunTool("dump '" + Path("out.zin") + "'", &status);
    // The search for the head starts at this heading, so a note still listed under track 0 of the
    // first bar would not be found.
    const std::size_t track1 = dump.find("  track 1\n");
    ASSERT_NE(track1, std::string::npos) << dump;
    EXPECT_NE(dump.find("head 0 pitch=67 step=-2", track1), std::string::npos) << dump;
}

TEST_F(ScriptEditTool, ACommandIsRefusedWhileItsUpdateDisablesIt)
{
    // Set to Voice 2 makes voice 2 current; Justify needs a selection (or the paste place), and
    // without one the menu shows it disabled.
    int status = -1;
    std::string out = Edit("--command 35901", &status);
    ASSERT_EQ(status, 0) << out;
    // The run before succeeded and saved this file; it has to go, or the check at the end would
    // find it there. The next run opens Chorale.zin afresh, with nothing selected.
    fs::remove(Path("out.zin"));
    out = Edit("--command 34012", &status);
    EXPECT_EQ(status, 1) << out;
    EXPECT_NE(out.find("zintool edit: --command 34012: refused"), std::string::npos) << out;
    EXPECT_FALSE(fs::exists(Path("out.zin")));
}

TEST_F(ScriptEditTool, DumpListsTheHeadsAndMarksOfEachNoteAndRest)
{
    TNewScoreSettings settings;
    settings.SetDefaults();
    CZinDoc doc;
    ASSERT_TRUE(doc.CreateScore(settings));
    CTrkBar& trkBar = *doc.GetScore().GetTrkBar(0, 0);
    trkBar.MakeCurrent();
    // A chord of G and B (the B with an accidental), with one mark.
    TScorePos entry;
    entry.noteValue = kValueQuarter;
    entry.staffStep = -2;
    // Differs from the 80 that a note gets when no velocity is set, so the dump must show the
    // value stored here.
    entry.velocity = 90;
    entry.playedDuration = 400;
    ASSERT_TRUE(trkBar.AddNoteAtCursor(entry, false, 0));
    entry.staffStep = 0;
    // With true as the second argument the B joins the G in one chord, which the dump confirms
    // with heads=2. The entry is used again with just its step changed, so both heads share
    // velocity and duration.
    ASSERT_TRUE(trkBar.AddNoteAtCursor(entry, true, 0));
    CBarItem* item = trkBar.GetItems();
    // Passes over whatever stands before the first note. The walk can also stop at the end marker
    // or at null, and the assertion after it rejects both before the cast to a note.
    while (item && !item->IsEnd() && !item->IsNoteOrRawNote())
        item = item->GetNext();
    ASSERT_TRUE(item && !item->IsEnd());
    auto& chord = *reinterpret_cast<CRawNote*>(item);
    // Heads run from the lowest up, so head 1 is the B. This is a copy: the changes reach the
    // chord through SetHead.
    THeadRec upper = chord.GetHead(1);
    CRawNote::SetAccidentalCode(upper, 2);
    upper.ties = 0x21;
    upper.startOffset = 12;
    chord.SetHead(1, upper);
    TNoteMark mark{};
    mark.Init(9);
    // Set after Init, which gives the mark its code 9. The dump shows this flag as 0x08.
    mark.flags = kMarkAbove;
    mark.x = 20;
    mark.y = -40;
    ASSERT_TRUE(reinterpret_cast<CRawHead*>(item)->AddMark(mark));
    ASSERT_TRUE(doc.OnSaveDocument(Path("chord.zin").c_str()));

    int status = -1;
    const std::string dump = RunTool("dump '" + Path("chord.zin") + "'", &status);
    ASSERT_EQ(status, 0) << dump;
    // The lines below are searched from here on, so they cannot be met by something listed before
    // the chord.
    const std::size_t note = dump.find("heads=2");
    ASSERT_NE(note, std::string::npos) << dump;
    // The head lines are matched from their indent to the line's end, so an added or changed field
    // shows up. The mark's line is left open after "data=", whose content is not checked.
    for (const char* line :
         {"      head 0 pitch=67 step=-2 acc=0 vel=90 dur=400 type=0 start=0 ties=0x00\n",
          "      head 1 pitch=71 step=0 acc=2 vel=90 dur=400 type=0 start=12 ties=0x21\n",
          "      mark 0 code=9 flags=0x08 x=20 y=-40 data="})
        EXPECT_NE(dump.find(line, note), std::string::npos) << line << "\n" << dump;
    // A rest has no heads: only its marks would follow it.
    const std::size_t rest = dump.find("\"Rest\"");
    if (rest != std::string::npos) {
        // Compares the 11 characters that begin the line after the rest's own: six blanks and
        // "head ".
        EXPECT_NE(dump.compare(dump.find('\n', rest) + 1, 11, "      head "), 0) << dump;
    }
}

TEST_F(ScriptEditTool, APressOfTheSelectionToolLeavesTheNoteOrPlacesTheCaret)
{
    // A press and release on the note's head that does not move leaves it where it is; one on
    // an empty place of the other staff puts the caret there.
    int status = -1;
    const std::string out =
        Edit("--click 0:0:0:-2 --click 1:0:480:0 --report '" + Path("empty.txt") + "'", &status);
    ASSERT_EQ(status, 0) << out;
    const std::string empty = Read("empty.txt");
    EXPECT_TRUE(ReportHasLine(empty, "selection items=0 notes=0")) << empty;
    // The time is left open: the test fixes the staff and the bar of the caret, not the tick.
    EXPECT_NE(empty.find("cursor track=1 bar=0 time="), std::string::npos) << empty;
    const std::string dump = RunTool("dump '" + Path("out.zin") + "'", &status);
    EXPECT_NE(
        dump.find("      head 0 pitch=67 step=-2 acc=0 vel=80 dur=400 type=0 start=0 ties=0x00\n"),
        std::string::npos)
        << dump;
}

TEST_F(ScriptEditTool, TextsTypedWithTheTextToolAreSaved)
{
    // A styled two-line system text ended by its step; a bar text on the lower staff still open
    // when the tool saves.
    int status = -1;
    // The style comes before the typing it applies to, and the bar in the typed words begins a new
    // line. The second text has no --end-text, so it reaches the file only if the tool's save
    // takes in the open entry.
    std::string out = Edit("--tool 913:1 --click 0:1:0:10 --text-style 14 bold --type "
                           "'Allegro|vivace' --end-text --tool 913:0 --click 1:2:0:9 --type dolce",
                           &status);
    ASSERT_EQ(status, 0) << out;
    CZinDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(Path("out.zin").c_str()));
    CScore& score = doc.GetScore();
    // Collects the texts among at most count items from the given one on, leaving out deleted ones
    // and stopping at null or the end marker. The pointers lead into the document, which must
    // outlive them.
    const auto texts = [](CBarItem* item, int count, std::vector<CText*>& found) {
        for (int n = 0; item && n < count && !item->IsEnd(); ++n, item = item->GetNext())
            if (item->Header().kind == CText::kKind && !item->IsDeleted())
                found.push_back(&item->As<CText>());
    };
    std::vector<CText*> system;
    // A system text belongs to the bar itself, not to a track's part of it. Its items are reached
    // through the array one by one, hence the count of 1.
    CItemArray* items = score.GetBar(1)->GetItems();
    for (int16_t i = 0; items && i < items->GetCount(); ++i)
        texts(static_cast<CBarItem*>(items->GetAt(i)), 1, system);
    ASSERT_EQ(system.size(), 1u);
    // A carriage return separates the lines of a stored text.
    EXPECT_EQ(system[0]->GetText(), "Allegro\rvivace");
    TTextTables tables;
    ASSERT_TRUE(system[0]->GetTables(tables));
    // One style covers both lines, so there is one run although there are two lines.
    ASSERT_EQ(tables.runCount, 1);
    EXPECT_EQ(system[0]->GetRun(tables, 0).font.size, 14);
    EXPECT_EQ(system[0]->GetRun(tables, 0).font.style, kFontStyleBold);
    EXPECT_EQ(tables.lineCount, 2);
    std::vector<CText*> lower;
    texts(score.GetTrkBar(1, 2)->GetItems(), 1000, lower);
    ASSERT_EQ(lower.size(), 1u);
    EXPECT_EQ(lower[0]->GetText(), "dolce");

    // Typing with no entry open is a step that cannot be run.
    out = Edit("--type nothing", &status);
    EXPECT_EQ(status, 1) << out;
    EXPECT_NE(out.find("no text entry is open"), std::string::npos) << out;
}

TEST_F(ScriptEditTool, FilledBarsTimedSelectionsAndDialogAnswersAreReported)
{
    int status = -1;
    // The number after a slash is a value code, not a fraction: n62/4 is an eighth of 240 ticks,
    // and a note without one here is a quarter of 480. The chord thus fills 0-480 and the eighth
    // starts at 480, while @0 takes voice 1 back to the bar's start for its rest. The answer
    // stands before the command because the dialog needs it waiting when it opens.
    const std::string out =
        Edit("--fill 0 1: n60+64+67 n62/4 v1 @0 r/2 --select 0:1:480-1920 --report '" +
                 Path("fill.txt") +
                 "' --cursor 0:1:0 --answer 247 6=3 ok --command 34005 "
                 "--report '" +
                 Path("meter.txt") + "'",
             &status);
    ASSERT_EQ(status, 0) << out;
    // From 480 to the end of the bar: the eighth, not the chord nor the rest at 0.
    const std::string fill = Read("fill.txt");
    EXPECT_TRUE(ReportHasLine(fill, "selection items=1 notes=1")) << fill;
    const std::string meter = Read("meter.txt");
    EXPECT_NE(meter.find("answer 247 ok focus="), std::string::npos) << meter;
    EXPECT_TRUE(ReportHasLine(meter, "beeps 0")) << meter;
    EXPECT_TRUE(ReportHasLine(meter, "undo &Undo Set Meter\\tCtrl+Z")) << meter;

    const std::string dump = RunTool("dump '" + Path("out.zin") + "'", &status);
    ASSERT_EQ(status, 0) << dump;
    EXPECT_NE(dump.find("bar 0 meter=4/4 length=1920"), std::string::npos) << dump;
    // Three quarters of 480 ticks make 1440. The change starts at the caret's bar, so bar 0 keeps
    // its 4/4.
    EXPECT_NE(dump.find("bar 1 meter=3/4 length=1440"), std::string::npos) << dump;
    // The chord's heads spelled on the staff, with the fill's velocity and the value's length.
    for (const char* line : {"head 0 pitch=60 step=-6 acc=0 vel=64 dur=480",
                             "head 1 pitch=64 step=-4 acc=0 vel=64 dur=480",
                             "head 2 pitch=67 step=-2 acc=0 vel=64 dur=480",
                             "head 0 pitch=62 step=-5 acc=0 vel=64 dur=240"})
        EXPECT_NE(dump.find(line), std::string::npos) << line << "\n" << dump;
}

TEST_F(ScriptEditTool, AStepsWordsMayComeAsOneWordHoldingTheRestOfTheLine)
{
    // Two spellings of the same steps, which must save the same bytes.
    struct Case
    {
        std::string split;
        std::string oneWord;
        std::string saved; // what the saved score holds
    };
    const Case kCases[] = {
        {"--cursor 0:4:0 --answer 247 6=3 7=4 ok --command 34005",
         "--cursor 0:4:0 --answer '247 6=3 7=4 ok' --command 34005", ""},
        // Quotes inside the one word keep blanks, as in a script's line.
        {"--answer 202 '3=Sonata in C' ok --command 33015",
         "--answer '202 3=\"Sonata in C\" ok' --command 33015", "Sonata in C"},
        {"--fill 0 1: n60 n62/4", "--fill '0 1: n60 n62/4'", ""},
    };
    for (const Case& c : kCases) {
        int status = -1;
        // The two runs save under different names, so both files are there to compare. The
        // comparison relies on a saved score not depending on its file's name or on the run that
        // wrote it.
        std::string out = RunTool(
            "edit '" + Path("Chorale.zin") + "' '" + Path("split.zin") + "' " + c.split, &status);
        ASSERT_EQ(status, 0) << c.split << "\n" << out;
        out = RunTool("edit '" + Path("Chorale.zin") + "' '" + Path("one.zin") + "' " + c.oneWord,
                      &status);
        ASSERT_EQ(status, 0) << c.oneWord << "\n" << out;
        const TBytes split = ReadAll(Path("split.zin"));
        EXPECT_EQ(ReadAll(Path("one.zin")), split) << c.oneWord;
        // Each step did its work: the score differs from the one opened.
        EXPECT_NE(split, ReadAll(Path("Chorale.zin"))) << c.split;
        EXPECT_NE(std::string(split.begin(), split.end()).find(c.saved), std::string::npos)
            << c.split;
    }
    // split.zin is now that of the last case, so the --fill row has to stay last for this check of
    // its second note.
    const std::string dump = RunTool("dump '" + Path("split.zin") + "'", nullptr);
    EXPECT_NE(dump.find("head 0 pitch=62"), std::string::npos) << dump;

    // A path is the one word it is, blanks and all; an open quote is refused before any step.
    int status = -1;
    std::string out = Edit("--saveas '" + Path("My Copy.zin") + "'", &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_TRUE(fs::exists(Path("My Copy.zin")));
    // Status 2, as for other steps that cannot be read. The missing report shows that the steps
    // are read through before the first one runs.
    out = Edit("--answer '202 3=\"Sonata ok' --report '" + Path("r.txt") + "'", &status);
    EXPECT_EQ(status, 2) << out;
    EXPECT_NE(out.find("zintool edit: step 1: a quote is not closed"), std::string::npos) << out;
    EXPECT_FALSE(fs::exists(Path("r.txt")));
}

TEST_F(ScriptEditTool, ARefusedDialogCancelsWithoutEndingTheSteps)
{
    int status = -1;
    // The dialog turns down these values on OK. That counts as a cancelled dialog, not as a failed
    // step, so the tool goes on to the report and ends with 0.
    const std::string out =
        Edit("--cursor 0:0:0 --answer 247 6=6 7=8 8=4 ok --command 34005 --report '" +
                 Path("refused.txt") + "'",
             &status);
    ASSERT_EQ(status, 0) << out;
    const std::string refused = Read("refused.txt");
    // The focus names the control the dialog stopped at, here 8, which the answer had set to 4.
    EXPECT_TRUE(ReportHasLine(refused, "answer 247 refused focus=8")) << refused;
    EXPECT_TRUE(ReportHasLine(refused, "beeps 1")) << refused;
    // No action to undo: the refused meter did not touch the score, and the dump of the saved file
    // agrees.
    EXPECT_TRUE(ReportHasLine(refused, "undo &Undo \\tCtrl+Z")) << refused;
    const std::string dump = RunTool("dump '" + Path("out.zin") + "'", &status);
    EXPECT_NE(dump.find("bar 0 meter=4/4"), std::string::npos) << dump;
}

TEST_F(ScriptEditTool, APaletteCommandWithoutAMenuEntryRunsThroughTheDocument)
{
    // The group palette's dotted tie (4006) is in no menu: the document routes it.
    int status = -1;
    // Two notes of the same pitch in a row give the tie its two ends, and the selection spans the
    // whole bar to take in both.
    const std::string out = Edit("--fill 0 1: n60 n60 --select 0:1:0-1920 --command 4006 "
                                 "--report '" +
                                     Path("tie.txt") + "'",
                                 &status);
    ASSERT_EQ(status, 0) << out;
    const std::string tie = Read("tie.txt");
    EXPECT_TRUE(ReportHasLine(tie, "undo &Undo Add Dotted Tie\\tCtrl+Z")) << tie;
    const std::string dump = RunTool("dump '" + Path("out.zin") + "'", &status);
    ASSERT_EQ(status, 0) << dump;
    // The fixture's own note has pitch 67, so the first head with 60 is the first note of the
    // fill.
    const std::size_t first = dump.find("head 0 pitch=60");
    ASSERT_NE(first, std::string::npos) << dump;
    const std::size_t end = dump.find('\n', first);
    // Looks at this head's line alone, since other heads may well have no ties. The test asks for
    // some tie, not for a certain value.
    EXPECT_EQ(dump.substr(first, end - first).find("ties=0x00"), std::string::npos) << dump;
}

// The Quantize dialog's spin buttons set the strength, swing, window and offset within each
// number's range: the quarter G (played 400 ticks) quantized on the sixteenth grid.
TEST_F(ScriptEditTool, QuantizeSpinButtonsSetTheirNumbers)
{
    struct Case
    {
        const char* spins;
        const char* head; // what the dump shows of the quantized head
    };
    // The sixteenth grid has a line each 120 ticks, so the note's end at 400 is drawn towards 360.
    // Strength 100 moves it the full 40 and the duration comes out one tick less, 359; strength 90
    // moves it 36, to 364, which gives 363. Without a window the end stays at 400, giving 399. The
    // offset of 30 moves the start and leaves the duration at 363.
    const Case kCases[] = {
        {"", "dur=363 type=0 start=0"}, // strength 90
        {"scroll:15=100", "dur=359 type=0 start=0"},
        {"scroll:18=30", "dur=363 type=0 start=30"},
        {"scroll:17=0 scroll:15=100", "dur=399 type=0 start=0"}, // no window: the end stays
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.spins);
        int status = -1;
        const std::string out = Edit(std::string("--select 0-0:0-0:0-480 --answer 209 ") + c.spins +
                                         " ok --command 35002",
                                     &status);
        // Must be fatal: out.zin stays from one case to the next, and after a failed run the dump
        // would show the case before.
        ASSERT_EQ(status, 0) << out;
        const std::string dump = RunTool("dump '" + Path("out.zin") + "'", nullptr);
        EXPECT_NE(dump.find(c.head), std::string::npos) << dump;
    }
    // A spin goes no further than its number: swing from 50.
    int status = -1;
    // 49 is one below the lowest swing. Unlike values the dialog refuses on OK, a spin that cannot
    // reach its number ends the tool with an error.
    const std::string out =
        Edit("--select 0-0:0-0:0-480 --answer 209 scroll:16=49 ok --command 35002", &status);
    EXPECT_NE(status, 0) << out;
    EXPECT_NE(out.find("from 50 to 100"), std::string::npos) << out;
}
