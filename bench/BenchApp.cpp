#include "BenchApp.h"

#include <QApplication>

#include <cstdlib>

void EnsureBenchApp()
{
    if (QCoreApplication::instance())
        return;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "zin_bench";
    static char* argv[] = {name, nullptr};
    // With widgets: the score window's benchmarks open the editor's windows.
    new QApplication(argc, argv);
}
