/*
 * Runs a test script one line at a time against a target. LoadFile or AddLine parses lines into
 * m_lines; QueueLeadingAnswers may then take the answers at the top, and each Step hands the next
 * line to Run, which picks the action by its verb. Failures meet in m_error, where the first one
 * stays and stops all later steps. Dialogs report theirs through a handler into m_answerFailure,
 * which CheckAnswers carries over, because they fail deep inside a command that cannot return the
 * reason. After a line succeeds, CheckScore may still fail it.
 */
#include "shell/ScriptRunner.h"

#include "editing/MeasureCommands.h"
#include "editing/TieCommands.h"
#include "editing/notes/NoteTaskCommands.h"
#include "model/Score.h"
#include "model/ScoreCheck.h"
#include "model/ZinDoc.h"
#include "platform/FileDialog.h"
#include "platform/KeyState.h"
#include "platform/MessageBox.h"
#include "platform/ui/DialogAnswers.h"
#include "platform/ui/UiDefs.h"
#include "sequencer/MidiEngine.h"
#include "shell/PagePainter.h"
#include "shell/ScriptParser.h"
#include "shell/ScriptReport.h"
#include "shell/ScriptPalette.h"
#include "shell/ScriptScoreSteps.h"
#include "shell/ScriptTextSteps.h"
#include "shell/ScriptTarget.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

// The document's editing commands (tasks on the selection or at the cursor).
bool IsPaletteEditingCommand(int id)
{
    // Run lets only these commands go to the document directly, so a new family of palette
    // commands has to be added here or a script sees it refused.
    return IsTieCommand(id) || IsNoteTaskCommand(id) || IsMeasureCommand(id);
}

} // namespace

CScriptRunner::CScriptRunner(IScriptTarget& target) : m_target(target)
{
    const char* testRun = std::getenv("ZIN_TEST_MODE");
    m_checkSteps = testRun && std::strcmp(testRun, "1") == 0;
    // A dialog that meets no answer names the line that opened it.
    SetDialogAnswerFailureHandler([this](const TDialogAnswer& answer, const std::string& why) {
        // Only the first failure is kept. An answer that was queued by a script names its own line
        // through its source; where there is none, the line being run is named. The text is only
        // stored here, since the dialog is still inside the command, and CheckAnswers reads it
        // afterwards.
        if (m_answerFailure.empty())
            m_answerFailure = (answer.source.empty() ? Where(m_current) : answer.source) + ": " +
                              DescribeDialogAnswerFailure(answer, why);
    });
    // Nothing could close a dialog shown while a script runs.
    RequireDialogAnswers(true);
    // Earlier results are dropped, so that a report lists the answers of this run alone.
    ClearDialogAnswerResults();
}

CScriptRunner::~CScriptRunner()
{
    // The handler holds this object's pointer and must not outlive it. Both settings belong to the
    // whole program, so a second runner alive at the same time would lose its own here.
    RequireDialogAnswers(false);
    SetDialogAnswerFailureHandler(nullptr);
}

bool CScriptRunner::LoadFile(const std::string& path)
{
    m_source = path;
    // Made absolute at once, so that a later change of the current folder does not move the
    // script's relative paths.
    m_folder = std::filesystem::absolute(path).parent_path().string();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        m_error = path + ": cannot read the script";
        return false;
    }
    std::string text;
    // Comment lines are counted though not stored, so an error names the line as an editor shows
    // it. The whole file is parsed before anything runs: a malformed last line stops the script
    // with no step carried out.
    for (int number = 1; std::getline(in, text); ++number) {
        std::vector<std::string> words;
        std::string why;
        TScriptLine line;
        line.number = number;
        if (!CScriptParser::Split(text, words, why))
            return Fail(line, why);
        if (CScriptParser::IsComment(words))
            continue;
        if (!CScriptParser::Parse(words, line, why))
            return Fail(line, why);
        m_lines.push_back(std::move(line));
    }
    return true;
}

bool CScriptRunner::AddLine(const std::vector<std::string>& words)
{
    TScriptLine line;
    // Steps are numbered from 1, while m_next counts from 0.
    line.number = int(m_lines.size()) + 1;
    std::string why;
    if (!CScriptParser::Parse(words, line, why))
        return Fail(line, why);
    m_lines.push_back(std::move(line));
    return true;
}

std::string CScriptRunner::Where(int number) const
{
    if (number == 0)
        return m_source.empty() ? std::string("before the steps") : m_source + " (start-up)";
    if (m_source.empty())
        return "step " + std::to_string(number);
    return m_source + ":" + std::to_string(number);
}

bool CScriptRunner::Fail(const TScriptLine& line, const std::string& why)
{
    // A later failure is often a consequence of the first, so it does not overwrite it. The result
    // is false in either case, which lets callers write "return Fail(...)".
    if (m_error.empty()) {
        m_error = Where(line.number) + ": " + why;
        m_failedLine = line.words;
        m_refused = IsScriptRefusal(why);
    }
    return false;
}

bool CScriptRunner::NeedDocument(CZinDoc*& document, std::string& why)
{
    document = m_target.GetActiveDocument();
    if (!document)
        why = "no score is open";
    return document != nullptr;
}

