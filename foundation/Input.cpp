/*
 * Wraps cursor, key and screen queries of the system. The two force functions step
 * gCursorShowCount together with each ShowCursor call, so the count matches the system's only as
 * far as other code keeps to it. Modifier keys come in two forms: flags stored by
 * ReadModifierKeys, and direct queries that store nothing.
 */
#include "foundation/Input.h"

#include "platform/CursorShape.h"
#include "platform/KeyState.h"
#include "platform/Screen.h"
#include "platform/ui/MouseState.h"
#include "platform/ui/UiDefs.h"

int16_t gCursorShowCount = 0;
bool gCtrlDown = false;
bool gCapsLockOn = false;
bool gShiftDown = false;
bool gAltDown = false;

void SetArrowCursor()
{
    SetStandardCursor(EStdCursor::Arrow);
}

void SetAppCursor(int id)
{
    SetAppCursorShape(id);
}

void ForceShowCursor()
{
    while (gCursorShowCount < 0) {
        ShowCursor(true);
        ++gCursorShowCount;
    }
}

void ForceHideCursor()
{
    // From 2 this takes three hides (2, 1, 0) to reach -1; when already negative it does nothing.
    while (gCursorShowCount >= 0) {
        ShowCursor(false);
        --gCursorShowCount;
    }
}

bool IsMouseButtonDown()
{
    return CMouseState::IsMouseButtonDown();
}

void ReadModifierKeys()
{
    // The high bit means the key is down; for Caps Lock the low bit is the toggle state instead.
    gCtrlDown = GetKeyState(VK_CONTROL) & 0x8000;
    gCapsLockOn = GetKeyState(VK_CAPITAL) & 1;
    gShiftDown = GetKeyState(VK_SHIFT) & 0x8000;
    gAltDown = GetKeyState(VK_MENU) & 0x8000;
}

bool IsShiftDown()
{
    return GetAsyncKeyState(VK_SHIFT) & 0x8000;
}

bool IsCtrlDown()
{
    return GetAsyncKeyState(VK_CONTROL) & 0x8000;
}

bool IsAltDown()
{
    return GetAsyncKeyState(VK_MENU) & 0x8000;
}

bool IsKeyDown(int vkey)
{
    return GetAsyncKeyState(vkey) & 0x8000;
}

void GetFullScreenRect(RECT& rect)
{
    rect = RECT {0, GetSystemMetrics(SM_CYBORDER), GetSystemMetrics(SM_CXFULLSCREEN),
        GetSystemMetrics(SM_CYFULLSCREEN)};
}

void GetFullScreenRectCaption(RECT& rect)
{
    int caption = GetSystemMetrics(SM_CYCAPTION);
    rect = RECT {0, caption, GetSystemMetrics(SM_CXFULLSCREEN),
        GetSystemMetrics(SM_CYFULLSCREEN) + caption};
}

int GetMenuBarHeight()
{
    return GetSystemMetrics(SM_CYMENU);
}
