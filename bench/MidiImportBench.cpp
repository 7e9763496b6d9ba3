// Opening a long Standard MIDI File as a score and printing it: music001.mid of the Debian
// package planetblupi-music-midi (9 track chunks, 21 840 notes) imported through the document as
// the editor opens it (scan, staves, reading, transcription, justification, page layout), then
// every page written to a PDF file. Beside it, the same for an empty new score, so that the two
// can be given as a ratio. The goal is under 0.5 s for the import, layout and PDF.
//
// The file is looked for in ZIN_BENCH_MIDI (a path), else where the package installs it; the
// benchmark is skipped when it is missing (apt-get download planetblupi-music-midi, then
// dpkg-deb -x it and point ZIN_BENCH_MIDI at music001.mid).
#include "BenchApp.h"
#include "interchange/MidiImportHost.h"
#include "model/NewScoreSettings.h"
#include "model/Page.h"
#include "model/Score.h"
#include "model/ScoreContext.h"
#include "model/ScoreContextSaver.h"
#include "model/ZinDoc.h"
#include "notation/Artist.h"
#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "notation/PrArtist.h"
#include "platform/MessageBox.h"
#include "platform/gdi/PrinterDC.h"
#include "shell/Assembly.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr int kPdfDotsPerInch = 600;

std::string MidiBenchFile()
{
    if (const char* path = std::getenv("ZIN_BENCH_MIDI"))
        return path;
    return "/usr/share/planetblupi/music/music001.mid";
}

// The program put together headless, once for the run.
void MidiBenchSetUp()
{
    // Kept to the end of the run, as the application object is.
    static CAssembly* assembly = nullptr;
    if (assembly)
        return;
    EnsureBenchApp();
    SetMessageBoxTestMode(true);
    assembly = new CAssembly;
    // No windows: the import dialog is answered with OK and no progress is shown.
    SetMidiImportHost(nullptr);
}

bool MidiBenchWritePdf(CZinDoc& doc, const std::string& out)
{
    const RECT sheet = doc.GetScorePaper().GetPaperRect();
    std::unique_ptr<CPrinterDC> dc =
        CPrinterDC::CreatePdf(out, kPdfDotsPerInch, int(sheet.right), int(sheet.bottom));
    if (!dc || dc->StartDoc(doc.GetPlainTitle().c_str()) <= 0)
        return false;
    CPrArtist artist;
    CArtist* saved = gCurrentArtist;
    gCurrentArtist = &artist;
    const uint8_t savedPrinting = gPrinting;
    gPrinting = 1;
    bool ok = true;
    for (int16_t p = 0; p < doc.GetScore().GetPageCount() && ok; ++p) {
        if (!(ok = dc->StartPage() > 0))
            break;
        BeginDrawing(dc.get());
        artist.SetResolution(kPdfDotsPerInch, kPdfDotsPerInch);
        {
            CScoreContextSaver context;
            doc.GetScore().MakeCurrent();
            gScoreContext.zoom = doc.GetZoom();
            CPage* page = doc.GetScore().GetPage(p);
            page->SetUpdateRect();
            page->MakeCurrent();
            page->Draw();
        }
        artist.SetResolution(72, 72);
        EndDrawing();
        ok = dc->EndPage() > 0;
    }
    gPrinting = savedPrinting;
    gCurrentArtist = saved;
    return ok && dc->EndDoc() > 0;
}

// The import alone (scan, staves, reading, transcription, justification and page layout).
void BM_ImportMidi(benchmark::State& state)
{
    MidiBenchSetUp();
    const std::string path = MidiBenchFile();
    if (!std::filesystem::exists(path)) {
        state.SkipWithError(("no MIDI file at " + path).c_str());
        return;
    }
    for (auto _ : state) {
        auto doc = std::make_unique<CZinDoc>();
        if (!doc->OnOpenDocument(path.c_str())) {
            state.SkipWithError("the file could not be imported");
            return;
        }
        state.counters["bars"] = doc->GetScore().GetBarCount();
        state.counters["pages"] = doc->GetScore().GetPageCount();
    }
}
BENCHMARK(BM_ImportMidi)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImportMidiLayoutAndPdf(benchmark::State& state)
{
    MidiBenchSetUp();
    const std::string path = MidiBenchFile();
    if (!std::filesystem::exists(path)) {
        state.SkipWithError(("no MIDI file at " + path).c_str());
        return;
    }
    const std::string pdf =
        (std::filesystem::temp_directory_path() / "zin_bench_midi.pdf").string();
    for (auto _ : state) {
        auto doc = std::make_unique<CZinDoc>();
        if (!doc->OnOpenDocument(path.c_str()) || !MidiBenchWritePdf(*doc, pdf)) {
            state.SkipWithError("the file could not be imported or printed");
            return;
        }
        benchmark::DoNotOptimize(doc->GetScore().GetBarCount());
    }
}
BENCHMARK(BM_ImportMidiLayoutAndPdf)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EmptyNewScoreAndPdf(benchmark::State& state)
{
    MidiBenchSetUp();
    const std::string pdf =
        (std::filesystem::temp_directory_path() / "zin_bench_empty.pdf").string();
    for (auto _ : state) {
        auto doc = std::make_unique<CZinDoc>();
        TNewScoreSettings settings;
        settings.SetDefaults();
        if (!doc->CreateScore(settings) || !MidiBenchWritePdf(*doc, pdf)) {
            state.SkipWithError("the new score could not be made or printed");
            return;
        }
    }
}
BENCHMARK(BM_EmptyNewScoreAndPdf)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
