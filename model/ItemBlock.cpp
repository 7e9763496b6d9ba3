/*
 * Keeps a track-bar's item records in one movable global memory block and opens, resizes or
 * duplicates records inside it. FindEnd checks the chain of record lengths, which InsertAtTime
 * then walks without checking again; insertions and resizes both go through Reallocate. That call
 * may move the block, so positions are carried across it as offsets and the data address is
 * fetched afresh.
 */
#include "model/ItemBlock.h"

#include "model/BarItem.h"
#include "model/BlockTable.h"
#include "platform/GlobalMemory.h"

#include <cstring>

namespace {
constexpr int32_t kBarHeaderSize = sizeof(TBarItemRec);
}

void CItemBlock::Free()
{
    HGLOBAL block = CBlockTable::Remove(Rec().handle);
    if (block) {
        GlobalUnlock(block);
        GlobalFree(block);
    }
    Rec().handle = 0;
}

// In a room of 80 bytes, asking for 100 makes a block of 150. In a room of 150, lengths from 75 to
// 150 leave the block alone and 74 cuts it down. A failed resize keeps the old block and the old
// length.
bool CItemBlock::Reallocate(int32_t n)
{
    if (n < 0)
        return false;
    HGLOBAL block = CBlockTable::Get(Rec().handle);
    if (!block) {
        block = GlobalAlloc(GMEM_MOVEABLE, static_cast<std::size_t>(n));
        if (!block)
            return false;
        const uint32_t handle = CBlockTable::Add(block);
        if (handle == 0) {
            GlobalFree(block);
            return false;
        }
        GlobalLock(block);
        Rec().handle = handle;
    } else if (const std::size_t room = GlobalSize(block);
               std::size_t(n) > room || std::size_t(n) < room / 2) {
        // A run grows a record at a time as a bar is filled: the block grows by half again
        // beyond what is asked, so that the next records fit without moving it. It shrinks
        // to the length once the run takes less than half of it.
        const std::size_t size =
            std::size_t(n) > room ? std::size_t(n) + std::size_t(n) / 2 : std::size_t(n);
        GlobalUnlock(block);
        HGLOBAL resized = GlobalReAlloc(block, size, GMEM_MOVEABLE);
        if (!resized) {
            GlobalLock(block);
            return false;
        }
        // GlobalReAlloc may return a different HGLOBAL, so the table entry is updated while the
        // handle number in the record stays the same.
        CBlockTable::Set(Rec().handle, resized);
        GlobalLock(resized);
    }
    Rec().length = n;
    return true;
}

int32_t CItemBlock::FindEnd() const
{
    const unsigned char* data = GetData();
    const int32_t length = Rec().length;
    int32_t offset = 0;
    while (data && length - offset >= kBarHeaderSize) {
        const auto* item = reinterpret_cast<const CBarItem*>(data + offset);
        if (item->IsEnd())
            return offset;
        const int16_t recordLength = item->Header().length;
        if (recordLength < kBarHeaderSize || recordLength > length - offset)
            return -1;
        offset += recordLength;
    }
    return -1;
}

CBarItem* CItemBlock::InsertAtTime(int16_t time, int32_t n)
{
    int32_t place = 0;
    if (unsigned char* data = GetData()) {
        const int32_t end = FindEnd();
        if (end < 0)
            return nullptr;
        while (place < end) {
            const auto* item = reinterpret_cast<const CBarItem*>(data + place);
            // Records of an equal time are passed, so with live times 0, 480 and 960 a new 480
            // goes in front of the 960.
            if (!item->IsDeleted() && item->Rec().time > time)
                break;
            place += item->Header().length;
        }
    }
    // Free leaves the length as it was, so without a block the old length has to count as 0.
    const int32_t oldLength = GetData() ? Rec().length : 0;
    if (n < 0 || !Reallocate(oldLength + n))
        return nullptr;
    unsigned char* data = GetData();
    std::memmove(data + place + n, data + place, static_cast<std::size_t>(oldLength - place));
    // The new record's length is zero too; the caller must set it before the run is walked again,
    // because FindEnd gives -1 there.
    std::memset(data + place, 0, static_cast<std::size_t>(n));
    auto* inserted = reinterpret_cast<CBarItem*>(data + place);
    if (n >= kBarHeaderSize)
        inserted->Rec().time = time;
    return inserted;
}

CBarItem* CItemBlock::ResizeItem(CBarItem* item, int32_t delta)
{
    unsigned char* data = GetData();
    const int32_t offset = static_cast<int32_t>(item->Bytes() - data);
    const int32_t length = item->Header().length;
    const int32_t total = Rec().length;
    const int32_t following = total - offset - length;
    if (delta < 0) {
        if (following <= 0 || -delta > length)
            return item;
        // For a record of 40 bytes at offset 100 in a run of 200, a delta of -10 moves the last 60
        // bytes from offset 140 to 130 and leaves a run of 190.
        item->Header().length = static_cast<int16_t>(length + delta);
        std::memmove(data + offset + length + delta, data + offset + length,
                     static_cast<std::size_t>(following));
        Reallocate(total + delta); // shrinking keeps the block when it cannot be resized
        Rec().length = total + delta;
        return reinterpret_cast<CBarItem*>(GetData() + offset);
    }
    if (length + delta > kMaxRecordLength || !Reallocate(total + delta))
        return nullptr;
    data = GetData();
    if (delta > 0) {
        std::memmove(data + offset + length + delta, data + offset + length,
                     static_cast<std::size_t>(following));
        std::memset(data + offset + length, 0, static_cast<std::size_t>(delta));
    }
    auto* resized = reinterpret_cast<CBarItem*>(data + offset);
    if (length + delta > 0)
        resized->Header().length = static_cast<int16_t>(length + delta);
    return resized;
}

// Doubles the record, then copies the first half over the second. The doubled length must fit the
// 16-bit field for a moment, so a record over 16383 bytes gives null.
CBarItem* CItemBlock::AppendCopy(CBarItem* item)
{
    const int32_t length = item->Header().length;
    CBarItem* grown = ResizeItem(item, length);
    if (!grown)
        return nullptr;
    grown->Header().length = static_cast<int16_t>(length);
    std::memcpy(grown->Bytes() + length, grown->Bytes(), static_cast<std::size_t>(length));
    return grown;
}
