#pragma once
// The scratch block that sorting a bar's items swaps records through, made once at start-up so
// that a sort takes no memory of its own. Null until then: a sort then takes a block of its own.
constexpr int kSortBlockSize = 8196; // bytes

extern unsigned char* gSortBlock;
