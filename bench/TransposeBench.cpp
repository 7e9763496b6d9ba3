// Transposing a whole large score: 16 tracks of 1000 bars in 4/4, three spelled quarter notes
// and a rest in every track-bar, all selected; each run is one octave command (up, then down
// the next time) through the document's task runner, so it includes the undo copy of the whole
// selection, the walk, and every bar's accidentals and beams set anew. The goal is under 300 ms.
#include "BenchApp.h"
#include "BenchScore.h"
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
#include "resources/CommandIds.h"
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
    TBenchScoreShape shape;
    shape.tracks = kTracks;
    shape.bars = kBars;
    shape.barsPerLine = kBarsPerLine;
    shape.linesPerPage = kLinesPerPage;
    BuildBenchScore(doc.GetScore(), shape, [](CScore& score, CTrkBar& trkBar, int t, int b) {
        static const int kScale[] = {60, 62, 64, 65, 67, 69, 71, 70, 66, 61};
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
    });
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
        doc->DoCommand(up ? kCmdOctaveUp : kCmdOctaveDown);
        up = !up;
        state.PauseTiming();
        doc->ClearUndoList();
        state.ResumeTiming();
    }
    state.counters["items"] = double(doc->GetSelect().GetItemCount());
}
BENCHMARK(BM_TransposeWholeScore)->Unit(benchmark::kMillisecond);

} // namespace
