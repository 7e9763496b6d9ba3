#pragma once
// The side table that turns the 32-bit block handles kept inside records into movable blocks.
// Records are moved and copied as bytes and hold no machine pointers; where the program's design
// keeps a block pointer in a record (a track-bar's items, a bar's item list), the record keeps a
// handle here instead. Handle 0 means no block. Entries live in fixed chunks that never move, so
// a reader on another thread (the performer) sees stable entries while the main thread adds new
// ones. Handles are added and removed on the main thread only.
#include "platform/GlobalMemory.h"

#include <cstdint>

class CBlockTable
{
public:
    // A new handle for the block (which may be null); 0 when no handle can be had.
    static uint32_t Add(HGLOBAL block);
    // The block of a handle; null for 0, an unknown or a removed handle.
    static HGLOBAL Get(uint32_t handle);
    // The locked address of the block of a handle (null as for Get, or for an empty block).
    static void* GetAddress(uint32_t handle);
    // Replaces the block of a live handle (after a resize gave a new one).
    static void Set(uint32_t handle, HGLOBAL block);
    // Forgets a handle and returns its block (the caller frees it); null for unknown handles.
    static HGLOBAL Remove(uint32_t handle);
    // Handles in use (for tests of leaks).
    static uint32_t CountInUse();
};
