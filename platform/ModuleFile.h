#pragma once
// The program's own file, found from the running executable (/proc/self/exe). Paths use "/" and
// keep their case: Linux file names are case-sensitive.
#include "platform/WinTypes.h"

#include <string>

// Copies the full path of the program's file into buffer (cut to size - 1 bytes and terminated)
// and returns its length; 0 when it cannot be found. Every module is the program.
DWORD GetModuleFileNameA(HMODULE module, char* buffer, DWORD size);
// The full path of the program's file ("" when it cannot be found).
std::string GetProgramFile();
