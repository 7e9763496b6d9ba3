#pragma once
// The benchmarks' application object, made once (offscreen) when none exists. It is never
// destroyed: Qt's per-thread font cache is gone by the time static objects are, and a
// QGuiApplication destroyed then crashes the run at exit.
//
// The run's own main: what a benchmark keeps for the whole run (the editor's windows) goes when
// the benchmarks have run, while Qt still stands. Windows torn down with the static objects
// reached Qt's pointing devices, gone by then, and the run crashed at exit.
#include <functional>

void EnsureBenchApp();
// The step runs once the benchmarks have run, the last added first.
void AtBenchEnd(std::function<void()> step);
