// Opening and saving a large native score: 16 tracks of 1000 bars in 4/4, four quarter rests in
// every track-bar, four bars to a system and four systems to a page. Opening reads the file,
// renumbers, propagates the running attributes and lays every system out, as the editor does; the
// goal is under 100 ms. Saving collects the fonts and writes the whole file.
#include "BenchApp.h"
#include "BenchScore.h"
#include "model/Bar.h"
#include "model/BarArray.h"
#include "model/Line.h"
#include "model/LineArray.h"
#include "model/Page.h"
#include "model/PageArray.h"
#include "model/Score.h"
#include "model/Staff.h"
#include "model/Track.h"
#include "model/TrackArray.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "platform/MemFile.h"
#include "platform/Printers.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int kTracks = 16;
constexpr int kBars = 1000;
constexpr int kBarsPerLine = 4;
constexpr int kLinesPerPage = 4;
constexpr uint8_t kKindRest = 128;

void BuildScore(CZinDoc& doc)
{
    TBenchScoreShape shape;
    shape.tracks = kTracks;
    shape.bars = kBars;
    shape.barsPerLine = kBarsPerLine;
    shape.linesPerPage = kLinesPerPage;
    BuildBenchScore(doc.GetScore(), shape, [](CScore&, CTrkBar& trkBar, int, int) {
        for (int beat = 0; beat < 4; ++beat)
            trkBar.InsertNewItem(kKindRest, int16_t(beat * 480));
    });
    doc.ApplyPaperSize(false, false);
}

struct TFixture
{
    TFixture()
    {
        SetTestPrinters(&noPrinters);
        doc = std::make_unique<CZinDoc>();
        doc->Activate();
        BuildScore(*doc);
        CMemFile file;
        doc->SaveFile(file);
        bytes = file.GetBytes();
    }
    std::vector<TPrinterInfo> noPrinters;
    std::unique_ptr<CZinDoc> doc;
    std::vector<unsigned char> bytes;
};

TFixture& Fixture()
{
    EnsureBenchApp();
    static TFixture fixture;
    return fixture;
}

void BM_OpenScoreFile(benchmark::State& state)
{
    TFixture& fixture = Fixture();
    CZinDoc doc;
    doc.Activate();
    for (auto _ : state) {
        CMemFile file(fixture.bytes.data(), fixture.bytes.size());
        if (doc.LoadFile(file) != 0)
            state.SkipWithError("the score could not be read");
    }
    state.counters["bytes"] = double(fixture.bytes.size());
}
BENCHMARK(BM_OpenScoreFile)->Unit(benchmark::kMillisecond);

void BM_SaveScoreFile(benchmark::State& state)
{
    TFixture& fixture = Fixture();
    for (auto _ : state) {
        CMemFile file;
        if (fixture.doc->SaveFile(file) != 0)
            state.SkipWithError("the score could not be written");
    }
}
BENCHMARK(BM_SaveScoreFile)->Unit(benchmark::kMillisecond);

} // namespace
