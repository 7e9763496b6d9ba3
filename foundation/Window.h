#pragma once
// Program folder, display and work-area functions.
#include "platform/WinTypes.h"
#include "platform/gdi/GdiTypes.h"

#include <cstdint>

class CDC;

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

// On displays of 256 colours or more fills each pixel row n of the rectangle (height h) with
// top + MulDiv(bottom - top, n, h) per colour channel; otherwise fills it with the flat colour,
// or the top colour when flat is kNoFlatColor. The context's background colour is kept.
constexpr COLORREF kNoFlatColor = 0xFFFFFFFF;
void FillGradient(CDC* dc, const RECT& rect, COLORREF top, COLORREF bottom, COLORREF flat);
