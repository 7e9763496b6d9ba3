/*
 * Supplies tick counts, the double-click interval and a sleep from the standard clock and Qt.
 */
#include "platform/SystemClock.h"

#include <QGuiApplication>
#include <QStyleHints>

#include <chrono>
#include <thread>

namespace {

const std::chrono::steady_clock::time_point kStart = std::chrono::steady_clock::now();

} // namespace

DWORD GetTickCount()
{
    auto elapsed = std::chrono::steady_clock::now() - kStart;
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
    // Keeps the low 32 bits, so the count restarts at 0 after 4294967295. An unsigned difference
    // of two ticks stays right across one wrap.
    return static_cast<DWORD>(static_cast<uint64_t>(ms));
}

UINT GetDoubleClickTime()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return static_cast<UINT>(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    return 500;
}

void Sleep(DWORD ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
