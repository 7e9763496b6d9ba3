// Playback and recording in the editor as a user meets them, run as a separate process on a test
// script (ZIN_SCRIPT): a score closed or the program quit while it plays, the play marker
// following the play and the play stopping after the last bar, and MIDI input (the script's
// midi-in lines, as an input port delivers them) recorded with a count-off and with punch-in and
// punch-out, and entered note by note through the step-input window.
#include "EditorScriptFixture.h"
#include "ToolRun.h"

#include "model/Track.h"
#include "notation/Note.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace {

class PlaybackScript : public EditorScriptFixture
{
protected:
    // A score of one track, `bars` bars of 4/4 at the tempo, with a quarter note of each key
    // given (bar, key) at the start of its bar; saved as name.
    std::string WritePlayScore(const std::string& name, int bars, int tempo,
                               const std::vector<std::pair<int, int>>& notes = {})
    {
        auto doc = MakeDocument({.tracks = 1, .bars = bars});
        CScore& score = doc->GetScore();
        for (int b = 0; b < bars; ++b)
            score.GetBar(int16_t(b))->Rec().tempo = int16_t(tempo);
        for (const auto& [bar, key] : notes) {
            CBarItem* item = score.GetTrkBar(0, int16_t(bar))->InsertNewItem(CNote::kKind, 0);
            EXPECT_NE(item, nullptr);
            CRawNote& note = item->As<CRawNote>();
            note.Rec().headCount = 1;
            THeadRec head = note.GetHead(0);
            head.pitch = uint8_t(key);
            head.velocity = 100;
            head.duration = 480;
            note.SetHead(0, head);
            note.SetValueCode(kValueQuarter);
        }
        EXPECT_TRUE(doc->OnSaveDocument(Path(name).c_str()));
        return Path(name);
    }

    // The numbers of a report's line that starts with the word, read with the pattern.
    static bool ReadFact(const std::string& report, const char* pattern, int* a, int* b = nullptr,
                         int* c = nullptr)
    {
        const std::string word = std::string(pattern).substr(0, std::string(pattern).find(' '));
        std::istringstream lines(report);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind(word + " ", 0) == 0) {
                int dummy = 0;
                return std::sscanf(line.c_str(), pattern, a, b ? b : &dummy, c ? c : &dummy) >= 1;
            }
        return false;
    }

    // The bars (from 0) whose track-bars hold a head of each key, from zintool dump of the file.
    static std::map<int, std::set<int>> KeysByBar(const std::string& file)
    {
        int status = -1;
        const std::string dump = RunTool("dump \"" + file + "\"", &status);
        EXPECT_EQ(status, 0) << dump;
        std::map<int, std::set<int>> bars;
        std::istringstream lines(dump);
        int bar = -1;
        for (std::string line; std::getline(lines, line);) {
            int number = 0;
            if (std::sscanf(line.c_str(), "bar %d ", &number) == 1)
                bar = number;
            const size_t at = line.find(" pitch=");
            if (at != std::string::npos && line.find("head ") != std::string::npos)
                bars[std::atoi(line.c_str() + at + 7)].insert(bar);
        }
        return bars;
    }

    // What a run must not leave behind: a crash (the exit status), or a sanitizer's report.
    void ExpectCleanExit(int status) const
    {
        EXPECT_EQ(status, 0) << m_errors;
        EXPECT_EQ(m_errors.find("Sanitizer"), std::string::npos) << m_errors;
        EXPECT_EQ(m_errors.find("runtime error"), std::string::npos) << m_errors;
    }
};

} // namespace

