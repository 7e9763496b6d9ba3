// Looking up a bar picture (the notes strip of the palettes, 33 images) and cutting one image
// from it, as every tool button and pane button does each time it draws.
#include "BenchApp.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/BitmapResource.h"
#include "platform/gdi/BitmapStrip.h"
#include "shell/BarBitmaps.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

void BarBitmapBenchSetUp()
{
    EnsureBenchApp();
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
