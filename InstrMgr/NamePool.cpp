#include "InstrMgr/NamePool.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

struct TPoolState
{
    char* current = nullptr; // the newest block; its first bytes link to the one before
    std::size_t used = 0;    // bytes used of the current block, link included
    int users = 0;
    int blocks = 0;
};

TPoolState gPool;

constexpr std::size_t kLinkSize = sizeof(char*);

char* NewBlock(std::size_t size)
{
    char* block = static_cast<char*>(std::malloc(size));
    if (!block)
        return nullptr;
    std::memcpy(block, &gPool.current, kLinkSize);
    ++gPool.blocks;
    return block;
}

void ReleaseAll()
{
    while (gPool.current) {
        char* previous = nullptr;
        std::memcpy(&previous, gPool.current, kLinkSize);
        std::free(gPool.current);
        gPool.current = previous;
    }
    gPool.used = 0;
    gPool.blocks = 0;
}

} // namespace

void TNamePool::AddUser()
{
    ++gPool.users;
}

void TNamePool::RemoveUser()
{
    if (gPool.users > 0 && --gPool.users == 0)
        ReleaseAll();
}

const char* TNamePool::Store(const char* text, std::size_t length)
{
    const std::size_t need = length + 1;
    if (kLinkSize + need > kBlockSize) {
        // A text longer than any block: a block of its own behind the current one, so that the
        // current block keeps its room.
        char* own = static_cast<char*>(std::malloc(kLinkSize + need));
        if (!own)
            return nullptr;
        if (gPool.current) {
            std::memcpy(own, gPool.current, kLinkSize);
            std::memcpy(gPool.current, &own, kLinkSize);
        } else {
            std::memset(own, 0, kLinkSize);
            gPool.current = own;
            gPool.used = kBlockSize; // full: the next text starts a block
        }
        ++gPool.blocks;
        char* copy = own + kLinkSize;
        std::memcpy(copy, text, length);
        copy[length] = 0;
        return copy;
    }
    if (!gPool.current || gPool.used + need > kBlockSize) {
        char* block = NewBlock(kBlockSize);
        if (!block)
            return nullptr;
        gPool.current = block;
        gPool.used = kLinkSize;
    }
    char* copy = gPool.current + gPool.used;
    std::memcpy(copy, text, length);
    copy[length] = 0;
    gPool.used += need;
    return copy;
}

int TNamePool::GetBlockCount()
{
    return gPool.blocks;
}
