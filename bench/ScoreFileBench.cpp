// Opening and saving a large native score: 16 tracks of 1000 bars in 4/4, four quarter rests in
// every track-bar, four bars to a system and four systems to a page. Opening reads the file,
// renumbers, propagates the running attributes and lays every system out, as the editor does; the
// goal is under 100 ms. Saving collects the fonts and writes the whole file.
#include "BenchApp.h"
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
    CScore& score = doc.GetScore();
    score.MakeCurrent();
    for (int t = 0; t < kTracks; ++t) {
        auto* track = static_cast<CTrack*>(score.GetTrackArray()->InsertEmpty(int16_t(t)));
        track->Init(kTrackPitched, 0, kFiveLineMask);
    }
    for (int b = 0; b < kBars; ++b) {
        auto* bar = static_cast<CBar*>(score.GetBarArray()->InsertEmpty(int16_t(b)));
        TMeter& meter = bar->Rec().meter;
        meter.numerator = 4;
        meter.denominator = 4;
        meter.pulses = 0;
        meter.Calculate();
        bar->Rec().contentLength = meter.barLength;
    }
    for (int t = 0; t < kTracks; ++t)
        for (int b = 0; b < kBars; ++b) {
            score.InsertTrkBar(int16_t(t), int16_t(b));
            for (int beat = 0; beat < 4; ++beat)
                score.GetTrkBar(int16_t(t), int16_t(b))
                    ->InsertNewItem(kKindRest, int16_t(beat * 480));
        }
    const int lines = (kBars + kBarsPerLine - 1) / kBarsPerLine;
    const int pages = (lines + kLinesPerPage - 1) / kLinesPerPage;
    for (int p = 0; p < pages; ++p) {
        auto* page = static_cast<CPage*>(score.GetPageArray()->InsertEmpty(int16_t(p)));
        page->Init(&score);
        page->Rec().lineCount = int16_t(std::min(kLinesPerPage, lines - p * kLinesPerPage));
    }
    score.UpdateCounts();
    for (int l = 0; l < lines; ++l) {
        auto* line = static_cast<CLine*>(score.GetLineArray()->InsertEmpty(int16_t(l)));
        line->Init(score.GetPage(int16_t(l / kLinesPerPage)));
        for (int t = 0; t < kTracks; ++t)
            line->InsertStaff(int16_t(t));
        line->Rec().barCount = int16_t(std::min(kBarsPerLine, kBars - l * kBarsPerLine));
    }
    score.UpdateCounts();
    score.Renumber();
    for (int16_t l = 0; l < score.GetLineCount(); ++l)
        score.GetLine(l)->Layout();
    score.PropagateAttributes();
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
