/*
 * Hands out numeric handles for memory blocks, kept in chunks of entries that are made on demand.
 * Add reuses a freed handle first and otherwise takes the next number at the limit. Remove links
 * the handle into a free list that runs through the entries themselves and returns the block to
 * the caller without freeing it.
 */
#include "model/BlockTable.h"

#include <atomic>
#include <new>

namespace {

uint32_t gFirstFree = 0; // most recently freed handle; 0 when none
uint32_t gInUse = 0;

} // namespace

uint32_t CBlockTable::Add(HGLOBAL block)
{
    uint32_t handle = gFirstFree;
    blocktable::TBlockEntry* entry = blocktable::Entry(handle);
    if (entry) {
        gFirstFree = entry->nextFree;
    } else {
        handle = blocktable::gHandleLimit;
        uint32_t chunkIndex = handle >> blocktable::kChunkBits;
        if (chunkIndex >= blocktable::kChunkCount)
            return 0;
        if (!blocktable::gChunks[chunkIndex].load(std::memory_order_acquire)) {
            auto* chunk = new (std::nothrow) blocktable::TBlockEntry[blocktable::kChunkSize]();
            if (!chunk)
                return 0;
            // Stored after the entries are zeroed, so code that loads the pointer with acquire
            // sees them that way.
            blocktable::gChunks[chunkIndex].store(chunk, std::memory_order_release);
        }
        ++blocktable::gHandleLimit;
        entry = blocktable::Entry(handle);
    }
    entry->block = block;
    entry->inUse = true;
    entry->nextFree = 0;
    ++gInUse;
    return handle;
}

void CBlockTable::Set(uint32_t handle, HGLOBAL block)
{
    blocktable::TBlockEntry* entry = blocktable::Entry(handle);
    if (entry && entry->inUse)
        entry->block = block;
}

HGLOBAL CBlockTable::Remove(uint32_t handle)
{
    blocktable::TBlockEntry* entry = blocktable::Entry(handle);
    if (!entry || !entry->inUse)
        return nullptr;
    HGLOBAL block = entry->block;
    entry->block = nullptr;
    entry->inUse = false;
    // The last handle freed is the first reused: after Remove(3) and Remove(5), Add returns 5,
    // then 3.
    entry->nextFree = gFirstFree;
    gFirstFree = handle;
    --gInUse;
    return block;
}

uint32_t CBlockTable::CountInUse()
{
    return gInUse;
}
