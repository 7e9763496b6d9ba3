#pragma once
// The program-wide error code and the two raising helpers. The code is set immediately before an
// exception is raised and read by whoever catches it (the document and the task runner).
#include <cstdint>

// Error codes in use.
constexpr int16_t kErrNone = 0;
constexpr int16_t kErrCancelled = 1;     // cancelled; no message is shown
constexpr int16_t kErrOutOfMemory = 100; // memory ran out
constexpr int16_t kErrBadFormat = 101;   // the file is not of a known format
constexpr int16_t kErrTooNew = 103;      // the file needs a later version of the program
constexpr int16_t kErrForeignTooOld = 105; // an Encore or MusicTime score too old to convert
constexpr int16_t kErrLibraryOpen = -43; // a library file cannot be opened

extern int16_t gErrorCode;

// Sets the code to 100 and raises CMemoryException.
[[noreturn]] void RaiseMemoryError();
// Returns at once for code 0; otherwise sets the code and raises the silent CUserException.
void RaiseError(int16_t code);
