#pragma once
// The system's millisecond clock (monotonic, counted from the program's start, wrapping after
// about 49 days) and the user's double-click time.
#include "platform/WinTypes.h"

DWORD GetTickCount();
// The double-click interval in milliseconds (500 without a user interface).
UINT GetDoubleClickTime();
// Gives up the processor for about ms milliseconds.
void Sleep(DWORD ms);
