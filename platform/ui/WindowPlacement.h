#pragma once
// A top-level window's placement as the program stores it between runs: how it is shown and its
// normal (restored) rectangle, whatever its state now. The record is the platform's 44-byte
// layout, kept byte for byte in the settings store.
#include "platform/gdi/GdiTypes.h"

#include <cstddef>

class CWnd;

// Show commands.
constexpr UINT SW_HIDE = 0;
constexpr UINT SW_SHOWNORMAL = 1;
constexpr UINT SW_SHOWMINIMIZED = 2;
constexpr UINT SW_SHOWMAXIMIZED = 3;
constexpr UINT SW_SHOWNOACTIVATE = 4;
constexpr UINT SW_SHOW = 5;
constexpr UINT SW_MINIMIZE = 6;
constexpr UINT SW_SHOWMINNOACTIVE = 7;
constexpr UINT SW_SHOWNA = 8;
constexpr UINT SW_RESTORE = 9;

struct WINDOWPLACEMENT
{
    UINT length;           // 44
    UINT flags;            // 0
    UINT showCmd;          // SW_*
    POINT ptMinPosition;   // where the window sits minimised (not used here)
    POINT ptMaxPosition;   // where the window sits maximised (not used here)
    RECT rcNormalPosition; // the restored window's rectangle, screen pixels
};
static_assert(sizeof(WINDOWPLACEMENT) == 44);
static_assert(offsetof(WINDOWPLACEMENT, rcNormalPosition) == 28);

// Fills the placement of the window's widget (length 44); false without a window.
bool GetWindowPlacement(const CWnd* window, WINDOWPLACEMENT& placement);
// Gives the window the normal rectangle and shows it by the show command (minimised, maximised,
// hidden, else normally); false without a window.
bool SetWindowPlacement(CWnd* window, const WINDOWPLACEMENT& placement);
// True when the rectangle shares at least one pixel with one of the screens.
bool IsOnAnyScreen(const RECT& rect);
