#pragma once
// Movable memory blocks. A block is an owning byte buffer reached through a handle; its address
// holds until the block is resized. Lock counts are kept so that callers can pair lock and unlock
// as the program expects, but a block never moves while it exists except through GlobalReAlloc.
#include <cstddef>
#include <cstdint>

struct TGlobalBlock
{
    unsigned char* data = nullptr; // the bytes; null while the block is empty
    std::size_t size = 0;          // bytes in use
    int lockCount = 0;
};
using HGLOBAL = TGlobalBlock*;

constexpr unsigned GMEM_FIXED = 0x0000;
constexpr unsigned GMEM_MOVEABLE = 0x0002;
constexpr unsigned GMEM_ZEROINIT = 0x0040;
constexpr unsigned GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;

// A new block of n bytes (zeroed with GMEM_ZEROINIT); null when memory runs out.
HGLOBAL GlobalAlloc(unsigned flags, std::size_t n);
// Resizes the block; new bytes are zeroed with GMEM_ZEROINIT. Returns the handle (unchanged here),
// or null with the old block intact when memory runs out.
HGLOBAL GlobalReAlloc(HGLOBAL h, std::size_t n, unsigned flags);
// Frees the block; returns null. A null handle is ignored.
HGLOBAL GlobalFree(HGLOBAL h);
// The block's address (null for a null handle or an empty block); adds one to the lock count.
void* GlobalLock(HGLOBAL h);
// Lowers the lock count; true while the block stays locked.
bool GlobalUnlock(HGLOBAL h);
// The block's address (null for a null handle or an empty block), lock count untouched: what a
// lock at once followed by its unlock gives, for readers that only want the address.
inline void* GlobalAddress(HGLOBAL h)
{
    return h ? h->data : nullptr;
}
// The block's size in bytes (0 for a null handle).
std::size_t GlobalSize(HGLOBAL h);
// The block's lock count (0 for a null handle).
int GlobalLockCount(HGLOBAL h);

// For tests of out-of-memory paths: the next `n` allocations and resizes succeed, every later one
// fails, until the limit is lifted with a negative n.
void GlobalSetFailAfter(long n);
