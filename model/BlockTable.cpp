#include "model/BlockTable.h"

#include <atomic>
#include <new>

namespace {

constexpr uint32_t kChunkBits = 10;
constexpr uint32_t kChunkSize = 1u << kChunkBits; // entries per chunk
constexpr uint32_t kChunkCount = 4096;            // at most 4M handles

struct TBlockEntry
{
    HGLOBAL block;
    bool inUse;
    uint32_t nextFree; // next free handle while not in use; 0 ends the list
};

std::atomic<TBlockEntry*> gChunks[kChunkCount];
uint32_t gHandleLimit = 1; // handles below this have an entry; handle 0 is never given
uint32_t gFirstFree = 0;   // most recently freed handle; 0 when none
uint32_t gInUse = 0;

TBlockEntry* Entry(uint32_t handle)
{
    if (handle == 0 || handle >= gHandleLimit)
        return nullptr;
    TBlockEntry* chunk = gChunks[handle >> kChunkBits].load(std::memory_order_acquire);
    return chunk ? &chunk[handle & (kChunkSize - 1)] : nullptr;
}

} // namespace

uint32_t CBlockTable::Add(HGLOBAL block)
{
    uint32_t handle = gFirstFree;
    TBlockEntry* entry = Entry(handle);
    if (entry) {
        gFirstFree = entry->nextFree;
    } else {
        handle = gHandleLimit;
        uint32_t chunkIndex = handle >> kChunkBits;
        if (chunkIndex >= kChunkCount)
            return 0;
        if (!gChunks[chunkIndex].load(std::memory_order_acquire)) {
            auto* chunk = new (std::nothrow) TBlockEntry[kChunkSize]();
            if (!chunk)
                return 0;
            gChunks[chunkIndex].store(chunk, std::memory_order_release);
        }
        ++gHandleLimit;
        entry = Entry(handle);
    }
    entry->block = block;
    entry->inUse = true;
    entry->nextFree = 0;
    ++gInUse;
    return handle;
}

HGLOBAL CBlockTable::Get(uint32_t handle)
{
    TBlockEntry* entry = Entry(handle);
    return entry && entry->inUse ? entry->block : nullptr;
}

void* CBlockTable::GetAddress(uint32_t handle)
{
    return GlobalAddress(Get(handle));
}

void CBlockTable::Set(uint32_t handle, HGLOBAL block)
{
    TBlockEntry* entry = Entry(handle);
    if (entry && entry->inUse)
        entry->block = block;
}

HGLOBAL CBlockTable::Remove(uint32_t handle)
{
    TBlockEntry* entry = Entry(handle);
    if (!entry || !entry->inUse)
        return nullptr;
    HGLOBAL block = entry->block;
    entry->block = nullptr;
    entry->inUse = false;
    entry->nextFree = gFirstFree;
    gFirstFree = handle;
    --gInUse;
    return block;
}

uint32_t CBlockTable::CountInUse()
{
    return gInUse;
}
