// Looking up a bar picture (the notes strip of the palettes, 33 images) and cutting one image
// from it, as every tool button and pane button does each time it draws.
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/BitmapResource.h"
#include "platform/gdi/BitmapStrip.h"
#include "shell/BarBitmaps.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

void BarBitmapBenchSetUp()
{
    static std::unique_ptr<QGuiApplication> app;
    if (!QGuiApplication::instance()) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "zin_bench";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QGuiApplication>(argc, argv);
    }
    RegisterBarBitmaps();
}

void BM_LoadBarStrip(benchmark::State& state)
{
    BarBitmapBenchSetUp();
    for (auto _ : state) {
        CBitmap bitmap;
        benchmark::DoNotOptimize(LoadBitmapResource(1000, bitmap));
    }
}

void BM_CutStripImage(benchmark::State& state)
{
    BarBitmapBenchSetUp();
    for (auto _ : state)
        benchmark::DoNotOptimize(CutStripImage(1000, 16, 12));
}

} // namespace

BENCHMARK(BM_LoadBarStrip)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CutStripImage)->Unit(benchmark::kMicrosecond);
