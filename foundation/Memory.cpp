/*
 * Thin wrappers over the C heap and movable global blocks, plus two swaps. Blocks from NewBlock
 * and NewZeroed belong to FreeBlock, handles from AllocGlobal to FreeGlobal.
 */
#include "foundation/Memory.h"

#include "foundation/Errors.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

void* gLastZeroedBlock = nullptr;

void* NewBlock(std::size_t n)
{
    // malloc(0) may return null, so one byte is requested and null can only mean failure.
    return std::malloc(n ? n : 1);
}

void FreeBlock(void* p)
{
    std::free(p);
}

void* NewZeroed(std::size_t n)
{
    void* p = std::calloc(n ? n : 1, 1);
    gLastZeroedBlock = p;
    return p;
}

HGLOBAL AllocGlobal(std::size_t n)
{
    return GlobalAlloc(GMEM_MOVEABLE, n);
}

void FreeGlobal(HGLOBAL h)
{
    GlobalFree(h);
}

void* LockGlobal(HGLOBAL h)
{
    return GlobalLock(h);
}

void UnlockGlobal(HGLOBAL h)
{
    GlobalUnlock(h);
}

std::size_t GetGlobalSize(HGLOBAL h)
{
    return GlobalSize(h);
}

void* GetGlobalAddress(HGLOBAL h)
{
    void* p = GlobalLock(h);
    GlobalUnlock(h);
    return p;
}

int16_t ReallocGlobal(HGLOBAL& h, std::size_t n)
{
    if (n == 0)
        return 0;
    HGLOBAL resized = GlobalReAlloc(h, n, GMEM_MOVEABLE);
    // The caller's handle is replaced only on success, because a failed resize leaves the old
    // block allocated.
    if (!resized)
        return kErrOutOfMemory;
    h = resized;
    return 0;
}

void SwapPointers(void** a, void** b)
{
    std::swap(*a, *b);
}

void SwapMemory(void* a, void* b, std::size_t n)
{
    auto* x = static_cast<unsigned char*>(a);
    auto* y = static_cast<unsigned char*>(b);
    for (std::size_t i = 0; i < n; ++i)
        std::swap(x[i], y[i]);
}
