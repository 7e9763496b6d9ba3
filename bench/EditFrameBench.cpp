// Edits of a long score in the editor's score window, each timed from the command to the page
// repainted: music001.mid of the Debian package planetblupi-music-midi (880 bars, 8 tracks)
// imported as the editor opens it into a score window at 100 %, then at bar 1, bar 440 and bar 860
// (the bar brought into view first, not timed): a quarter note entered with the note tool, the
// bar's notes transposed a second up (bar 440 holds no notes: the next bar that does), a bar
// inserted before it, the bar deleted, a character typed into the bar's staff text (placed under
// the first staff the first time, not timed, and kept; each run opens it with a click of the text
// tool), 3/4 set at the bar, and the undo and the redo of each (of the text: once its entry has
// ended). A step is timed
// from the command (or the click, or the key) to the score window's page panes painted off screen
// and handed to the window: what the editor's window does before the user sees the page again.
// The time is the processor time of the program's thread: a click's gesture waits on a timer for
// the pointer (the user's time, not the program's), and a busy machine's other work stays out.
// The idle work after that (after a new meter, the bars past the pages on screen retimed and
// spaced; after a bar put in or taken out, the systems past them wrapped again) is not part of the
// step: it is given on its own (rest_ms, the work left waiting after the step, finished as the
// idle time finishes it). Each step is run kRuns times on the same score (each run undone again,
// not timed); the medians are given in milliseconds, for the step (do_ms) and its undo and redo.
//
// The goal is at most 16 ms for each step, and the time at bar 860 within 1.5 times the one at
// bar 1: the cost follows the edit, not the length of the score.
//
// The file is looked for in ZIN_BENCH_MIDI (a path), else where the package installs it; the
// benchmark is skipped when it is missing.
#include "BenchApp.h"
#include "editing/CommandIds.h"
#include "editing/Select.h"
#include "editing/ToolState.h"
#include "interchange/MidiImportHost.h"
#include "model/Bar.h"
#include "model/DeferredSpacing.h"
#include "model/Score.h"
#include "model/ZinDoc.h"
#include "platform/MessageBox.h"
#include "platform/Printers.h"
#include "platform/ui/DialogAnswers.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/MDIFrameWnd.h"
#include "shell/Assembly.h"
#include "shell/ScriptCmdUI.h"
#include "shell/ScriptPress.h"
#include "shell/ScriptScoreSteps.h"
#include "shell/ScriptTextSteps.h"
#include "shell/ZinView.h"
#include "shell/ZinWnd.h"
#include "shell/panes/PagePane.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMainWindow>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <time.h>

namespace {

constexpr int kRuns = 7; // ZIN_BENCH_EDIT_RUNS gives another count (profiling)
constexpr int kTextTool = 913;

std::string EditBenchFile()
{
    if (const char* path = std::getenv("ZIN_BENCH_MIDI"))
        return path;
    return "/usr/share/planetblupi/music/music001.mid";
}

enum EEdit
{
    kEditNote,
    kEditTranspose,
    kEditInsertMeasure,
    kEditDeleteMeasure,
    kEditTypeText,
    kEditSetMeter,
};

// The editor's main frame with the score open in its window.
class CEditWindow
{
public:
    explicit CEditWindow(const std::string& path)
    {
        EnsureBenchApp();
        SetMessageBoxTestMode(true);
        SetTestPrinters(&m_noPrinters);
        if (!CAssembly::Get())
            new CAssembly;          // kept to the end of the run, as the application object is
        SetMidiImportHost(nullptr); // the import dialog is answered with OK
        m_frame = std::make_unique<CMDIFrameWnd>();
        m_frame->LoadFrame(0);
        m_frame->GetMainWindow()->resize(1400, 1100);
        m_frame->GetMainWindow()->show();
        m_template = std::make_unique<CDocTemplate>(
            129, [] { return std::make_unique<CZinDoc>(); }, [] { return new CZinWnd; },
            [] { return std::make_unique<CZinView>(); });
        m_doc = static_cast<CZinDoc*>(m_template->OpenDocumentFile(path.c_str(), m_frame.get()));
        if (m_doc && m_doc->GetZoom() != 100)
            m_doc->SetZoom(100, true);
        Idle();
    }

    CZinDoc* GetDoc() const { return m_doc; }

    // What the window does between two user actions: posted events, then the idle work.
    void Idle()
    {
        QCoreApplication::processEvents();
        if (m_doc)
            m_doc->IdleUpdate();
        QCoreApplication::processEvents();
    }

