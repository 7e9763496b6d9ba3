#pragma once
// The handful of basic Windows types the program's code is written against. The program is one
// module: every module handle names the program itself.
#include <cstdint>

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = unsigned int;
using LONG = int32_t;

struct TModule;
using HINSTANCE = TModule*;
using HMODULE = HINSTANCE;

// The program's own module handle (never null).
HINSTANCE GetProgramInstance();
