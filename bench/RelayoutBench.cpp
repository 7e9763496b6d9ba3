// The full relayout of a large score: every bar respaced (columns, tracks' spacing and
// placement, beat chart, minimum width), then the bars wrapped into systems and the systems onto
// pages. The score has 16 tracks and 1000 bars of 4/4, each track-bar holding a few notes and
// rests. The goal is under 50 ms per relayout on one core.
#include "BenchScore.h"
#include "model/Bar.h"
#include "model/BarArray.h"
#include "model/KindRegistry.h"
#include "model/Line.h"
#include "model/LineArray.h"
#include "model/Page.h"
#include "model/PageArray.h"
#include "model/Score.h"
#include "model/ScoreContextSaver.h"
#include "model/Staff.h"
#include "model/Track.h"
#include "model/TrackArray.h"
#include "model/TrkBar.h"
#include "notation/Note.h"
#include "notation/Rest.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int kTracks = 16;
constexpr int kBars = 1000;
constexpr int kBarsPerLine = 4;
constexpr int kLinesPerPage = 6;

// A chord of one head with a quarter's duration, at the time, in voice 0.
void AddQuarterNote(CTrkBar& trkBar, int16_t time, int line)
{
    std::vector<unsigned char> bytes(256, 0);
    auto* item = reinterpret_cast<CScoreItem*>(bytes.data());
    item->Header().length = int16_t(CRawNote::kFixedLength + CRawNote::kHeadSize);
    ConstructItemOfKind(CNote::kKind, item);
    CNote& note = item->As<CNote>();
    note.Rec().head.item.time = time;
    note.SetValueCode(kValueQuarter);
    note.Rec().headCount = 1;
    THeadRec head{};
    head.line = int8_t(line);
    head.pitch = uint8_t(60 + line);
    head.velocity = 64;
    head.duration = 480;
    note.SetHead(0, head);
    trkBar.InsertItemCopy(note);
}

void AddQuarterRest(CTrkBar& trkBar, int16_t time)
{
    if (CBarItem* item = trkBar.InsertNewItem(CRest::kKind, time))
        item->As<CRest>().SetValueCode(kValueQuarter);
}

// 16 tracks of 1000 bars in 4/4 on US Letter pages; per track-bar two or three notes and a rest
// whose times vary with the track and the bar.
std::unique_ptr<CScore> BuildScore()
{
    auto score = std::make_unique<CScore>(nullptr);
    TBenchScoreShape shape;
    shape.tracks = kTracks;
    shape.bars = kBars;
    shape.barsPerLine = kBarsPerLine;
    shape.linesPerPage = kLinesPerPage;
    shape.letterPaper = true;
    BuildBenchScore(*score, shape, [](CScore&, CTrkBar& trkBar, int t, int b) {
        const int restBeat = (t + b) % 4;
        for (int beat = 0; beat < 4; ++beat) {
            if (beat == restBeat)
                AddQuarterRest(trkBar, int16_t(beat * 480));
            else
                AddQuarterNote(trkBar, int16_t(beat * 480), (t + b + beat) % 9 - 4);
        }
    });
    return score;
}

void Relayout(CScore& score)
{
    for (int16_t b = 0; b < score.GetBarCount(); ++b)
        score.GetBar(b)->Respace(0, kTracks - 1);
    score.RecalcLayout();
}

void BM_FullRelayout(benchmark::State& state)
{
    CScoreContextSaver saver;
    std::unique_ptr<CScore> score = BuildScore();
    score->MakeCurrent();
    Relayout(*score); // the first pass settles systems and pages
    for (auto _ : state) {
        Relayout(*score);
        benchmark::ClobberMemory();
    }
    state.counters["systems"] = score->GetLineCount();
    state.counters["pages"] = score->GetPageCount();
}

// The two halves of the relayout on their own.
void BM_RespaceEveryBar(benchmark::State& state)
{
    CScoreContextSaver saver;
    std::unique_ptr<CScore> score = BuildScore();
    score->MakeCurrent();
    Relayout(*score);
    for (auto _ : state) {
        for (int16_t b = 0; b < score->GetBarCount(); ++b)
            score->GetBar(b)->Respace(0, kTracks - 1);
        benchmark::ClobberMemory();
    }
}

void BM_WrapSystemsAndPages(benchmark::State& state)
{
    CScoreContextSaver saver;
    std::unique_ptr<CScore> score = BuildScore();
    score->MakeCurrent();
    Relayout(*score);
    for (auto _ : state) {
        score->RecalcLayout();
        benchmark::ClobberMemory();
    }
}

} // namespace

BENCHMARK(BM_FullRelayout)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RespaceEveryBar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WrapSystemsAndPages)->Unit(benchmark::kMillisecond);
