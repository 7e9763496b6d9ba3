#pragma once
// Program folder, display and work-area functions.
#include "platform/WinTypes.h"
#include "platform/gdi/GdiTypes.h"

#include <cstdint>
#include <memory>

class CBitmap;
class CDC;
class CWnd;

// Fetches the program's file name into buffer. With a file name, that name replaces everything
// after the last "/" (false when path + name + 1 exceed size); without one, the buffer is cut to
// the program's folder (a program in "/" gives "/"). True on success.
bool GetProgramPath(HINSTANCE module, char* buffer, int size, const char* fileName);
// The folder part of a path, in place: cut at the last "/", keeping a leading "/" (the root);
// with no "/" the path becomes empty.
void CutToFolder(char* path);
// 2 to the power of the display's bits per pixel, measured once; INT32_MAX for 31 bits or more.
int32_t GetDisplayColors();
// At least 256 colours.
bool HasManyColors();
// The desktop work area, else the whole desktop.
void GetWorkArea(RECT& rect);
// The window's rectangle on the screen, frame included (empty without a window).
RECT GetWindowRectOf(const CWnd* window);

// On displays of 256 colours or more fills each pixel row n of the rectangle (height h) with
// top + MulDiv(bottom - top, n, h) per colour channel; otherwise fills it with the flat colour,
// or the top colour when flat is kNoFlatColor. The context's background colour is kept.
constexpr COLORREF kNoFlatColor = 0xFFFFFFFF;
void FillGradient(CDC* dc, const RECT& rect, COLORREF top, COLORREF bottom, COLORREF flat);

// Bitmap resource id (of the program: the module is not consulted) with the button colours of
// the system: black, gray (0x808080), silver (0xC0C0C0) and white pixels become the system
// colours of the four indexes (kept as the program-wide replacement table for the next call);
// other colours stay. twoColor draws a disabled picture instead: silver becomes the silver
// index's colour and every other pixel the gray index's. Null when there is no such resource or
// memory runs out.
std::unique_ptr<CBitmap> LoadSysColorBitmap(HINSTANCE module, int resourceId, bool twoColor,
                                            int blackIndex = COLOR_BTNTEXT,
                                            int grayIndex = COLOR_BTNSHADOW,
                                            int silverIndex = COLOR_BTNFACE,
                                            int whiteIndex = COLOR_BTNHIGHLIGHT);

// For buttons and views that repeat while the left button is held: updates toUpdate (when given)
// at once, then waits until delay ms have passed or the left button is released. When the button
// is still down then, a mouse move at the pointer (window's client coordinates, MK_LBUTTON) is
// queued for window, whose handler repeats and calls this again. Window events are processed
// while it waits; a call made from within a wait returns at once, leaving the repetition to the
// waiting one.
void WaitAutoRepeat(CWnd* window, CWnd* toUpdate, int delay);
