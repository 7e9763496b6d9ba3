#include "BenchApp.h"

#include <QGuiApplication>

#include <cstdlib>

void EnsureBenchApp()
{
    if (QGuiApplication::instance())
        return;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "zin_bench";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
}
