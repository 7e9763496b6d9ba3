#pragma once
// Cursor shape and visibility, mouse-button and key state, and the screen's full-screen
// rectangles, as the program's handlers ask for them.
#include "platform/gdi/GdiTypes.h"

#include <cstdint>

void SetArrowCursor();
// A cursor resource of the program by number.
void SetAppCursor(int id);
// The program's own count of its show and hide calls (0 at start; the cursor shows while it is
// not negative). ForceShowCursor shows until the count is 0, ForceHideCursor hides until it is -1.
extern int16_t gCursorShowCount;
void ForceShowCursor();
void ForceHideCursor();

// True while the left or the right mouse button is down (the pointer as CMouseState reads it).
bool IsMouseButtonDown();

// Filled by ReadModifierKeys from the key state of the input being processed.
extern bool gCtrlDown;
extern bool gCapsLockOn;
extern bool gShiftDown;
extern bool gAltDown;
void ReadModifierKeys();
// The state of the key now.
bool IsShiftDown();
bool IsCtrlDown();
bool IsAltDown();
bool IsKeyDown(int vkey);

// (0, border height, full-screen width, full-screen height).
void GetFullScreenRect(RECT& rect);
// (0, caption height, full-screen width, full-screen height + caption height).
void GetFullScreenRectCaption(RECT& rect);
int GetMenuBarHeight();
