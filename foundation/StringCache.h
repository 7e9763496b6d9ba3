#pragma once
// String texts cached per module, and "^"-separated string lists.
#include "platform/WinTypes.h"

#include <cstdint>

// Text `id` of the module (at most 255 characters), loaded once and kept for the run; "" for an
// id without text or when memory runs out, never null.
const char* GetCachedString(HINSTANCE module, int id);
// Loads text `id` into buffer and ends a part at every "^": each "^" becomes a zero byte, and the
// list ends with two zero bytes. False when nothing was loaded, when the second zero does not
// fit, or when the number of parts is odd (the parts come in pairs: description, pattern).
bool LoadStringList(HINSTANCE module, int id, char* buffer, int size);
// The splitting step of LoadStringList on `length` loaded bytes in a buffer of `size` bytes.
bool SplitStringList(char* buffer, int length, int size);
