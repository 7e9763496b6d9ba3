/*
 * Plays random or listed editing steps on one open score and checks, chunk by chunk, that undo and
 * redo give the saved file back byte for byte. Run opens the score through Start, Play feeds each
 * step's lines to a script runner, and CheckUndo compares snapshots taken at a chunk's edges.
 * m_replay gathers the lines that were carried out, snapshots included, to be printed as one
 * `zintool edit` command. After a failure Shrink may look for a shorter list: Replay hands each
 * candidate to a child process through a file, and RunReplay in that child writes the outcome to a
 * second file.
 */
#include "tools/zintool/SoakRun.h"

#include "editing/CommandIds.h"
#include "editing/Preferences.h"
#include "editing/ToolState.h"
#include "model/ScoreCheck.h"
#include "model/ZinDoc.h"
#include "platform/MessageBox.h"
#include "platform/ui/DialogAnswers.h"
#include "platform/ui/MouseState.h"
#include "shell/ScriptRunner.h"

#include <QCoreApplication>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Handed to posix_spawn, so a replaying child sees the same environment, with whatever setenv has
// put into it.
extern char** environ;

namespace {

// The undoable tasks a chunk may hold: the undo list keeps 32.
constexpr int kMostChunkTasks = 24;
// The most replays a shrinking tries.
constexpr int kMostShrinkReplays = 60;
// The name the replayed saves get.
constexpr const char* kReplaySave = "soak-check.zin";

// Reads a whole file; false when it cannot be opened, measured or read in full. An empty file
// succeeds with empty bytes.
bool ReadFile(const std::string& path, std::string& bytes)
{
    // Opened at its end, so that tellg gives the size before the jump back to the start.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return false;
    const std::streamoff size = in.tellg();
    if (size < 0 || !in.seekg(0))
        return false;
    bytes.resize(std::size_t(size));
    // The peek must find the end of the file: a file that grew after it was measured is refused,
    // not compared by its first part.
    return bool(in.read(bytes.data(), size)) && in.peek() == std::ifstream::traits_type::eof();
}

// The word as a shell reads it back.
std::string Quoted(const std::string& word)
{
    // An empty word must fall through to the quotes: it becomes '' and stays an argument, where a
    // bare one would vanish from the command line.
    if (!word.empty() &&
        word.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
                               "-_.,:/=+@%") == std::string::npos)
        return word;
    std::string quoted = "'";
    // Nothing can be escaped inside single quotes, so a quote closes them, adds an escaped quote
    // and opens them again: it's becomes 'it'\''s'.
    for (char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Where two saved files first differ.
std::string Difference(const std::string& expected, const std::string& got)
{
    // Counted from 0. When one file is the beginning of the other, the place is the shorter one's
    // length: "abcd" expected and "ab" got differ at byte 2.
    std::size_t at = 0;
    while (at < expected.size() && at < got.size() && expected[at] == got[at])
        ++at;
    return "the saved file has " + std::to_string(got.size()) + " bytes where " +
           std::to_string(expected.size()) + " were expected; they first differ at byte " +
           std::to_string(at);
}

// A text on one line of a file.
std::string OneLine(std::string text)
{
    // The replay's result file holds one field a line, so a line break inside a rule or a text
    // would shift the fields read after it.
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

// The rule named in a finding line "bar B track T voice V: RULE: details".
std::string RuleOf(const TScoreFinding* finding)
{
    return finding ? finding->rule : std::string();
}

} // namespace

CSoakRun::CSoakRun(const TOptions& options) : m_options(options), m_generator(options.seed)
{
    // The folder is the run's own, named by process number, so a replaying child does not write
    // over its parent's saves.
    m_savePath = m_options.folder + "/" + kReplaySave;
}

bool CSoakRun::Start()
{
    // Success is read from the document itself: having none, or still the one from before the
    // call, counts as a failed open.
    const CZinDoc* before = m_target.GetDocument();
    std::string why;
    m_target.Open(m_options.input, why);
    if (!m_target.GetDocument() || m_target.GetDocument() == before)
        return false;
    ResetToolState();
    // A note entered or dragged is not sounded: sounding it waits for its note-off, a fifteenth
    // of a second a note, and leaves the score as it is.
    gPreferences.playWhileEditing = 0;
    // Answers queued for dialogs, the replay lines and the counters all start afresh, so nothing
    // from before the open reaches the run.
    ClearDialogAnswers();
    m_replay.clear();
    m_refusedSteps = 0;
    m_checks = 0;
    return true;
}

// Runs the lines as one script with the score checked after each step. The result tells how it
// ended and how many lines were carried out, which the callers use to decide what goes into the
// replay.
CSoakRun::TLinesResult CSoakRun::RunLines(const std::vector<std::vector<std::string>>& lines)
{
    TLinesResult result;
    CScriptRunner runner(m_target);
    runner.SetCheckSteps(true);
    for (const std::vector<std::string>& line : lines)
        if (!runner.AddLine(line)) {
            // All lines are added before the first is run, so one the runner does not accept ends
            // the call with the score untouched.
            result.outcome = EOutcome::kFailed;
            result.error = runner.GetError();
            return result;
        }
    while (runner.Step()) {
        // Events the step posted are handled before the next step, and any delay it asks for is
        // spent pumping the mouse state.
        QCoreApplication::processEvents();
        if (runner.GetDelayMs() > 0)
            CMouseState::PumpFor(runner.GetDelayMs());
    }
    QCoreApplication::processEvents();
    result.linesRun = lines.size();
    if (!runner.HasFailed())
        return result;
    result.error = runner.GetError();
    // A broken rule is asked about first: it is a finding that ends the run, while Play only
    // counts a refused or failed step and goes on.
    result.outcome = runner.BrokeRule()    ? EOutcome::kBrokenRule
                     : runner.WasRefused() ? EOutcome::kRefused
                                           : EOutcome::kFailed;
    // "step N: ...": the lines before N were carried out.
    unsigned number = 0;
    // Of five lines, an error starting "step 3:" leaves 2 as run. An error with no such number
    // keeps the full count set above, and the minimum keeps the count within the list.
    if (std::sscanf(result.error.c_str(), "step %u:", &number) == 1 && number >= 1)
        result.linesRun = std::min<std::size_t>(number - 1, lines.size());
    return result;
}

// Saves the score and reads the file back. The cursor is put at the same place before every save,
// so that snapshots are compared under like conditions. The lines that ran are added to the
// caller's list, because the replay has to go through the same cursor moves and saves.
bool CSoakRun::Snapshot(std::string& bytes, std::vector<std::vector<std::string>>& lines)
{
    const std::vector<std::vector<std::string>> save = {
        {"cursor", "0:0:0"}, {"redraw"}, {"saveas", m_savePath}};
    const TLinesResult result = RunLines(save);
    lines.insert(lines.end(), save.begin(), save.begin() + long(result.linesRun));
    return result.outcome == EOutcome::kDone && ReadFile(m_savePath, bytes);
}

// Marks where a chunk begins: its bytes, the task on top of the undo list and the undo index. A
// caller that has just saved passes the bytes in and spares a second save; otherwise a snapshot is
// taken, and false means it failed.
bool CSoakRun::BeginChunk(std::vector<std::vector<std::string>>& lines, const std::string* bytes)
{
    if (bytes)
        m_chunkBytes = *bytes;
    else if (!Snapshot(m_chunkBytes, lines))
        return false;
    const CZinDoc* document = m_target.GetDocument();
    m_chunkTask = document->GetUndoTask();
    m_chunkIndex = document->GetUndoIndex();
    m_chunkLost = false;
    return true;
}

// Counts the tasks to undo to get back to the chunk's start, or gives -1 when that start can no
// longer be found in the undo list.
int CSoakRun::TasksSinceChunkStart() const
{
    const CZinDoc* document = m_target.GetDocument();
    const int index = document->GetUndoIndex();
    // With no task at the start, everything below the index belongs to the chunk.
    if (!m_chunkTask)
        return index >= m_chunkIndex ? index : -1;
    // The starting task is looked for by address, from the newest entry down. With the index at 8
    // and that task at entry 4, entries 5, 6 and 7 are newer: 8 - 1 - 4 = 3 tasks.
    for (int n = index - 1; n >= 0; --n)
        if (static_cast<const void*>(document->GetUndoEntry(n)) == m_chunkTask)
            return index - 1 - n;
    return -1;
}

// Saves, undoes the chunk's tasks, saves, redoes them and saves again; the second save must equal
// the chunk's start and the third the first. A chunk without tasks is compared as well, which
// finds a change that left nothing to undo. When all holds, the score is back in its state after
// the steps and a new chunk begins there.
CSoakRun::TFailure CSoakRun::CheckUndo(std::vector<std::vector<std::string>>& lines)
{
    TFailure failure;
    const int tasks = TasksSinceChunkStart();
    if (m_chunkLost || tasks < 0) {
        if (m_options.verbose)
            std::fprintf(stderr, "zintool soak: the undo list lost a chunk's start: not checked\n");
        // Without a known start there is nothing to compare with, so a new chunk is begun from the
        // score as it is now and the run goes on.
        if (!BeginChunk(lines))
            failure = {EFailure::kRefused, "", "the score could not be saved"};
        return failure;
    }
    // Sends the command once for each task, one script a time, so a failure names the exact undo
    // or redo. A command that breaks a rule is kept in the lines, since the replay needs it to
    // fail; a refused one is left out.
    auto repeat = [&](int command, const char* what) {
        for (int n = 0; n < tasks; ++n) {
            const std::vector<std::vector<std::string>> line = {
                {"command", std::to_string(command)}};
            const TLinesResult result = RunLines(line);
            if (result.outcome == EOutcome::kDone) {
                lines.push_back(line.front());
                continue;
            }
            if (result.outcome == EOutcome::kBrokenRule) {
                lines.push_back(line.front());
                const CScoreCheck check(m_target.GetDocument()->GetScore(),
                                        CScoreCheck::EScope::kBrokenOnly);
                return TFailure{EFailure::kBrokenRule, RuleOf(check.GetFirstBroken()),
                                std::string("after ") + what + ": " + result.error};
            }
            return TFailure{EFailure::kRefused, what,
                            std::string(what) + " " + std::to_string(n + 1) + " of " +
                                std::to_string(tasks) + " was refused: " + result.error};
        }
        return TFailure{};
    };
    std::string after;
    if (!Snapshot(after, lines))
        return {EFailure::kRefused, "", "the score could not be saved"};
    failure = repeat(kCmdUndo, "undo");
    if (failure.kind != EFailure::kNone)
        return failure;
    std::string undone;
    if (!Snapshot(undone, lines))
        return {EFailure::kRefused, "", "the score could not be saved"};
    if (undone != m_chunkBytes)
        return {EFailure::kUndo, "",
                "undoing " + std::to_string(tasks) +
                    " task(s) does not give the bytes before them back: " +
                    Difference(m_chunkBytes, undone)};
    failure = repeat(kCmdRedo, "redo");
    if (failure.kind != EFailure::kNone)
        return failure;
    std::string redone;
    if (!Snapshot(redone, lines))
        return {EFailure::kRefused, "", "the score could not be saved"};
    if (redone != after)
        return {
            EFailure::kRedo, "",
            "redoing " + std::to_string(tasks) +
                " task(s) does not give the bytes after them back: " + Difference(after, redone)};
    // Must follow the redone snapshot directly: the file at m_savePath then holds exactly these
    // bytes.
    failure = CheckReopen(redone);
    if (failure.kind != EFailure::kNone)
        return failure;
    ++m_checks;
    // The redone bytes serve as the next chunk's start, so no further save is made.
    BeginChunk(lines, &redone);
    return failure;
}

// Opens the saved file as a second document, checks its rules, saves it under another name and
// compares that with the bytes given.
CSoakRun::TFailure CSoakRun::CheckReopen(const std::string& saved)
{
    CZinDoc reopened;
    if (!reopened.OnOpenDocument(m_savePath.c_str()))
        return {EFailure::kReopen, "", "the saved score cannot be opened again"};
    reopened.Activate();
    TFailure failure;
    const CScoreCheck check(reopened.GetScore(), CScoreCheck::EScope::kBrokenOnly);
    const std::string again = m_savePath + ".again.zin";
    std::string bytes;
    if (const TScoreFinding* broken = check.GetFirstBroken())
        failure = {EFailure::kReopen, broken->rule,
                   "the saved score, opened again, breaks a rule: " + broken->Format()};
    else if (!reopened.OnSaveDocument(again.c_str()) || !ReadFile(again, bytes))
        failure = {EFailure::kRefused, "", "the saved score, opened again, could not be saved"};
    else if (bytes != saved)
        failure = {EFailure::kReopen, "",
                   "the saved score, opened again and saved, does not give its bytes back: " +
                       Difference(saved, bytes)};
    std::remove(again.c_str());
    // The second document was made the active one above; the steps that follow need the target's
    // document active again.
    m_target.GetDocument()->Activate();
    return failure;
}

// Plays the fixed list when there is one, else steps from the generator, and returns the first
// failure. The steps that left lines go to played with their chunk number, ready for Shrink.
CSoakRun::TFailure CSoakRun::Play(const std::vector<TPlayed>* fixed, std::vector<TPlayed>& played)
{
    if (!BeginChunk(m_replay))
        return {EFailure::kRefused, "", "the score could not be saved"};
    const std::size_t total = fixed ? fixed->size() : std::size_t(m_options.steps);
    int chunk = fixed && !fixed->empty() ? fixed->front().chunk : 0;
    int inChunk = 0;
    for (std::size_t n = 0; n < total; ++n) {
        CZinDoc& document = *m_target.GetDocument();
        // A fixed list brings its own chunk borders. Chunk numbers 0, 0, 1, 3 give checks before
        // the third and fourth steps and one at the end; numbers that were cut out do no harm.
        if (fixed && (*fixed)[n].chunk != chunk) {
            const TFailure failure = CheckUndo(m_replay);
            if (failure.kind != EFailure::kNone)
                return failure;
            chunk = (*fixed)[n].chunk;
            inChunk = 0;
        }
        TSoakStep step = fixed ? (*fixed)[n].step : m_generator.Next(document.GetScore());
        const int indexBefore = document.GetUndoIndex();
        const TLinesResult result = RunLines(step.lines);
        // The lines the program carried out stay (with the line that broke a rule); a refused
        // line is left out, and so is an answer that its command did not take.
        std::size_t kept = result.linesRun;
        // linesRun stops before the line that broke the rule, but that line did change the score.
        // With "step 3:" in a four-line step, 2 lines ran and 3 are kept.
        if (result.outcome == EOutcome::kBrokenRule)
            kept = std::min(step.lines.size(), kept + 1);
        step.lines.resize(std::min(kept, step.lines.size()));
        for (unsigned dialog : step.dialogs)
            if (TakeDialogAnswer(dialog)) {
                const std::string id = std::to_string(dialog);
                auto unused = std::find_if(step.lines.begin(), step.lines.end(), [&](auto& line) {
                    return line.size() > 1 && line[0] == "answer" && line[1] == id;
                });
                if (unused != step.lines.end())
                    step.lines.erase(unused);
            }
        step.dialogs.clear();
        if (!step.lines.empty()) {
            m_replay.insert(m_replay.end(), step.lines.begin(), step.lines.end());
            played.push_back(TPlayed{step, chunk});
        }
        if (result.outcome == EOutcome::kBrokenRule) {
            const CScoreCheck check(document.GetScore(), CScoreCheck::EScope::kBrokenOnly);
            return {EFailure::kBrokenRule, RuleOf(check.GetFirstBroken()),
                    "step " + std::to_string(n + 1) + ": " + result.error};
        }
        if (result.outcome != EOutcome::kDone) {
            ++m_refusedSteps;
            if (m_options.verbose)
                std::fprintf(stderr, "zintool soak: step %zu refused: %s\n", n + 1,
                             result.error.c_str());
            if (document.GetUndoIndex() != indexBefore && m_options.verbose)
                std::fprintf(stderr,
                             "zintool soak: step %zu was refused but changed the undo list\n",
                             n + 1);
        }
        // A step that lowered the index has undone something, perhaps from before the chunk, so
        // counting tasks from its start no longer tells what to undo.
        if (document.GetUndoIndex() < indexBefore)
            m_chunkLost = true;
        if (m_options.verbose) {
            std::string words;
            // Each line is shown as an option of `zintool edit`: the words "cursor" and "0:0:0"
            // become " --cursor 0:0:0".
            for (const auto& line : step.lines)
                for (const std::string& word : line)
                    words += (&word == &line.front() ? " --" : " ") + word;
            std::fprintf(stderr, "zintool soak: step %zu: undo list %d -> %d:%s\n", n + 1,
                         indexBefore, document.GetUndoIndex(), words.c_str());
        }
        ++inChunk;
        // The task limit ends a chunk early, because one step can add several tasks and the undo
        // list would drop the chunk's start.
        if (!fixed && (inChunk >= m_options.chunk || TasksSinceChunkStart() >= kMostChunkTasks)) {
            const TFailure failure = CheckUndo(m_replay);
            if (failure.kind != EFailure::kNone)
                return failure;
            ++chunk;
            inChunk = 0;
        }
    }
    // The last chunk may be shorter than the others and is checked too.
    if (inChunk > 0)
        return CheckUndo(m_replay);
    return TFailure{};
}

// Cuts the list by leaving out one part at a time and keeping the rest if it still gives the same
// failure. Ten steps are first tried without either half; if neither works, in parts of three (10
// / 4 rounded up), then finer. It ends when single steps cannot be left out or the replays are
// used up.
std::vector<CSoakRun::TPlayed> CSoakRun::Shrink(std::vector<TPlayed> steps, const TFailure& failure)
{
    int replays = 0;
    auto reproduces = [&](const std::vector<TPlayed>& candidate) {
        ++replays;
        TFailure got;
        std::string ignored;
        return Replay(candidate, got, ignored) && got == failure;
    };
    std::size_t parts = 2;
    while (steps.size() >= 2 && replays < kMostShrinkReplays) {
        const std::size_t size = (steps.size() + parts - 1) / parts;
        bool cut = false;
        for (std::size_t from = 0; from < steps.size() && replays < kMostShrinkReplays;
             from += size) {
            std::vector<TPlayed> candidate(steps.begin(), steps.begin() + long(from));
            candidate.insert(candidate.end(),
                             steps.begin() + long(std::min(from + size, steps.size())),
                             steps.end());
            if (!candidate.empty() && reproduces(candidate)) {
                // The shorter list becomes the new base and the search starts again from its
                // front, with parts about as large as before.
                steps = std::move(candidate);
                parts = std::max<std::size_t>(parts - 1, 2);
                cut = true;
                break;
            }
        }
        if (!cut) {
            if (parts >= steps.size())
                break;
            parts = std::min(parts * 2, steps.size());
        }
    }
    return steps;
}

// Plays the steps in a child process, so that each try starts from a new program and a crash ends
// only the child. False means that no result came back, not that the steps passed: a pass is true
// with a failure of kind kNone.
bool CSoakRun::Replay(const std::vector<TPlayed>& steps, TFailure& failure,
                      std::string& commandLine)
{
    // The steps, a "step CHUNK" line before each step's lines, the words of a line apart by tabs.
    const std::string stepsPath = m_options.folder + "/soak-replay.txt";
    const std::string resultPath = stepsPath + ".out";
    {
        std::ofstream out(stepsPath, std::ios::binary | std::ios::trunc);
        for (const TPlayed& played : steps) {
            out << "step " << played.chunk << "\n";
            for (const std::vector<std::string>& line : played.step.lines) {
                out << "line";
                for (const std::string& word : line)
                    out << '\t' << word;
                out << "\n";
            }
        }
        if (!out)
            return false;
    }
    // A result left by the try before would otherwise be read as this one's when the child ends
    // without writing.
    std::remove(resultPath.c_str());

    char program[4096];
    const ssize_t length = readlink("/proc/self/exe", program, sizeof(program) - 1);
    if (length <= 0)
        return false;
    // readlink does not end the text with a zero, which is why one byte of the buffer was held
    // back.
    program[length] = 0;
    std::vector<std::string> words = {program, "soak", m_options.input, "--replay", stepsPath};
    std::vector<char*> argv;
    // The pointers lead into the strings of words, which must stay unchanged until the child is
    // started.
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!m_options.verbose) {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    std::fflush(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;
    int status = 0;
    // A signal may interrupt the wait; only another error gives up. The child's status is not
    // used: the result file tells what happened.
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return false;

    std::ifstream in(resultPath, std::ios::binary);
    std::string kind;
    if (!in || !std::getline(in, kind))
        return false;
    // Read in the order RunReplay writes: kind as a number, rule, text, command line.
    failure = TFailure{};
    failure.kind = EFailure(std::atoi(kind.c_str()));
    std::getline(in, failure.rule);
    std::getline(in, failure.text);
    std::getline(in, commandLine);
    return true;
}

// The child's side of Replay. A failure found by the steps still ends with status 0, since it is
// reported in the ".out" file; 2 means there is no usable result.
int CSoakRun::RunReplay()
{
    std::ifstream in(m_options.replay, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "zintool soak: %s cannot be read\n", m_options.replay.c_str());
        return 2;
    }
    std::vector<TPlayed> steps;
    std::string text;
    while (std::getline(in, text)) {
        if (text.rfind("step ", 0) == 0) {
            steps.push_back(TPlayed{});
            steps.back().chunk = std::atoi(text.c_str() + 5);
            continue;
        }
        // Lines before the first "step" and lines of any other form are passed over.
        if (steps.empty() || text.rfind("line\t", 0) != 0)
            continue;
        std::vector<std::string> line;
        std::size_t from = 5;
        while (true) {
            // Splits at tabs from the sixth character on, after "line" and its tab. Two tabs in a
            // row give an empty word, so empty arguments survive the trip.
            const std::size_t tab = text.find('\t', from);
            line.push_back(text.substr(from, tab == std::string::npos ? tab : tab - from));
            if (tab == std::string::npos)
                break;
            from = tab + 1;
        }
        steps.back().step.lines.push_back(std::move(line));
    }
    if (!Start()) {
        std::fprintf(stderr, "zintool soak: %s cannot be opened\n", m_options.input.c_str());
        return 2;
    }
    std::vector<TPlayed> played;
    const TFailure failure = Play(&steps, played);
    std::ofstream out(m_options.replay + ".out", std::ios::binary | std::ios::trunc);
    out << int(failure.kind) << "\n"
        << OneLine(failure.rule) << "\n"
        << OneLine(failure.text) << "\n"
        << EditCommandLine(m_replay) << "\n";
    return out ? 0 : 2;
}

std::string CSoakRun::EditCommandLine(const std::vector<std::vector<std::string>>& lines) const
{
    std::string text = "zintool edit " + Quoted(m_options.input) + " soak-out.zin";
    for (const std::vector<std::string>& line : lines) {
        text += " --" + line.front();
        for (std::size_t n = 1; n < line.size(); ++n) {
            const bool save = line.front() == "saveas";
            // The snapshots were saved in the run's folder, which is removed at the end, so the
            // printed command saves under a bare file name instead.
            text += " " + Quoted(save ? std::string(kReplaySave) : line[n]);
        }
    }
    return text;
}

int CSoakRun::Run()
{
    if (!m_options.replay.empty())
        return RunReplay();
    if (!Start()) {
        std::fprintf(stderr, "zintool soak: %s cannot be opened\n", m_options.input.c_str());
        return 2;
    }
    std::vector<TPlayed> played;
    TFailure failure = Play(nullptr, played);
    if (failure.kind == EFailure::kNone) {
        std::printf("zintool soak: seed %u: %d steps (%d refused), %d undo and redo checks: no "
                    "broken rule, undo and redo gave the bytes back, every save opened again "
                    "as it was\n",
                    m_options.seed, m_options.steps, m_refusedSteps, m_checks);
        return 0;
    }
    std::printf("zintool soak: seed %u: %s\n", m_options.seed, failure.text.c_str());
    std::string commandLine = EditCommandLine(m_replay);
    if (m_options.shrink) {
        const std::size_t before = played.size();
        played = Shrink(played, failure);
        // Played once more, on its own, for its lines.
        TFailure last;
        std::string lines;
        // Shrink keeps no command line from its tries, so the final list is played again to get
        // one. If that gives no result, the first run's longer command line is printed.
        if (Replay(played, last, lines)) {
            std::printf("zintool soak: cut from %zu to %zu steps: %s\n", before, played.size(),
                        last == failure ? last.text.c_str()
                                        : "(it no longer fails the same way on its own)");
            commandLine = lines;
        } else {
            std::printf("zintool soak: the steps could not be replayed in a process of their "
                        "own\n");
        }
    }
    std::printf("zintool soak: to replay: %s\n", commandLine.c_str());
    return 1;
}
