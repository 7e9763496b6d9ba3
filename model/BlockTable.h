#pragma once
// The side table that turns the 32-bit block handles kept inside records into movable blocks.
// Records are moved and copied as bytes and hold no machine pointers; where the program's design
// keeps a block pointer in a record (a track-bar's items, a bar's item list), the record keeps a
// handle here instead. Handle 0 means no block. Entries live in fixed chunks that never move, so
// a reader on another thread (the performer) sees stable entries while the main thread adds new
// ones. Handles are added and removed on the main thread only.
#include "platform/GlobalMemory.h"

#include <atomic>
#include <cstdint>

namespace blocktable {

constexpr uint32_t kChunkBits = 10;
constexpr uint32_t kChunkSize = 1u << kChunkBits; // entries per chunk
constexpr uint32_t kChunkCount = 4096;            // at most 4M handles

struct TBlockEntry
{
    HGLOBAL block;
    bool inUse;
    uint32_t nextFree; // next free handle while not in use; 0 ends the list
};

// The chunks, made as handles are first given; inline so that reading a handle's block (done in
// every walk of a bar's records) takes no call.
inline std::atomic<TBlockEntry*> gChunks[kChunkCount];
inline uint32_t gHandleLimit = 1; // handles below this have an entry; handle 0 is never given

inline TBlockEntry* Entry(uint32_t handle)
{
    if (handle == 0 || handle >= gHandleLimit)
        return nullptr;
    TBlockEntry* chunk = gChunks[handle >> kChunkBits].load(std::memory_order_acquire);
    return chunk ? &chunk[handle & (kChunkSize - 1)] : nullptr;
}

} // namespace blocktable

class CBlockTable
{
public:
    // A new handle for the block (which may be null); 0 when no handle can be had.
    static uint32_t Add(HGLOBAL block);
    // The block of a handle; null for 0, an unknown or a removed handle.
    static HGLOBAL Get(uint32_t handle)
    {
        const blocktable::TBlockEntry* entry = blocktable::Entry(handle);
        return entry && entry->inUse ? entry->block : nullptr;
    }
    // The locked address of the block of a handle (null as for Get, or for an empty block).
    static void* GetAddress(uint32_t handle) { return GlobalAddress(Get(handle)); }
    // Replaces the block of a live handle (after a resize gave a new one).
    static void Set(uint32_t handle, HGLOBAL block);
    // Forgets a handle and returns its block (the caller frees it); null for unknown handles.
    static HGLOBAL Remove(uint32_t handle);
    // Handles in use (for tests of leaks).
    static uint32_t CountInUse();
};
