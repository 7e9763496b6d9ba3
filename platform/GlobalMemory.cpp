/*
 * Implements movable blocks as a heap-allocated record that owns a separate malloc buffer. The
 * handle is the record's address, so it stays valid while the buffer is resized, but an address
 * got from GlobalLock must be fetched again after GlobalReAlloc. Lock counts do not hold back a
 * resize or a free.
 */
#include "platform/GlobalMemory.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

long gFailAfter = -1; // allocations left before failing; negative: no limit

bool AllocationAllowed()
{
    if (gFailAfter < 0)
        return true;
    if (gFailAfter == 0)
        return false;
    // With a limit of 2 the count goes 2, 1, 0; the third request fails and so do later ones.
    --gFailAfter;
    return true;
}

} // namespace

void GlobalSetFailAfter(long n)
{
    gFailAfter = n;
}

HGLOBAL GlobalAlloc(unsigned flags, std::size_t n)
{
    if (!AllocationAllowed())
        return nullptr;
    auto* block = new (std::nothrow) TGlobalBlock;
    if (!block)
        return nullptr;
    if (n > 0) {
        block->data = static_cast<unsigned char*>(
            (flags & GMEM_ZEROINIT) ? std::calloc(n, 1) : std::malloc(n));
        if (!block->data) {
            delete block;
            return nullptr;
        }
    }
    block->size = n;
    return block;
}

HGLOBAL GlobalReAlloc(HGLOBAL h, std::size_t n, unsigned flags)
{
    if (!h || !AllocationAllowed())
        return nullptr;
    // Handled apart because realloc with size 0 may free the buffer and return null, which would
    // look like a failure.
    if (n == 0) {
        std::free(h->data);
        h->data = nullptr;
        h->size = 0;
        return h;
    }
    // A failed realloc leaves the old buffer valid, so h->data is not overwritten yet.
    auto* data = static_cast<unsigned char*>(std::realloc(h->data, n));
    if (!data)
        return nullptr;
    if ((flags & GMEM_ZEROINIT) && n > h->size)
        std::memset(data + h->size, 0, n - h->size);
    h->data = data;
    h->size = n;
    return h;
}

HGLOBAL GlobalFree(HGLOBAL h)
{
    if (h) {
        std::free(h->data);
        delete h;
    }
    return nullptr;
}

void* GlobalLock(HGLOBAL h)
{
    if (!h)
        return nullptr;
    ++h->lockCount;
    return h->data;
}

bool GlobalUnlock(HGLOBAL h)
{
    if (!h || h->lockCount == 0)
        return false;
    return --h->lockCount > 0;
}

std::size_t GlobalSize(HGLOBAL h)
{
    return h ? h->size : 0;
}

int GlobalLockCount(HGLOBAL h)
{
    return h ? h->lockCount : 0;
}