bool CScriptRunner::ClickSpots(const TScriptLine& line, std::string& why)
{
    CZinDoc* document = nullptr;
    if (!NeedDocument(document, why))
        return false;
    TScriptPress press;
    if (!CScriptScoreSteps::LocateSpot(*document, line.spots.front(), press.page, press.from, why))
        return false;
    // A single spot is a press that ends where it began; only a second spot turns it into a drag.
    press.to = press.from;
    if (line.spots.size() > 1) {
        int16_t page = 0;
        if (!CScriptScoreSteps::LocateSpot(*document, line.spots.back(), page, press.to, why))
            return false;
        // Pages count from 0 in the code and from 1 in the message.
        if (page != press.page) {
            why = "the spots lie on pages " + std::to_string(press.page + 1) + " and " +
                  std::to_string(page + 1) + ": a press stays on one page";
            return false;
        }
    }
    press.shift = line.shift;
    press.ctrl = line.ctrl;
    press.alt = line.alt;
    // A tool that will not do what the press asks says so with the warning sound.
    const int beeps = GetRecordedBeepCount();
    // The count is taken before the press and compared after it, because the target may report
    // success for a press that the tool answered only with a beep.
    if (!m_target.Press(press, why))
        return false;
    if (GetRecordedBeepCount() != beeps) {
        // ScriptRefusal marks the text so that Fail can tell a refusal by the program from a line
        // that cannot be carried out.
        why = ScriptRefusal("the program beeped at the press");
        return false;
    }
    return true;
}

bool CScriptRunner::CheckScore(const TScriptLine& line)
{
    // After a quit the documents may be gone, so the score is no longer looked at.
    if (!m_checkSteps || m_quit)
        return true;
    CZinDoc* document = m_target.GetActiveDocument();
    if (!document)
        return true;
    const CScoreCheck check(document->GetScore(), CScoreCheck::EScope::kBrokenOnly);
    const TScoreFinding* broken = check.GetFirstBroken();
    if (!broken)
        return true;
    Fail(line, "the score breaks a rule after the line: " + broken->Format());
    // Set beside the ordinary failure, so that a driver can tell a damaged score from a line that
    // did not work.
    m_brokeRule = true;
    return false;
}

std::string CScriptRunner::ResolvePath(const std::string& path) const
{
    const std::filesystem::path given(path);
    // Steps given as words have no folder, so their paths stay as written and follow the current
    // folder. In a script in "/tests", "out/a.txt" becomes "/tests/out/a.txt".
    if (given.is_absolute() || m_folder.empty())
        return path;
    return (std::filesystem::path(m_folder) / given).string();
}

void CScriptRunner::QueueLeadingAnswers()
{
    // Stops at the first line of another kind; answers further down wait for their turn in Step.
    // Moving m_next past each line keeps Step from queuing it a second time.
    while (m_next < m_lines.size() && !HasFailed()) {
        const TScriptLine& line = m_lines[m_next];
        if (line.verb != EScriptVerb::kAnswer && line.verb != EScriptVerb::kFile &&
            line.verb != EScriptVerb::kMessage)
            return;
        std::string why;
        ++m_next;
        if (!Run(line, why))
            Fail(line, why);
        m_current = 0; // what follows is start-up's
    }
}

bool CScriptRunner::CheckAnswers()
{
    if (m_answerFailure.empty())
        return true;
    // The text already names its line, so it goes to m_error directly and not through Fail, which
    // would put a second place in front. The failed line's words and the refusal flag therefore
    // stay unset.
    if (m_error.empty())
        m_error = m_answerFailure;
    return false;
}

bool CScriptRunner::Step()
{
    // Cleared at each step, so that a wait holds up only the line right after it.
    m_delayMs = 0;
    // The answers are checked before the line too, because a dialog may have failed during
    // start-up or while the driver processed events between two steps.
    if (HasFailed() || m_quit || !CheckAnswers() || IsFinished())
        return false;
    // The reference points into m_lines, so nothing that Run starts may add lines to this runner.
    // The place moves on before the line runs, and m_current is set then too, so that a failing
    // dialog can name it.
    const TScriptLine& line = m_lines[m_next++];
    m_current = line.number;
    std::string why;
    // When the line itself fails, its own reason is reported, even if a dialog failed during it as
    // well.
    if (!Run(line, why))
        return Fail(line, why);
    if (!CheckAnswers() || !CheckScore(line))
        return false;
    // False also follows a last line that went well, so the driver has to ask HasFailed to tell
    // the end from a failure.
    return !m_quit && !IsFinished();
}

