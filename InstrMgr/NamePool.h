#pragma once
// The shared store of the name lists' texts. Texts are copied into blocks of 8192 bytes taken
// from the system; each block begins with a link to the block made before it. A text that no
// longer fits the current block starts a new one (a text too long for any block gets a block of
// its own size). Room of a replaced or removed text is not reused: every block is released
// together when the last user (a real name list) goes.
#include <cstddef>

struct TNamePool
{
    static constexpr std::size_t kBlockSize = 8192;

    // A user more or less; the last one to leave releases every block.
    static void AddUser();
    static void RemoveUser();
    // A zero-terminated copy of the first length bytes of text; null when memory runs out.
    static const char* Store(const char* text, std::size_t length);
    // Blocks held now (for tests).
    static int GetBlockCount();
};
