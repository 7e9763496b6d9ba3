// Reading instrument definition files.
//
// A large real file: SC-8850.ins (about 190 KB, hundreds of patch and drum-kit lists) read into a
// fresh model, as the engine's start reads MASTER.INS. Goal: under 10 ms.
//
// Files of thousands of lists and definitions, as `zintool ins list` reads them: a file of n
// patch-name lists (16 names each, every second one based on the one before, their titles in no
// title order) and n definitions (each with two patch lists, a drum flag and a bank select
// method), read into a fresh model, its definitions listed, and the model shut down. Goal: 20 000
// under 0.5 s, the time growing no faster than n log n (the fitted complexity is printed).
#include "InstrMgr/InsFile.h"
#include "InstrMgr/InstrMgr.h"
#include "InstrMgr/Instrument.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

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

// Written once per size into the temporary folder, CR LF as the files come.
std::filesystem::path GeneratedInsFile(int count)
{
    static std::map<int, std::filesystem::path> written;
    if (auto known = written.find(count); known != written.end())
        return known->second;
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("zin_bench_" + std::to_string(count) + ".ins");
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "; generated\r\n\r\n.Patch Names\r\n";
    for (int i = 0; i < count; ++i) {
        out << "\r\n[Bank Set " << i << "]\r\n";
        if (i % 2 == 1)
            out << "BasedOn=Bank Set " << i - 1 << "\r\n";
        for (int p = 0; p < 16; ++p)
            out << p * 8 << "=Voice " << i << "." << p << "\r\n";
    }
    out << "\r\n.Instrument Definitions\r\n";
    for (int i = 0; i < count; ++i)
        out << "\r\n[Module " << i << "]\r\nPatch[0]=Bank Set " << i << "\r\nPatch[*]=Bank Set "
            << (i * 7 + 3) % count << "\r\nDrum[0,127]=1\r\nBankSelMethod=1\r\n";
    out.close();
    written.emplace(count, path);
    return path;
}

void BM_ListGeneratedInsFile(benchmark::State& state)
{
    const int count = int(state.range(0));
    const std::filesystem::path file = GeneratedInsFile(count);
    for (auto _ : state) {
        InitInstrMgr();
        if (!LoadInsFile(file)) {
            state.SkipWithError("the generated file cannot be read");
            break;
        }
        std::size_t names = 0;
        const TInstruments& instruments = GetInstruments();
        for (int i = 0; i < instruments.GetCount(); ++i)
            names += instruments.GetAt(i)->GetName().size();
        benchmark::DoNotOptimize(names);
        if (instruments.GetCount() != count + 1) {
            state.SkipWithError("the generated file read wrongly");
            break;
        }
        ShutdownInstrMgr();
    }
    state.SetComplexityN(count);
}
BENCHMARK(BM_ListGeneratedInsFile)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Complexity();

} // namespace
