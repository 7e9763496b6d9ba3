// The full relayout of a large score: every bar respaced (columns, tracks' spacing and
// placement, beat chart, minimum width), then the bars wrapped into systems and the systems onto
// pages. The score has 16 tracks and 1000 bars of 4/4, each track-bar holding a few notes and
// rests. The goal is under 50 ms per relayout on one core.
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
    score->MakeCurrent();
    for (int t = 0; t < kTracks; ++t) {
        auto* track = static_cast<CTrack*>(score->GetTrackArray()->InsertEmpty(int16_t(t)));
        track->Init(kTrackPitched, 0, kFiveLineMask);
    }
    for (int b = 0; b < kBars; ++b) {
        auto* bar = static_cast<CBar*>(score->GetBarArray()->InsertEmpty(int16_t(b)));
        TMeter& meter = bar->Rec().meter;
        meter.numerator = 4;
        meter.denominator = 4;
        meter.symbolFlags = 0;
        meter.pulses = 0;
        meter.Calculate();
        bar->Rec().contentLength = meter.barLength;
    }
    for (int t = 0; t < kTracks; ++t)
        for (int b = 0; b < kBars; ++b)
            score->InsertTrkBar(int16_t(t), int16_t(b));
    const int lines = (kBars + kBarsPerLine - 1) / kBarsPerLine;
    const int pages = (lines + kLinesPerPage - 1) / kLinesPerPage;
    for (int p = 0; p < pages; ++p) {
        auto* page = static_cast<CPage*>(score->GetPageArray()->InsertEmpty(int16_t(p)));
        page->Init(score.get());
        TPageRec& rec = page->Rec();
        rec.paperRight = 612;
        rec.paperBottom = 792;
        rec.marginLeft = 36;
        rec.marginTop = 36;
        rec.marginRight = 576;
        rec.marginBottom = 756;
        rec.lineCount = int16_t(std::min(kLinesPerPage, lines - p * kLinesPerPage));
    }
    score->UpdateCounts();
    for (int l = 0; l < lines; ++l) {
        auto* line = static_cast<CLine*>(score->GetLineArray()->InsertEmpty(int16_t(l)));
        line->Init(score->GetPage(int16_t(l / kLinesPerPage)));
        for (int t = 0; t < kTracks; ++t)
            line->InsertStaff(int16_t(t));
        line->Rec().barCount = int16_t(std::min(kBarsPerLine, kBars - l * kBarsPerLine));
    }
    score->UpdateCounts();
    for (int t = 0; t < kTracks; ++t) {
        for (int b = 0; b < kBars; ++b) {
            CTrkBar& trkBar = *score->GetTrkBar(int16_t(t), int16_t(b));
            const int restBeat = (t + b) % 4;
            for (int beat = 0; beat < 4; ++beat) {
                if (beat == restBeat)
                    AddQuarterRest(trkBar, int16_t(beat * 480));
                else
                    AddQuarterNote(trkBar, int16_t(beat * 480), (t + b + beat) % 9 - 4);
            }
        }
    }
    score->Renumber();
    for (int16_t l = 0; l < score->GetLineCount(); ++l)
        score->GetLine(l)->Layout();
    score->PropagateAttributes();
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
