// How late the MIDI clock's timer thread runs its 1 ms steps: each step's start is compared with
// the moment it was due, over a few seconds of steps. The goal is a 99th percentile under 0.5 ms.
#include "platform/midi/MidiClock.h"
#include "platform/midi/MidiTimer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

constexpr size_t kSteps = 2000; // two seconds of 1 ms steps per iteration

struct TLateness
{
    CMidiTimer* timer = nullptr;
    std::vector<int64_t> micros; // lateness of each step
    std::atomic<size_t> count{0};
};

void RecordStep(void* user)
{
    auto* data = static_cast<TLateness*>(user);
    const size_t n = data->count.load();
    if (n >= data->micros.size())
        return;
    data->micros[n] = CMidiClock::Micros() - data->timer->GetDueMicros();
    data->count = n + 1;
}

double Percentile(std::vector<int64_t> values, double fraction)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, size_t(fraction * double(values.size())));
    return double(values[index]);
}

void MidiTimerLateness(benchmark::State& state)
{
    std::vector<int64_t> all;
    for (auto _ : state) {
        CMidiTimer timer;
        TLateness data;
        data.timer = &timer;
        data.micros.assign(kSteps, 0);
        timer.Start(1, RecordStep, &data);
        while (data.count < kSteps)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        timer.Stop();
        all.insert(all.end(), data.micros.begin(), data.micros.end());
    }
    state.counters["p50_lateness_ms"] = Percentile(all, 0.50) / 1000.0;
    state.counters["p99_lateness_ms"] = Percentile(all, 0.99) / 1000.0;
    state.counters["max_lateness_ms"] = Percentile(all, 1.0) / 1000.0;
}

} // namespace

BENCHMARK(MidiTimerLateness)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
