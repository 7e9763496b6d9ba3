#pragma once
// The system's colours by index (COLOR_WINDOW, COLOR_HIGHLIGHT, ...), read from the platform's
// palette when an application object exists, else the classic defaults.
#include "platform/gdi/GdiTypes.h"

COLORREF GetSysColor(int index);
