// zintool edit IN OUT.zin STEP...: opens IN as the editor does, runs the steps on it as a test
// script's lines (--command 57642 is the line "command 57642"; a step is its flag and the words
// up to the next flag) and saves the result as OUT. A flag with one word after it may hold the
// rest of the line in that word, split as a script's line is (--answer '202 3="Sonata in C" ok' is
// the line `answer 202 3="Sonata in C" ok`); a path stays the one word it is. A step that cannot be
// run ends the tool with status 1 and nothing saved, after "zintool edit: STEP: refused" when the
// program refused it (a disabled command, a refused track move, a press it beeped at) or "zintool
// edit: STEP: failed", and the reason. In a test run (ZIN_TEST_MODE=1) the score checker reads
// the score after every step: the first broken rule ends the tool with status 3, after "zintool
// edit: STEP: broke a rule" and the rule, and nothing is saved.
#include "model/ZinDoc.h"
#include "platform/ui/MouseState.h"
#include "shell/ScriptParser.h"
#include "shell/ScriptRunner.h"
#include "shell/TextEntryState.h"
#include "tools/zintool/EditCommandTarget.h"
#include "tools/zintool/ToolSession.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The status of a run that the score checker stopped, as the editor's script runs end.
constexpr int kExitBrokenRule = 3;

// The command's usage: status 0 when asked for, else 2.
int PrintUsage(bool asked = false)
{
    return ShowUsage("zintool edit: usage: zintool edit IN OUT.zin [--STEP [WORDS...]]...\n"
                     "  steps: --open PATH, --command ID [shift] [ctrl] [alt], --key TEXT | --key "
                     "NAME [shift] [ctrl] [alt],\n"
                     "         --answer DIALOG_ID [ID=VALUE | click:ID[@X,Y] | combo:ID=N | "
                     "scroll:ID=P ...] ok|cancel,\n"
                     "         --file PATH,\n"
                     "         --message ok|yes|no|cancel, --saveas PATH, --report PATH, "
                     "--wait MS, --quit,\n"
                     "         --cursor T:B:TIME, --select T1-T2:B1-B2[:TIME1-TIME2], --fill T B: "
                     "ITEMS,\n"
                     "         --swap-tracks FROM:TO,\n"
                     "         --tool ID:CODE[:MODE], --click SPOT[,SPOT][/KEYS] (SPOT "
                     "T:B:TIME:STEP,\n"
                     "         KEYS ctrl, alt, shift joined by +; tracks and bars from 0),\n"
                     "         --type TEXT (| a new line), --text-style SIZE [bold] [italic] "
                     "[underline], --end-text\n"
                     "  a step's words may also come as one (--answer '247 6=3 ok'), split as a "
                     "script's line is\n"
                     "  (double quotes keep blanks: 3=\"Sonata in C\"); a path is one word as it "
                     "stands\n",
                     asked);
}

// A step given as its flag and one word: the word holds the rest of the script's line, so it is
// split as the line would be. A path is the one word it is, blanks and all.
bool SplitOneWordStep(std::vector<std::string>& step)
{
    if (step.size() != 2 || CScriptParser::TakesOnePath(step[0]))
        return true;
    std::vector<std::string> words;
    std::string why;
    if (!CScriptParser::Split(step[1], words, why))
        return false;
    step.resize(1);
    step.insert(step.end(), words.begin(), words.end());
    return true;
}

} // namespace

int RunEditCommand(int argc, char** argv)
{
    if (AsksForUsage(argc, argv))
        return PrintUsage(true);
    if (argc < 4 || !HasSuffix(argv[3], ".zin")) {
        return PrintUsage();
    }
    // The steps: each flag starts one, the words after it up to the next flag are its own.
    std::vector<std::vector<std::string>> steps;
    for (int n = 4; n < argc; ++n) {
        const char* word = argv[n];
        if (std::strncmp(word, "--", 2) == 0 && word[2] != '\0') {
            steps.push_back({word + 2});
        } else if (steps.empty()) {
            std::fprintf(stderr, "zintool edit: \"%s\" is no step (steps start with --)\n", word);
            return PrintUsage();
        } else {
            steps.back().push_back(word);
        }
    }
    for (std::size_t n = 0; n < steps.size(); ++n)
        if (!SplitOneWordStep(steps[n])) {
            std::fprintf(stderr, "zintool edit: step %zu: a quote is not closed\n", n + 1);
            return 2;
        }

    // Presses go through page panes, which are widgets: the tool's application has them, off
    // screen.
    std::unique_ptr<QApplication> app;
    if (!QCoreApplication::instance()) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int appArgc = 1;
        static char appName[] = "zintool";
        static char* appArgv[] = {appName, nullptr};
        app = std::make_unique<QApplication>(appArgc, appArgv);
    }
    CToolSession session("edit");
    if (!session.Ready())
        return 1;
    CEditCommandTarget target;
    CScriptRunner runner(target);
    for (const std::vector<std::string>& step : steps)
        if (!runner.AddLine(step)) {
            std::fprintf(stderr, "zintool edit: %s\n", runner.GetError().c_str());
            return 2;
        }
    std::string why;
    target.Open(argv[2], why);
    if (!target.GetDocument()) {
        session.PrintMessages();
        return 1;
    }
    while (runner.Step()) {
        QCoreApplication::processEvents();
        if (runner.GetDelayMs() > 0)
            CMouseState::PumpFor(runner.GetDelayMs());
    }
    if (runner.HasFailed()) {
        session.PrintMessages();
        if (!runner.GetFailedLine().empty())
            std::fprintf(stderr, "zintool edit: --%s: %s\n", runner.GetFailedLine().c_str(),
                         runner.BrokeRule()    ? "broke a rule"
                         : runner.WasRefused() ? "refused"
                                               : "failed");
        std::fprintf(stderr, "zintool edit: %s\n", runner.GetError().c_str());
        return runner.BrokeRule() ? kExitBrokenRule : 1;
    }
    // A text still being typed is ended and saved with the score, as the program's Save does.
    GetTextEntryState().EndTextEntry(*target.GetDocument());
    const bool saved = target.GetDocument()->OnSaveDocument(argv[3]);
    session.PrintMessages();
    return saved ? 0 : 1;
}
