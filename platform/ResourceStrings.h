#pragma once
// Lookup of the program's string table by number.
#include "platform/WinTypes.h"

// Copies text `id` into buffer (at most bufferMax - 1 bytes, always zero-terminated when
// bufferMax > 0) and returns the bytes copied; 0 and an empty buffer for an id without text.
// Every module handle reads the program's own table.
int LoadStringA(HINSTANCE module, UINT id, char* buffer, int bufferMax);

// The whole text of `id` (zero-terminated, valid for the run) and its length; null for an id
// without text.
const char* FindResourceString(UINT id, int* length = nullptr);
