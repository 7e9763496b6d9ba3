#pragma once
// The C allocator's heap of a program that runs one job and ends (the headless tool).
#include <cstddef>

// Grows the heap by `bytes` at once and asks the system to back that part with large pages
// (2 MB) where it offers them, before the job takes its memory: the first touch of each fresh
// 4 KB page is a fault into the system, and on virtual machines such a fault costs as much as
// tens of microseconds of work, so a job that fills a few megabytes of heap spent a tenth of its
// time on them. Freed memory is kept (up to 64 MB at the heap's top) and blocks up to 32 MB come
// from the heap, so the part stays the program's for the whole run. Call it first thing in main,
// once. Nothing is done where the allocator is not the system's own (the sanitizer builds) or
// when the heap cannot grow; a job that needs more heap than the part gets ordinary pages beyond.
void ReserveHeapOnLargePages(std::size_t bytes);
