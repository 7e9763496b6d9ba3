// Reading a large instrument definition file: SC-8850.ins (about 190 KB, hundreds of patch and
// drum-kit lists) read into a fresh model, as the engine's start reads MASTER.INS. Goal: under
// 10 ms.
#include "InstrMgr/InsFile.h"
#include "InstrMgr/InstrMgr.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

void BM_LoadInsFile(benchmark::State& state)
{
    const std::filesystem::path file =
        std::filesystem::path(ZIN_TESTDATA_DIR) / "ins" / "SC-8850.ins";
    for (auto _ : state) {
        InitInstrMgr();
        if (!LoadInsFile(file)) {
            state.SkipWithError("SC-8850.ins cannot be read");
            break;
        }
        benchmark::DoNotOptimize(GetInstruments().GetCount());
        ShutdownInstrMgr();
    }
}
BENCHMARK(BM_LoadInsFile)->Unit(benchmark::kMillisecond);

} // namespace
