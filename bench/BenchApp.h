#pragma once
// The benchmarks' application object, made once (offscreen) when none exists. It is never
// destroyed: Qt's per-thread font cache is gone by the time static objects are, and a
// QGuiApplication destroyed then crashes the run at exit.
void EnsureBenchApp();
