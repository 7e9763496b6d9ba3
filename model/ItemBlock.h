#pragma once
// The packed run of bar item records of a track-bar, in one movable block: the records in time
// order, ended by the end record. The block is reached through a 32-bit handle (BlockTable.h) so
// that the track-bar record holding it stays plain bytes. Record addresses hold only until the
// next insertion, deletion, resize or compaction. CItemBlock is a view of the 12 bytes of
// TItemBlockRec inside the track-bar record.
#include "model/BlockTable.h"

#include <cstdint>

class CBarItem;

struct __attribute__((packed, may_alias)) TItemBlockRec
{
    int32_t length;  // bytes of the run, end record included (after a read: 14 zero bytes more)
    uint32_t handle; // the block's handle; 0 while there is none
    uint32_t spare;  // 0; the block's address is kept with its handle
};
static_assert(sizeof(TItemBlockRec) == 12);

class CItemBlock
{
public:
    CItemBlock() = delete;
    CItemBlock(const CItemBlock&) = delete;
    CItemBlock& operator=(const CItemBlock&) = delete;

    TItemBlockRec& Rec() { return *reinterpret_cast<TItemBlockRec*>(this); }
    const TItemBlockRec& Rec() const { return *reinterpret_cast<const TItemBlockRec*>(this); }

    int32_t GetLength() const { return Rec().length; }
    // The first byte of the run; null while there is no block.
    unsigned char* GetData() const
    {
        return static_cast<unsigned char*>(CBlockTable::GetAddress(Rec().handle));
    }
    CBarItem* GetFirst() const { return reinterpret_cast<CBarItem*>(GetData()); }
    // Forgets the block without freeing it (a record that never had one).
    void Reset() { Rec() = TItemBlockRec{0, 0, 0}; }
    // Frees the block when there is one and forgets it; the length keeps its value.
    void Free();

    // Resizes the block to n bytes (allocating when there is none) and stores n as the length;
    // false when the memory is not there (the old block stays).
    bool Reallocate(int32_t n);
    // Opens n zeroed bytes after every live record of a time at most t (and after deleted records
    // before the first later live record), stores t in their time field and returns them; null
    // when the block cannot grow.
    CBarItem* InsertAtTime(int16_t time, int32_t n);
    // Grows the record by delta zeroed bytes at its end or shrinks it by -delta bytes from its
    // end; returns its (possibly moved) address, null when the block cannot grow.
    CBarItem* ResizeItem(CBarItem* item, int32_t delta);
    // Duplicates the record right after itself; returns the first of the two, null when the
    // block cannot grow.
    CBarItem* AppendCopy(CBarItem* item);
    // The offset of the end record, walking at most the run's length; -1 when the run is broken
    // (no end record, or a length that is not positive or runs past the run).
    int32_t FindEnd() const;
};
