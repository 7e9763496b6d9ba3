#pragma once
// Screen metrics of the primary screen. Without a screen (no user interface) the answers are
// those of a 1024 x 768 display of 24 bits per pixel.
#include "platform/gdi/GdiTypes.h"

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXVSCROLL = 2; // width of a vertical scroll bar
constexpr int SM_CYHSCROLL = 3; // height of a horizontal scroll bar
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;
constexpr int SM_CXICON = 11;
constexpr int SM_CYICON = 12;
constexpr int SM_CYMENU = 15;
constexpr int SM_CXFULLSCREEN = 16;
constexpr int SM_CYFULLSCREEN = 17;

int GetSystemMetrics(int index);
// The desktop minus task bars and panels, in screen coordinates; false without a screen.
bool GetScreenWorkArea(RECT& rect);
// The whole desktop.
RECT GetDesktopRect();
// Bits per pixel of the display (planes × bits per pixel).
int GetScreenBitsPerPixel();
