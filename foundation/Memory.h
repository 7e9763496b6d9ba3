#pragma once
// Memory helpers: the standard allocator, movable blocks and swapping.
#include "platform/GlobalMemory.h"

#include <cstddef>
#include <cstdint>

void* NewBlock(std::size_t n);
void FreeBlock(void* p);
// Allocates n zeroed bytes and remembers the block in gLastZeroedBlock; null on failure.
void* NewZeroed(std::size_t n);
extern void* gLastZeroedBlock;

HGLOBAL AllocGlobal(std::size_t n);
void FreeGlobal(HGLOBAL h);
void* LockGlobal(HGLOBAL h);
void UnlockGlobal(HGLOBAL h);
std::size_t GetGlobalSize(HGLOBAL h);
// Lock, unlock, return the address.
void* GetGlobalAddress(HGLOBAL h);
// n = 0 does nothing and returns 0; otherwise resizes the block and returns 0, replacing the
// caller's handle when it changed; 100 when the block could not be resized (it is unchanged).
int16_t ReallocGlobal(HGLOBAL& h, std::size_t n);

void SwapPointers(void** a, void** b);
void SwapMemory(void* a, void* b, std::size_t n);
