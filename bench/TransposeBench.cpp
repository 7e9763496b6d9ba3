// Transposing a whole large score: 16 tracks of 1000 bars in 4/4, three spelled quarter notes
// and a rest in every track-bar, all selected; each run is one octave command (up, then down
// the next time) through the document's task runner, so it includes the undo copy of the whole
// selection, the walk, and every bar's accidentals and beams set anew. The goal is under 300 ms.
#include "BenchApp.h"
#include "editing/Select.h"
#include "model/Bar.h"
#include "model/BarArray.h"
#include "model/KindRegistry.h"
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
#include "notation/Rest.h"
#include "platform/Printers.h"
#include "shell/Assembly.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int kTracks = 16;
constexpr int kBars = 1000;
constexpr int kBarsPerLine = 4;
constexpr int kLinesPerPage = 4;
constexpr int kOctaveUp = 4912;
constexpr int kOctaveDown = 4913;

void AddTransposeNote(CTrkBar& trkBar, int16_t time, int pitch, const CTrack& track)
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
    head.pitch = uint8_t(pitch);
    head.velocity = 64;
    head.duration = 480;
    note.SetHead(0, head);
    note.SpellHead(0, track.GetClef(), track.GetKey());
    trkBar.InsertItemCopy(note);
}

void BuildTransposeScore(CZinDoc& doc)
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
    static const int kScale[] = {60, 62, 64, 65, 67, 69, 71, 70, 66, 61};
    for (int t = 0; t < kTracks; ++t)
        for (int b = 0; b < kBars; ++b) {
            score.InsertTrkBar(int16_t(t), int16_t(b));
            CTrkBar& trkBar = *score.GetTrkBar(int16_t(t), int16_t(b));
            const int restBeat = (t + b) % 4;
            for (int beat = 0; beat < 4; ++beat) {
                if (beat == restBeat) {
                    if (CBarItem* rest = trkBar.InsertNewItem(CRest::kKind, int16_t(beat * 480)))
                        rest->As<CRest>().SetValueCode(kValueQuarter);
                } else {
                    AddTransposeNote(trkBar, int16_t(beat * 480), kScale[(t + b + beat) % 10],
                                     *score.GetTrack(int16_t(t)));
                }
            }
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

void BM_TransposeWholeScore(benchmark::State& state)
{
    EnsureBenchApp();
    std::vector<TPrinterInfo> noPrinters;
    SetTestPrinters(&noPrinters);
    CAssembly assembly;
    auto doc = std::make_unique<CZinDoc>();
    doc->Activate();
    BuildTransposeScore(*doc);
    doc->SetCurrentBar(0, true);
    doc->GetSelect().SelectTracks(0, kTracks - 1, false);
    bool up = true;
    for (auto _ : state) {
        doc->DoCommand(up ? kOctaveUp : kOctaveDown);
        up = !up;
        state.PauseTiming();
        doc->ClearUndoList();
        state.ResumeTiming();
    }
    state.counters["items"] = double(doc->GetSelect().GetItemCount());
}
BENCHMARK(BM_TransposeWholeScore)->Unit(benchmark::kMillisecond);

} // namespace
