#pragma once
// One run of `zintool soak`: random editing steps (CSoakSteps) on a score opened as the editor
// opens it, each run as test-script lines through the script runner on a document without
// windows (CEditCommandTarget, the target of `zintool edit`), with the score checker after every
// line. The steps go in chunks of at most `chunk` steps (and fewer undoable tasks than the undo
// list keeps): after each chunk the score is saved, every task of the chunk is undone (the saved
// bytes must equal those before the chunk) and redone (they must equal those after it); the
// saved file is then opened as a score of its own, which must break no rule and save to the same
// bytes. The selection is cleared (a caret line) before each save, as it is not part of the
// edit.
//
// A step the program refuses (a disabled command, a beep) is left out of what is replayed, with
// the lines before it kept; an answer its command did not take is dropped. The first broken rule,
// or the first undo or redo that does not give the bytes back, ends the run with the seed and the
// steps that lead to it as a `zintool edit` command line; when asked, the steps are first cut down
// to fewer that still fail the same way. Each trial of the cutting, and the last play that prints
// the lines, runs in a process of its own (`zintool soak IN --replay STEPS`): it starts from the
// file with an empty clipboard and every remembered setting as at start, as the printed command
// line does, so that nothing a longer run left behind makes a cut-down list fail.
#include "tools/zintool/EditCommandTarget.h"
#include "tools/zintool/SoakSteps.h"

#include <cstdint>
#include <string>
#include <vector>

class CSoakRun
{
public:
    struct TOptions
    {
        std::string input; // the score (or a file of another program) the steps start from
        uint32_t seed = 1;
        int steps = 100;
        int chunk = 12;      // steps between undo and redo checks
        bool shrink = false; // cut a failing run's steps down before printing them
        bool verbose = false;
        std::string folder; // where the saved copies go
        // A file of steps to play once, in place of the seed's (how the cutting runs its
        // trials); the result goes to the file's name with ".out" added.
        std::string replay;
    };

    explicit CSoakRun(const TOptions& options);

    // Runs the steps; 0 when every check held, 1 at the first failure (printed), 2 when the
    // input cannot be opened.
    int Run();

private:
    // A step as it was run, and the chunk it belongs to.
    struct TPlayed
    {
        TSoakStep step;
        int chunk = 0;
    };
    enum class EFailure
    {
        kNone,
        kBrokenRule, // the checker found a broken rule after a line
        kUndo,       // undoing a chunk did not give the bytes before it back
        kRedo,       // redoing it did not give the bytes after it
        kRefused,    // an undo or redo, or the save, could not be run
        kReopen,     // the saved score, opened again, broke a rule or saved other bytes
    };
    struct TFailure
    {
        EFailure kind = EFailure::kNone;
        std::string rule; // the broken rule's name
        std::string text; // what is printed
        bool operator==(const TFailure& other) const
        {
            return kind == other.kind && rule == other.rule;
        }
    };
    enum class EOutcome
    {
        kDone,
        kRefused,
        kFailed,
        kBrokenRule,
    };
    struct TLinesResult
    {
        EOutcome outcome = EOutcome::kDone;
        std::string error;
        std::size_t linesRun = 0; // lines carried out before the one that failed
    };

    // Opens the input afresh with the tool state as at start; false when it cannot be opened.
    bool Start();
    // Plays the fixed steps, or (fixed null) the generator's; the steps run go to played. The
    // failure, if any, ends the play.
    TFailure Play(const std::vector<TPlayed>* fixed, std::vector<TPlayed>& played);
    // Runs script lines with the checker after each.
    TLinesResult RunLines(const std::vector<std::vector<std::string>>& lines);
    // Clears the selection with a caret line and saves; the file's bytes, or false.
    bool Snapshot(std::string& bytes, std::vector<std::vector<std::string>>& lines);
    // Undoes and redoes the tasks since the chunk began, comparing the saved bytes.
    TFailure CheckUndo(std::vector<std::vector<std::string>>& lines);
    // Opens the saved bytes as the editor opens a file: the score must break no rule and save
    // to the same bytes again.
    TFailure CheckReopen(const std::string& saved);
    // Starts a chunk where the score now stands (saved as the bytes, when given).
    bool BeginChunk(std::vector<std::vector<std::string>>& lines,
                    const std::string* bytes = nullptr);
    // The undoable tasks since the chunk began; -1 when the undo list lost the chunk's start.
    int TasksSinceChunkStart() const;
    // The steps cut down to fewer that still fail the same way.
    std::vector<TPlayed> Shrink(std::vector<TPlayed> steps, const TFailure& failure);
    // Plays the steps in a fresh process of this program; the failure it met and the command
    // line that replays it, false when the process could not be run.
    bool Replay(const std::vector<TPlayed>& steps, TFailure& failure, std::string& commandLine);
    // The replay mode: plays the steps of the options' file and writes the outcome beside it.
    int RunReplay();
    // The steps (with the lines the checks add) as a `zintool edit` command line.
    std::string EditCommandLine(const std::vector<std::vector<std::string>>& lines) const;

    TOptions m_options;
    CSoakSteps m_generator;
    CEditCommandTarget m_target;
    std::string m_savePath;
    // The chunk being played: the bytes before it, and the undo list's task that stood last
    // (null: none) with its index then.
    std::string m_chunkBytes;
    const void* m_chunkTask = nullptr;
    int m_chunkIndex = 0;
    bool m_chunkLost = false; // the undo list was cut back or cleared during the chunk
    // Every line run since the input was opened, the checks' lines included, for the replay.
    std::vector<std::vector<std::string>> m_replay;
    int m_refusedSteps = 0;
    int m_checks = 0;
};
