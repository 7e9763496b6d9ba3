#pragma once
// The interpreter of test scripts: it reads the lines (CScriptParser), keeps the place in them and
// carries out one line at a time on its target (the editor, or a document without windows for
// `zintool edit`). The answer, file and message lines only queue answers for the next dialog,
// file dialog or message box; `report` writes the facts of CScriptReport; `wait` asks the driver
// to let that many milliseconds pass before the next line; `redraw` draws every page of the active
// score off screen, as the editor's windows draw them. The driver (the editor's main loop, or
// zintool's loop) calls Step, lets the program process its events, and calls Step again.
//
// What holds: the first line that cannot be carried out (unknown, malformed, or refused by the
// target, or a queued dialog answer that could not be given) ends the run, and GetError names its
// line; after a failure, or a `quit` that ended the program, Step runs nothing more. While a runner
// exists every modal dialog, and every message box that asks a question, needs a queued answer:
// one without is a failure of the line that opened it.
//
// In a test run (ZIN_TEST_MODE=1, or SetCheckSteps) the score checker (CScoreCheck) reads the
// active score after every line that was carried out; the first broken rule it reports ends the
// run as a failure of that line, naming the rule (BrokeRule tells such a failure apart).
//
// The lines that act on the score itself (cursor, select, swap-tracks, tool, and where a click
// SPOT lies) are carried out here on the target's active document (CScriptScoreSteps), so that
// the editor and `zintool edit` run them alike.
//
// A new line: its verb in ScriptLine.h, its words in CScriptParser::Parse, its action in Run
// (and the target, when it needs windows).
#include "shell/ScriptLine.h"

#include <string>
#include <vector>

class CZinDoc;
class IScriptTarget;

class CScriptRunner
{
public:
    explicit CScriptRunner(IScriptTarget& target);
    ~CScriptRunner();
    CScriptRunner(const CScriptRunner&) = delete;
    CScriptRunner& operator=(const CScriptRunner&) = delete;

    // Reads a script file; relative paths in it are taken from the script's folder. False (with
    // the error) when it cannot be read or a line is unknown or malformed.
    bool LoadFile(const std::string& path);
    // Adds one line given as words (a step of `zintool edit`); relative paths are taken from the
    // current folder. False (with the error) when the line is unknown or malformed.
    bool AddLine(const std::vector<std::string>& words);

    // Queues the answer, file and message lines at the top of the script, so that the dialogs of
    // start-up meet them.
    void QueueLeadingAnswers();
    // Carries out the next line; false when there is nothing more to run (the end, `quit`, or a
    // failure: see HasFailed).
    bool Step();
    // What the driver lets pass before the next line: a `wait` line's milliseconds, else 0.
    int GetDelayMs() const { return m_delayMs; }

    bool HasFailed() const { return !m_error.empty(); }
    // "FILE:LINE: what went wrong" ("step N: ..." for steps).
    const std::string& GetError() const { return m_error; }
    // The line that failed, as written, and whether the program refused it (a disabled command,
    // a refused track move) rather than the line being one that cannot be carried out.
    const std::string& GetFailedLine() const { return m_failedLine; }
    bool WasRefused() const { return m_refused; }
    bool HasQuit() const { return m_quit; }
    // The run ended because the checker found a broken rule after a line.
    bool BrokeRule() const { return m_brokeRule; }
    // Whether the checker runs after each line (at construction: in a test run).
    void SetCheckSteps(bool on) { m_checkSteps = on; }
    bool ChecksSteps() const { return m_checkSteps; }
    bool IsFinished() const { return m_next >= m_lines.size(); }

private:
    bool Fail(const TScriptLine& line, const std::string& why);
    std::string Where(int number) const;
    std::string ResolvePath(const std::string& path) const;
    // Carries out one line; false with why when it could not be.
    bool Run(const TScriptLine& line, std::string& why);
    // Ends the run when a queued dialog answer could not be given.
    bool CheckAnswers();
    // The active document (false with why when none is open).
    bool NeedDocument(CZinDoc*& document, std::string& why);
    // click SPOT[,SPOT][/KEYS]: the spots found on their page, then pressed by the target; a
    // press the program answers with its warning sound was refused.
    bool ClickSpots(const TScriptLine& line, std::string& why);
    // The checker on the active score after the line; false (the run failed) at a broken rule.
    bool CheckScore(const TScriptLine& line);

    IScriptTarget& m_target;
    std::vector<TScriptLine> m_lines;
    std::size_t m_next = 0;
    int m_current = 0;    // the number of the line being run, 0 before the first
    std::string m_source; // the script file, "" for steps
    std::string m_folder; // where relative paths start
    int m_delayMs = 0;
    bool m_quit = false;
    std::string m_error;
    std::string m_failedLine;
    bool m_refused = false;
    bool m_checkSteps = false;
    bool m_brokeRule = false;
    std::string m_answerFailure; // set by the dialogs, read after each line
};
