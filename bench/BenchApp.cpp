/*
 * Runs the benchmarks and then the registered end steps, while the application object still
 * exists.
 */
#include "BenchApp.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <utility>
#include <vector>

namespace {

std::vector<std::function<void()>>& EndSteps()
{
    // Built on first use, so a step can be registered even during static initialization.
    static std::vector<std::function<void()>> steps;
    return steps;
}

} // namespace

void EnsureBenchApp()
{
    if (QCoreApplication::instance())
        return;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // QApplication keeps references to argc and argv, so they must live as long as it does.
    static int argc = 1;
    static char name[] = "zin_bench";
    static char* argv[] = {name, nullptr};
    // With widgets: the score window's benchmarks open the editor's windows.
    new QApplication(argc, argv);
}

void AtBenchEnd(std::function<void()> step)
{
    EndSteps().push_back(std::move(step));
}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    std::vector<std::function<void()>> steps;
    // A step leaves the vector only after it has run, so what it captured is released before the
    // next step starts.
    steps.swap(EndSteps());
    while (!steps.empty()) {
        steps.back()();
        steps.pop_back();
    }
    benchmark::Shutdown();
    return 0;
}