// The score goes while its playback thread is reading it: closed, or with the program.
TEST_F(PlaybackScript, AScoreClosedOrQuitWhilePlayingStopsFirst)
{
    const std::string score = WritePlayScore("Long.zin", 8, 120, {{0, 60}, {1, 62}, {2, 64}});
    struct Case
    {
        const char* what;
        std::string script;
    };
    const Case kCases[] = {
        {"closed",
         "command 2504\nwait 500\ncommand 57602\nreport " + Path("closed.txt") + "\nquit\n"},
        {"quit", "command 2504\nwait 500\nquit\n"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        ExpectCleanExit(Run(c.script, "\"" + score + "\""));
    }
    const std::string closed = Read("closed.txt");
    EXPECT_EQ(closed.find("document "), std::string::npos) << closed;
    EXPECT_TRUE(ReportHasLine(closed, "transport 0 bar=0 tick=0")) << closed;
}

// The play marker moves on with the play, and the play stops by itself after the last bar: a
// four-bar score at 240 beats per minute lasts four seconds. A script's wait moves the engine's
// clock, so the marker stands on the beat the time waited reaches: 400 ms is beat 1 (from 0) of
// the first bar, 1900 ms beat 3 of the second.
TEST_F(PlaybackScript, TheMarkerFollowsThePlayAndThePlayStopsAfterTheLastBar)
{
    const std::string score = WritePlayScore("Short.zin", 4, 240, {{0, 60}, {3, 67}});
    ASSERT_EQ(Run("command 2504\nwait 400\nreport " + Path("first.txt") + "\nwait 1500\nreport " +
                      Path("later.txt") + "\nwait 5000\nreport " + Path("after.txt") + "\nquit\n",
                  "\"" + score + "\""),
              0)
        << m_errors;
    int state = -1, bar = -1, beat = -1, drawn = -1;
    const std::string first = Read("first.txt");
    ASSERT_TRUE(ReadFact(first, "transport %d", &state)) << first;
    EXPECT_EQ(state, 1) << first;
    EXPECT_TRUE(ReportHasLine(first, "marker bar=0 beat=1 drawn=1")) << first;

    const std::string later = Read("later.txt");
    ASSERT_TRUE(ReadFact(later, "transport %d", &state)) << later;
    EXPECT_EQ(state, 1) << later;
    EXPECT_TRUE(ReportHasLine(later, "marker bar=1 beat=3 drawn=1")) << later;

    const std::string after = Read("after.txt");
    EXPECT_TRUE(ReportHasLine(after, "transport 0 bar=0 tick=0")) << after;
    ASSERT_TRUE(ReadFact(after, "marker bar=%d beat=%d drawn=%d", &bar, &beat, &drawn)) << after;
    EXPECT_EQ(drawn, 0) << after;
}

// A take from MIDI input: one bar of count-off (the click in record is on), then what is played
// goes into the bars where it was played, while the recording goes on past the score's end.
// At 120 beats per minute a bar lasts two seconds; each note is played in the middle of its bar.
TEST_F(PlaybackScript, RecordingTakesTheMidiInputIntoItsBarsAfterTheCountOff)
{
    const std::string score = WritePlayScore("Take.zin", 2, 120);
    const std::string take = Path("take.zin");
    ExpectCleanExit(Run("command 2500\n"
                        "wait 3000\nmidi-in 90 3C 64\nwait 300\nmidi-in 80 3C 40\n"
                        "wait 1700\nmidi-in 90 40 64\nwait 300\nmidi-in 80 40 40\n"
                        "wait 2200\nreport " +
                            Path("recording.txt") +
                            "\ncommand 2501\n"
                            "saveas " +
                            take + "\nreport " + Path("stopped.txt") + "\nquit\n",
                        "\"" + score + "\""));
    // Past the end the recording adds bars as it goes.
    const std::string recording = Read("recording.txt");
    int state = -1, bars = -1;
    ASSERT_TRUE(ReadFact(recording, "transport %d", &state)) << recording;
    EXPECT_EQ(state, 2) << recording;
    const size_t at = recording.find(" bars=");
    ASSERT_NE(at, std::string::npos) << recording;
    bars = std::atoi(recording.c_str() + at + 6);
    EXPECT_GE(bars, 3) << recording;

    EXPECT_TRUE(ReportHasLine(Read("stopped.txt"), "transport 0 bar=0 tick=0"));
    const auto keys = KeysByBar(take);
    EXPECT_EQ(keys.count(60) ? keys.at(60) : std::set<int>{}, std::set<int>{0});
    EXPECT_EQ(keys.count(64) ? keys.at(64) : std::set<int>{}, std::set<int>{1});
}

// A take that goes on past the score's end over beamed notes: the bars added as the play leaves
// the last bar move every track-bar, and the take then erases the beamed notes it records over
// (the beam finds its notes through the current track-bar). A bar lasts one second at 240 beats
// per minute, after one bar of count-off; the note is played in the middle of the score's bar.
TEST_F(PlaybackScript, RecordingPastTheEndReplacesTheBeamedNotesOfTheLastBar)
{
    const std::string score = WritePlayScore("Beamed.zin", 1, 240);
    const std::string take = Path("beamed-take.zin");
    const std::string undone = Path("beamed-undone.zin");
    ExpectCleanExit(Run("fill 0 0: n60/4 n62/4 n64/4 n65/4 n67/4 n69/4 n71/4 n72/4\n"
                        "select 0-0:0-0:0-1920\ncommand 35200\ncursor 0:0:0\ncommand 2500\n"
                        "wait 1400\nmidi-in 90 4C 64\nwait 200\nmidi-in 80 4C 40\n"
                        "wait 1600\nreport " +
                            Path("recording.txt") + "\ncommand 2501\nsaveas " + take +
                            "\ncommand 57643\nsaveas " + undone + "\nquit\n",
                        "\"" + score + "\""));
    const std::string recording = Read("recording.txt");
    const size_t at = recording.find(" bars=");
    ASSERT_NE(at, std::string::npos) << recording;
    EXPECT_GE(std::atoi(recording.c_str() + at + 6), 2) << recording;

    // The take holds what was played where it was played, and nothing of the beamed run.
    std::map<int, std::set<int>> keys = KeysByBar(take);
    EXPECT_EQ(keys.count(76) ? keys.at(76) : std::set<int>{}, std::set<int>{0});
    for (int key : {60, 62, 64, 65, 67, 69, 71, 72})
        EXPECT_EQ(keys.count(key), 0u) << key;
    // Undo takes the whole take back: one bar again, with its beamed run.
    keys = KeysByBar(undone);
    for (int key : {60, 62, 64, 65, 67, 69, 71, 72})
        EXPECT_EQ(keys.count(key) ? keys.at(key) : std::set<int>{}, std::set<int>{0}) << key;
    EXPECT_EQ(keys.count(76), 0u);
    int status = -1;
    const std::string dump = RunTool("dump \"" + undone + "\"", &status);
    EXPECT_NE(dump.find("bars=1\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("item kind=16 "), std::string::npos) << dump;
}

// Punch-in at bar 2 and punch-out at bar 3 (counted from 1), one bar of pre-roll: only what is
// played inside the punch range is kept, and the notes outside it stay as they were.
TEST_F(PlaybackScript, RecordingKeepsOnlyWhatIsPlayedBetweenPunchInAndPunchOut)
{
    const std::string score = WritePlayScore("Punch.zin", 4, 120, {{0, 72}, {2, 74}});
    const std::string take = Path("punched.zin");
    ExpectCleanExit(Run("cursor 0:2:0\ncommand 2530\ncommand 2540\ncursor 0:1:0\ncommand 2500\n"
                        "wait 1000\nmidi-in 90 3C 64\nwait 300\nmidi-in 80 3C 40\n"
                        "wait 1700\nmidi-in 90 3E 64\nwait 300\nmidi-in 80 3E 40\n"
                        "wait 1700\nmidi-in 90 40 64\nwait 300\nmidi-in 80 40 40\n"
                        "wait 300\ncommand 2501\nsaveas " +
                            take + "\nquit\n",
                        "\"" + score + "\""));
    const auto keys = KeysByBar(take);
    EXPECT_EQ(keys.count(60), 0u);
    EXPECT_EQ(keys.count(62) ? keys.at(62) : std::set<int>{}, std::set<int>{1});
    EXPECT_EQ(keys.count(64), 0u);
    EXPECT_EQ(keys.count(72) ? keys.at(72) : std::set<int>{}, std::set<int>{0});
    EXPECT_EQ(keys.count(74) ? keys.at(74) : std::set<int>{}, std::set<int>{2});
}

// Step entry from MIDI input: each chord played (its keys all released) is entered at the cursor
// with the step window's note value, a quarter to begin with.
TEST_F(PlaybackScript, StepEntryEntersTheChordsPlayed)
{
    const std::string score = WritePlayScore("Steps.zin", 2, 120);
    const std::string entered = Path("entered.zin");
    ExpectCleanExit(Run("command 37005\n"
                        "midi-in 90 3C 64\nmidi-in 80 3C 40\nwait 200\n"
                        "midi-in 90 40 64 90 43 64\nmidi-in 80 40 40 80 43 40\nwait 200\n"
                        "report " +
                            Path("entered.txt") + "\nsaveas " + entered + "\nquit\n",
                        "\"" + score + "\""));
    const std::string report = Read("entered.txt");
    EXPECT_TRUE(ReportHasLine(report, "cursor track=0 bar=0 time=960")) << report;
    const auto keys = KeysByBar(entered);
    for (int key : {60, 64, 67})
        EXPECT_EQ(keys.count(key) ? keys.at(key) : std::set<int>{}, std::set<int>{0}) << key;
}
