// Layout Page on a large score: 16 tracks of 1000 bars of four quarter notes, laid out four bars
// to a system and four systems to a page, then Layout Page from the first page with All remaining
// pages on asks for three bars per system and five systems per page: every system and page of the
// score is rebuilt (334 systems on 67 pages), 84 systems added, every system laid out again. The
// goal is under 100 ms per Layout Page. Each run is undone (not timed) so that the next one starts
// from the same score.
#include "BenchApp.h"
#include "editing/CommandIds.h"
#include "editing/PageLayoutTask.h"
#include "model/Bar.h"
#include "model/BarArray.h"
#include "model/Line.h"
#include "model/LineArray.h"
#include "model/Page.h"
#include "model/PageArray.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/TrackArray.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "notation/Note.h"
#include "platform/Printers.h"
#include "shell/Assembly.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int kLayoutTracks = 16;
constexpr int kLayoutBars = 1000;
constexpr int kLayoutBarsPerLine = 4;
constexpr int kLayoutLinesPerPage = 4;
constexpr int16_t kNewBarsPerSystem = 3;
constexpr int16_t kNewSystemsPerPage = 5;

// Layout Page with its answers given, as the dialog would hand them over.
class CAnsweredLayoutTask : public CPageLayoutTask
{
public:
    bool Prepare() override
    {
        SetLayout(kNewSystemsPerPage, kNewBarsPerSystem, true);
        return true;
    }
};

void AddLayoutQuarter(CTrkBar& trkBar, int16_t time, int pitch)
{
    CBarItem* item = trkBar.InsertNewItem(CNote::kKind, time);
    if (!item)
        return;
    auto& note = item->As<CRawNote>();
    note.SetValueCode(kValueQuarter);
    note.Rec().headCount = 1;
    THeadRec head{};
    head.pitch = uint8_t(pitch);
    head.line = int8_t(pitch - 71);
    head.velocity = 64;
    head.duration = 480;
    note.SetHead(0, head);
}

void BuildLayoutScore(CZinDoc& doc)
{
    CScore& score = doc.GetScore();
    score.MakeCurrent();
    for (int t = 0; t < kLayoutTracks; ++t) {
        auto* track = static_cast<CTrack*>(score.GetTrackArray()->InsertEmpty(int16_t(t)));
        track->Init(kTrackPitched, 0, kFiveLineMask);
    }
    for (int b = 0; b < kLayoutBars; ++b) {
        auto* bar = static_cast<CBar*>(score.GetBarArray()->InsertEmpty(int16_t(b)));
        TMeter& meter = bar->Rec().meter;
        meter.numerator = 4;
        meter.denominator = 4;
        meter.pulses = 0;
        meter.Calculate();
        bar->Rec().contentLength = meter.barLength;
    }
    for (int t = 0; t < kLayoutTracks; ++t)
        for (int b = 0; b < kLayoutBars; ++b) {
            score.InsertTrkBar(int16_t(t), int16_t(b));
            CTrkBar& trkBar = *score.GetTrkBar(int16_t(t), int16_t(b));
            for (int beat = 0; beat < 4; ++beat)
                AddLayoutQuarter(trkBar, int16_t(beat * 480), 60 + (b + beat + t) % 12);
        }
    const int lines = (kLayoutBars + kLayoutBarsPerLine - 1) / kLayoutBarsPerLine;
    const int pages = (lines + kLayoutLinesPerPage - 1) / kLayoutLinesPerPage;
    for (int p = 0; p < pages; ++p) {
        auto* page = static_cast<CPage*>(score.GetPageArray()->InsertEmpty(int16_t(p)));
        page->Init(&score);
        page->Rec().lineCount =
            int16_t(std::min(kLayoutLinesPerPage, lines - p * kLayoutLinesPerPage));
    }
    score.UpdateCounts();
    for (int l = 0; l < lines; ++l) {
        auto* line = static_cast<CLine*>(score.GetLineArray()->InsertEmpty(int16_t(l)));
        line->Init(score.GetPage(int16_t(l / kLayoutLinesPerPage)));
        for (int t = 0; t < kLayoutTracks; ++t)
            line->InsertStaff(int16_t(t));
        line->Rec().barCount =
            int16_t(std::min(kLayoutBarsPerLine, kLayoutBars - l * kLayoutBarsPerLine));
    }
    score.UpdateCounts();
    score.Renumber();
    for (int16_t p = 0; p < score.GetPageCount(); ++p)
        score.GetPage(p)->RespaceStaves(false);
    for (int16_t l = 0; l < score.GetLineCount(); ++l)
        score.GetLine(l)->Layout();
    score.PropagateAttributes();
    doc.ApplyPaperSize(false, false);
    doc.SetCurrentBar(0, false);
    doc.GetCursor().pastePlace = 1;
}

struct TLayoutFixture
{
    TLayoutFixture()
    {
        SetTestPrinters(&noPrinters);
        assembly = std::make_unique<CAssembly>();
        doc = std::make_unique<CZinDoc>();
        doc->Activate();
        BuildLayoutScore(*doc);
    }
    std::vector<TPrinterInfo> noPrinters;
    std::unique_ptr<CAssembly> assembly;
    std::unique_ptr<CZinDoc> doc;
};

void BM_LayoutPageAllRemaining(benchmark::State& state)
{
    EnsureBenchApp();
    static TLayoutFixture fixture;
    CZinDoc& doc = *fixture.doc;
    for (auto _ : state) {
        auto* task = new CAnsweredLayoutTask;
        task->Init(&doc, CPageLayoutTask::kCommand, 0);
        doc.RunTask(task);
        state.PauseTiming();
        const int systems = (kLayoutBars + kNewBarsPerSystem - 1) / kNewBarsPerSystem;
        if (doc.GetScore().GetLineCount() != systems ||
            doc.GetScore().GetPageCount() !=
                (systems + kNewSystemsPerPage - 1) / kNewSystemsPerPage)
            state.SkipWithError("Layout Page left other counts of systems and pages");
        doc.DoCommand(kCmdUndo);
        if (doc.GetScore().GetLineCount() != kLayoutBars / kLayoutBarsPerLine)
            state.SkipWithError("Undo left another count of systems");
        doc.SetCurrentBar(0, false);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LayoutPageAllRemaining)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