bool CScriptRunner::Run(const TScriptLine& line, std::string& why)
{
    switch (line.verb) {
    case EScriptVerb::kOpen:
        return m_target.Open(ResolvePath(line.path), why);
    case EScriptVerb::kCommand: {
        // The keys named are held down while the command starts.
        const std::pair<bool, int> keys[] = {
            {line.shift, VK_SHIFT}, {line.ctrl, VK_CONTROL}, {line.alt, VK_MENU}};
        for (const auto& [held, vkey] : keys)
            if (held)
                NoteKeyState(vkey, true);
        bool ran = m_target.RunCommand(line.id, why);
        // The palettes' editing commands reach the document without a menu entry, so no route
        // offers them; the document routes them itself, and their tasks refuse what they cannot
        // do.
        CZinDoc* document = m_target.GetActiveDocument();
        // The direct way is taken only when the command did not run and the probe finds nothing on
        // the document's own route. A command that has a route but is disabled thus stays refused.
        if (!ran && document && IsPaletteEditingCommand(int(line.id)) &&
            !document->OnCmdMsg(line.id, CN_PROBE, nullptr)) {
            // RunCommand may have left its reason here, which no longer applies once the document
            // takes the command.
            why.clear();
            document->DoCommand(int(line.id));
            ran = true;
        }
        // The keys are let go whether or not the command ran, or they would count as held for the
        // lines that follow.
        for (const auto& [held, vkey] : keys)
            if (held)
                NoteKeyState(vkey, false);
        return ran;
    }
    case EScriptVerb::kKey:
        // Keys typed before a failing one keep their effect.
        for (const TScriptLine::TKey& key : line.keys)
            if (!m_target.TypeKey(key, why))
                return false;
        return true;
    case EScriptVerb::kClick:
        return m_target.Click(line, why);
    case EScriptVerb::kClickSpot:
        return ClickSpots(line, why);
    case EScriptVerb::kDrag:
        return m_target.Drag(line, why);
    case EScriptVerb::kAnswer: {
        TDialogAnswer answer;
        answer.templateId = line.id;
        answer.values = line.values;
        answer.ok = line.ok;
        answer.actions = line.actions;
        // Kept with the answer because the dialog may open many lines later; a failure then points
        // at the answer line and not at the one that opened the dialog.
        answer.source = Where(line.number);
        QueueDialogAnswer(std::move(answer));
        return true;
    }
    case EScriptVerb::kFile:
        QueueFileDialogAnswer(ResolvePath(line.path));
        return true;
    case EScriptVerb::kMessage:
        QueueMessageBoxAnswer(line.answer);
        return true;
    case EScriptVerb::kSaveAs:
        return m_target.SaveAs(ResolvePath(line.path), why);
    case EScriptVerb::kScreenshot:
        return m_target.Screenshot(ResolvePath(line.path), why);
    case EScriptVerb::kReport:
        return CScriptReport::Write(m_target, ResolvePath(line.path), why);
    case EScriptVerb::kWait:
        // Nothing sleeps here; the driver reads the delay through GetDelayMs, so the program can
        // go on handling events meanwhile.
        m_delayMs = line.ms;
        return true;
    case EScriptVerb::kQuit:
        // A document that is not let go keeps the program, and the script, running.
        m_quit = m_target.Quit();
        return true;
    case EScriptVerb::kCursor:
    case EScriptVerb::kSelect:
    case EScriptVerb::kFill:
    case EScriptVerb::kSwapTracks: {
        CZinDoc* document = nullptr;
        if (!NeedDocument(document, why))
            return false;
        if (line.verb == EScriptVerb::kCursor)
            return CScriptScoreSteps::PlaceCursor(*document, line, why);
        if (line.verb == EScriptVerb::kSelect)
            return CScriptScoreSteps::Select(*document, line, why);
        if (line.verb == EScriptVerb::kFill)
            return CScriptScoreSteps::Fill(*document, line, why);
        return CScriptScoreSteps::SwapTracks(*document, line, why);
    }
    case EScriptVerb::kTool:
        return CScriptScoreSteps::SetTool(line, why);
    case EScriptVerb::kType:
    case EScriptVerb::kTextStyle:
    case EScriptVerb::kEndText: {
        CZinDoc* document = nullptr;
        if (!NeedDocument(document, why))
            return false;
        if (line.verb == EScriptVerb::kType)
            return CScriptTextSteps::Type(*document, line, why);
        if (line.verb == EScriptVerb::kTextStyle)
            return CScriptTextSteps::SetStyle(*document, line, why);
        return CScriptTextSteps::End(*document, why);
    }
    case EScriptVerb::kPalette:
        return CScriptPalette::Press(line, why);
    case EScriptVerb::kMidiIn:
        // Messages go out in the order written; those before a failed one have already been
        // delivered.
        for (const std::vector<uint8_t>& message : line.midi)
            if (!DeliverMidiInput(message.data(), int(message.size()))) {
                why = "no MIDI engine is open to take the input";
                return false;
            }
        return true;
    case EScriptVerb::kRedraw: {
        // Every page drawn off screen as the editor draws it: drawing refreshes what the score
        // keeps of its staves' sizes, so a score saved after it holds what the editor saves.
        CZinDoc* document = nullptr;
        if (!NeedDocument(document, why))
            return false;
        CPagePainter(*document).DrawWithoutPixels();
        return true;
    }
    }
    // Each case above returns, so only a verb without a case comes here: a verb that the parser
    // knows but that was given no action fails instead of passing silently.
    why = "this line cannot be run";
    return false;
}
