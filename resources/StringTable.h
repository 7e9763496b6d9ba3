#pragma once
// The program's string table, generated at build time from resources/strings/*.txt. The entries
// are sorted by id and every id occurs once; the texts are zero-terminated Windows-1252 bytes.
#include <cstdint>

struct TResString
{
    uint16_t id;      // the program's string number
    uint16_t length;  // bytes of text without the terminator
    const char* text; // zero-terminated
};

extern const TResString gResStrings[];
extern const int gResStringCount;