    // The window's pending repaints done: the panes' pictures handed to the window system.
    static void Repaint() { QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest); }

    // The command as its menu item sends it, while its update handler enables it.
    bool Command(unsigned id)
    {
        CScriptCmdUI state(id);
        state.Update(*m_frame);
        if (!state.IsEnabled())
            return false;
        m_frame->OnCommand(id);
        return true;
    }

    // The caret at the start of the bar on the first track, the bar in view.
    bool Place(int bar)
    {
        TScriptLine line;
        line.track = 0;
        line.bar = bar;
        std::string why;
        if (!CScriptScoreSteps::PlaceCursor(*m_doc, line, why))
            return false;
        m_doc->ShowBar(bar, true);
        Idle();
        return true;
    }

    // A click of the current tool at the spot through the page pane that shows it.
    bool Click(const TScriptSpot& spot)
    {
        TScriptPress press;
        std::string why;
        if (!CScriptScoreSteps::LocateSpot(*m_doc, spot, press.page, press.from, why))
            return false;
        press.to = press.from;
        CZinView* view = CZinView::FromDocument(*m_doc);
        CPagePane* pane = view ? view->GetVisiblePagePane(press.page) : nullptr;
        if (!pane)
            return false;
        CScriptPress::Run(*pane, press);
        return true;
    }

    static void SetTool(int tool, int code)
    {
        TScriptLine line;
        line.tool = tool;
        line.code = code;
        std::string why;
        CScriptScoreSteps::SetTool(line, why);
    }

    static void Answer(unsigned dialog, std::vector<std::pair<int, std::string>> values)
    {
        TDialogAnswer answer;
        answer.templateId = dialog;
        answer.values = std::move(values);
        QueueDialogAnswer(std::move(answer));
    }

private:
    std::vector<TPrinterInfo> m_noPrinters;
    std::unique_ptr<CMDIFrameWnd> m_frame;
    std::unique_ptr<CDocTemplate> m_template;
    CZinDoc* m_doc = nullptr;
};

CEditWindow* EditWindow()
{
    static std::unique_ptr<CEditWindow> window;
    if (!window) {
        const std::string path = EditBenchFile();
        if (!std::filesystem::exists(path))
            return nullptr;
        window = std::make_unique<CEditWindow>(path);
        AtBenchEnd([] { window.reset(); }); // the windows close while Qt stands
    }
    return window->GetDoc() ? window.get() : nullptr;
}

// Where the staff text of a bar stands: under the first staff, clear of the tempo mark and the
// bar number over it.
TScriptSpot TextSpot(int bar)
{
    return TScriptSpot{0, bar, 960, -12};
}

// A click of the text tool on the bar's staff text opens it for typing; the first time the text
// is placed there (a character typed and the entry ended), and it stays in the score.
bool OpenStaffText(CEditWindow& window, int bar)
{
    static std::set<int> placed;
    CZinDoc& doc = *window.GetDoc();
    std::string why;
    CEditWindow::SetTool(kTextTool, 0);
    if (!placed.count(bar)) {
        TScriptLine line;
        line.text = "a";
        if (!window.Click(TextSpot(bar)) || !CScriptTextSteps::Type(doc, line, why))
            return false;
        CScriptTextSteps::End(doc, why);
        CEditWindow::SetTool(kToolIdSelect, 0);
        window.Idle();
        placed.insert(bar);
        if (!window.Place(bar))
            return false;
        CEditWindow::SetTool(kTextTool, 0);
    }
    if (!window.Click(TextSpot(bar)))
        return false;
    window.Idle();
    return true;
}

// What goes before the timed step, untimed: the bar in view, the selection, the tool, the
// dialog's answer.
bool Prepare(CEditWindow& window, EEdit edit, int bar)
{
    if (!window.Place(bar))
        return false;
    CZinDoc& doc = *window.GetDoc();
    switch (edit) {
    case kEditNote:
        CEditWindow::SetTool(kToolIdNotes, 3); // a quarter
        return true;
    case kEditTranspose: {
        TScriptLine line;
        line.track = 0;
        line.toTrack = doc.GetScore().GetTrackCount() - 1;
        line.bar = line.toBar = bar;
        std::string why;
        // A bar that holds no notes (bar 440 holds channel pressure alone) has nothing to
        // transpose: the next that does is taken.
        for (;; line.bar = line.toBar = line.bar + 1) {
            if (line.bar >= doc.GetScore().GetBarCount() ||
                !CScriptScoreSteps::Select(doc, line, why))
                return false;
            if (doc.GetSelect().GetNoteCount() > 0)
                break;
        }
        CEditWindow::Answer(248, {{3, "1"}, {5, "1"}, {7, "1"}}); // diatonic, up, a second
        return true;
    }
    case kEditInsertMeasure:
        CEditWindow::Answer(237, {{3, "1"}, {4, "1"}}); // one bar before the caret's
        return true;
    case kEditDeleteMeasure:
        CEditWindow::Answer(236, {{3, "1"}});
        return true;
    case kEditTypeText:
        return OpenStaffText(window, bar);
    case kEditSetMeter:
        CEditWindow::Answer(247, {{6, "3"}, {7, "4"}});
        return true;
    }
    return false;
}

