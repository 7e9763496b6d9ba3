// Rebar of a large score after a meter change: 16 tracks of 1000 bars of four quarter notes in
// 4/4, then 3/4 set at bar 0 (every bar takes it, the music stays where it was), then Rebar from
// bar 0 pours the 4000 quarters of each track into 1334 bars of 3/4, splitting and tying none
// (the quarters fall on the beats) but re-placing every record. The goal is under 1 s per Rebar.
// Each run is undone (not timed) so that the next one starts from the same score.
#include "BenchApp.h"
#include "BenchScore.h"
#include "editing/CommandIds.h"
#include "editing/RebarTask.h"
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

constexpr int kRebarTracks = 16;
constexpr int kRebarBars = 1000;
constexpr int kRebarBarsPerLine = 4;
constexpr int kRebarLinesPerPage = 4;

void BuildRebarScore(CZinDoc& doc)
{
    TBenchScoreShape shape;
    shape.tracks = kRebarTracks;
    shape.bars = kRebarBars;
    shape.barsPerLine = kRebarBarsPerLine;
    shape.linesPerPage = kRebarLinesPerPage;
    CScore& score = doc.GetScore();
    BuildBenchScore(score, shape, [](CScore&, CTrkBar& trkBar, int t, int b) {
        for (int beat = 0; beat < 4; ++beat)
            AddBenchQuarter(trkBar, int16_t(beat * 480), 60 + (b + beat + t) % 12);
    });
    doc.ApplyPaperSize(false, false);

    // 3/4 from bar 0, as Set Time Signature leaves it: every bar re-timed where it stands.
    for (int16_t b = 0; b < score.GetBarCount(); ++b) {
        CBar& bar = *score.GetBar(b);
        bar.GetMeter().numerator = 3;
        bar.GetMeter().pulses = 0;
        bar.GetMeter().Calculate();
        for (int16_t t = 0; t < kRebarTracks; ++t)
            score.GetTrkBar(t, b)->Retime();
        bar.MakeCurrent();
        bar.MeasureContent();
    }
    score.Renumber();
    score.PropagateAttributes();
    doc.SetCurrentBar(0, false);
    doc.GetCursor().pastePlace = 1;
}

struct TRebarFixture
{
    TRebarFixture()
    {
        SetTestPrinters(&noPrinters);
        assembly = std::make_unique<CAssembly>();
        doc = std::make_unique<CZinDoc>();
        doc->Activate();
        BuildRebarScore(*doc);
    }
    std::vector<TPrinterInfo> noPrinters;
    std::unique_ptr<CAssembly> assembly;
    std::unique_ptr<CZinDoc> doc;
};

void BM_RebarAfterMeterChange(benchmark::State& state)
{
    EnsureBenchApp();
    static TRebarFixture fixture;
    CZinDoc& doc = *fixture.doc;
    for (auto _ : state) {
        doc.RunTask(CRebarTask::Create(doc));
        state.PauseTiming();
        if (doc.GetScore().GetBarCount() <= kRebarBars)
            state.SkipWithError("Rebar appended no bars");
        doc.DoCommand(kCmdUndo);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RebarAfterMeterChange)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
