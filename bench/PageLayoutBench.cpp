// Layout Page on a large score: 16 tracks of 1000 bars of four quarter notes, laid out four bars
// to a system and four systems to a page, then Layout Page from the first page with All remaining
// pages on asks for three bars per system and five systems per page: every system and page of the
// score is rebuilt (334 systems on 67 pages), 84 systems added, every system laid out again. The
// goal is under 100 ms per Layout Page. Each run is undone (not timed) so that the next one starts
// from the same score.
#include "BenchApp.h"
#include "BenchScore.h"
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

void BuildLayoutScore(CZinDoc& doc)
{
    TBenchScoreShape shape;
    shape.tracks = kLayoutTracks;
    shape.bars = kLayoutBars;
    shape.barsPerLine = kLayoutBarsPerLine;
    shape.linesPerPage = kLayoutLinesPerPage;
    shape.respacePages = true;
    BuildBenchScore(doc.GetScore(), shape, [](CScore&, CTrkBar& trkBar, int t, int b) {
        for (int beat = 0; beat < 4; ++beat)
            AddBenchQuarter(trkBar, int16_t(beat * 480), 60 + (b + beat + t) % 12);
    });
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
