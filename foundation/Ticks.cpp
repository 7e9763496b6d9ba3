/*
 * Converts system milliseconds to 1/60 second ticks and times the wait cursor with them.
 * BeginBusyCursor only starts the count; StepBusyCursor shows the cursor once more than 8 ticks
 * have passed, so shorter operations never show it.
 */
#include "foundation/Ticks.h"

#include "platform/CursorShape.h"
#include "platform/SystemClock.h"

namespace {

bool gBusy = false;
bool gWaitShown = false;
int32_t gBusyTick = 0;

int32_t MsToTicks(uint64_t ms)
{
    // Adding 500 rounds to the nearest tick: 25 ms gives (1500 + 500) / 1000 = 2.
    return static_cast<int32_t>(static_cast<uint32_t>((ms * 60 + 500) / 1000));
}

} // namespace

int32_t GetTicks()
{
    return MsToTicks(GetTickCount());
}

int32_t GetDoubleClickTicks()
{
    return MsToTicks(GetDoubleClickTime());
}

void WaitTicks(int16_t n)
{
    int32_t start = GetTicks();
    while (GetTicks() - start < n)
        Sleep(1);
}

void BeginBusyCursor(bool on)
{
    gBusyTick = GetTicks();
    if (!on && gWaitShown) {
        SetStandardCursor(EStdCursor::Arrow);
        gWaitShown = false;
    }
    gBusy = on;
}

void StepBusyCursor()
{
    if (!gBusy)
        return;
    int32_t now = GetTicks();
    if (now - gBusyTick > 8) {
        SetStandardCursor(EStdCursor::Wait);
        gWaitShown = true;
        gBusyTick = now;
    }
}

bool IsBusyCursorOn()
{
    return gBusy;
}
