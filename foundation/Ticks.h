#pragma once
// The program's clock in ticks of 1/60 second, and the busy (wait) cursor of long operations.
#include <cstdint>

// System milliseconds × 60 / 1000, rounded.
int32_t GetTicks();
// The double-click time in ticks.
int32_t GetDoubleClickTicks();
// Waits until GetTicks has advanced by n ticks (n <= 0 returns at once).
void WaitTicks(int16_t n);

// Switches the busy state on or off and remembers the tick. Switching it off puts back the arrow
// when the wait cursor was shown.
void BeginBusyCursor(bool on);
// While busy, shows the wait cursor again when more than 8 ticks passed since the last change.
// Long loops call it regularly.
void StepBusyCursor();
bool IsBusyCursorOn();