bool Do(CEditWindow& window, EEdit edit, int bar)
{
    CZinDoc& doc = *window.GetDoc();
    switch (edit) {
    case kEditNote:
        return window.Click(TScriptSpot{0, bar, 0, 3});
    case kEditTranspose:
        return window.Command(kCmdTranspose);
    case kEditInsertMeasure:
        return window.Command(kCmdInsertMeasure);
    case kEditDeleteMeasure:
        return window.Command(kCmdDeleteMeasure);
    case kEditTypeText: {
        TScriptLine line;
        line.text = "p";
        std::string why;
        return CScriptTextSteps::Type(doc, line, why);
    }
    case kEditSetMeter:
        return window.Command(kCmdSetMeter);
    }
    return false;
}

// The processor time of the program's thread (ms).
double ThreadMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1.0e6;
}

double Since(double start)
{
    return ThreadMs() - start;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// The step, its undo and its redo, kRuns times; the medians as counters (ms).
void BM_EditInWindow(benchmark::State& state)
{
    const auto edit = EEdit(state.range(0));
    const int bar = int(state.range(1)) - 1;
    CEditWindow* window = EditWindow();
    if (!window) {
        state.SkipWithError(("no MIDI file at " + EditBenchFile()).c_str());
        return;
    }
    CZinDoc& doc = *window->GetDoc();
    if (doc.GetScore().GetBarCount() <= bar) {
        state.SkipWithError("the score is shorter than the bar");
        return;
    }
    std::vector<double> done, rest, undone, redone;
    for (auto _ : state) {
        const char* runsGiven = std::getenv("ZIN_BENCH_EDIT_RUNS");
        const int runs = runsGiven ? std::max(1, std::atoi(runsGiven)) : kRuns;
        for (int run = 0; run < runs; ++run) {
            const int undoIndex = doc.GetUndoIndex();
            if (!Prepare(*window, edit, bar)) {
                state.SkipWithError("the step could not be prepared");
                return;
            }
            double start = ThreadMs();
            const bool ran = Do(*window, edit, bar);
            CEditWindow::Repaint();
            done.push_back(Since(start));
            if (!ran) {
                state.SkipWithError("the step was refused");
                return;
            }
            start = ThreadMs();
            FinishDeferredSpacing(doc);
            rest.push_back(Since(start));
            window->Idle();
            if (edit == kEditTypeText) {
                // The entry ends as a click elsewhere ends it: the text goes into the score.
                std::string why;
                CScriptTextSteps::End(doc, why);
                CEditWindow::SetTool(kToolIdSelect, 0);
                window->Idle();
            }
            if (doc.GetUndoIndex() <= undoIndex) {
                state.SkipWithError("the step left nothing to undo");
                return;
            }
            start = ThreadMs();
            window->Command(kCmdUndo);
            CEditWindow::Repaint();
            undone.push_back(Since(start));
            window->Idle();
            start = ThreadMs();
            window->Command(kCmdRedo);
            CEditWindow::Repaint();
            redone.push_back(Since(start));
            window->Idle();
            window->Command(kCmdUndo);
            window->Idle();
        }
        state.SetIterationTime(Median(done) / 1000.0);
    }
    state.counters["do_ms"] = Median(done);
    state.counters["rest_ms"] = Median(rest);
    state.counters["undo_ms"] = Median(undone);
    state.counters["redo_ms"] = Median(redone);
}

void EditArguments(benchmark::internal::Benchmark* bench)
{
    bench->ArgNames({"edit", "bar"});
    for (int edit = kEditNote; edit <= kEditSetMeter; ++edit)
        for (int bar : {1, 440, 860})
            bench->Args({edit, bar});
}
BENCHMARK(BM_EditInWindow)
    ->Apply(EditArguments)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
