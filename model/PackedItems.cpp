/*
 * Converts runs of item records between their live form in memory and the packed form, and loads
 * packed runs from a file. Measuring and unpacking share one walk that checks a record's length
 * before handing it on, so both arrive at the same total for the same input. Loading depends on
 * that: it measures the run, resizes the block to the result, then unpacks into it. Packing has
 * its own loop, which takes its lengths from the live headers. Bad input is reported by a raised
 * error, not by the return value.
 */
#include "model/PackedItems.h"

#include "foundation/Errors.h"
#include "foundation/Memory.h"
#include "model/KindRegistry.h"
#include "model/ScoreItem.h"
#include "platform/File.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

constexpr int kPackedHeader = 4; // length, kind, size percent

// The 16-bit length is read as signed, so the bytes FF FF give -1 and count as not positive.
int StoredLength(const unsigned char* p)
{
    return int16_t(p[0] | (p[1] << 8));
}

// The minimum length in memory of a packed record's kind (and subtype, when it has one).
int MinLengthOf(const unsigned char* packed, int storedLength)
{
    // A zeroed record with just the kind and subtype filled in serves for the lookup. Packed data
    // begins 4 bytes into the live record, so packed byte 2 belongs at byte 6.
    unsigned char probe[sizeof(TBarItemRec) + 1] = {};
    probe[6] = packed[2];
    // A record too short to hold a subtype leaves it 0; reading on would take a byte that is not
    // its own.
    if (storedLength > kSubtypeOffset - 4)
        probe[kSubtypeOffset] = packed[kSubtypeOffset - 4];
    return GetMinItemSize(*reinterpret_cast<const CScoreItem*>(probe));
}

// Walks count packed records (or up to the end record) and gives each one's place and memory
// length to the visitor; returns the memory total. Stops at a length that is not positive,
// except in a walk up to the end record: there it is a run without its end.
template <class TVisit>
int32_t WalkPacked(const unsigned char* source, int32_t sourceSize, int count, TVisit visit)
{
    int32_t offset = 0;
    int32_t total = 0;
    for (int i = 0; count < 0 || i < count; ++i) {
        if (sourceSize - offset < 2)
            RaiseError(kErrBadFormat); // fewer records than counted, or no end record
        const int stored = StoredLength(source + offset);
        if (stored <= 0) {
            if (count < 0)
                RaiseError(kErrBadFormat);
            break;
        }
        // The lower bound guarantees that the kind byte at offset 2 belongs to the record.
        if (stored < kPackedHeader || stored > sourceSize - offset ||
            stored + 4 > kMaxRecordLength)
            RaiseError(kErrBadFormat);
        // A stored length of 10 needs 14 bytes in memory; if the kind's minimum is 20, the record
        // takes 20.
        const int length = std::max(stored + 4, MinLengthOf(source + offset, stored));
        visit(source + offset, stored, length, total);
        total += length;
        const bool end = source[offset + 2] == kKindEnd;
        offset += stored;
        if (count < 0 && end)
            break;
    }
    return total;
}

} // namespace

int32_t MeasureUnpackedItems(const void* source, int32_t sourceSize, int count)
{
    return WalkPacked(static_cast<const unsigned char*>(source), sourceSize, count,
                      [](const unsigned char*, int, int, int32_t) {});
}

int32_t UnpackItems(const void* source, int32_t sourceSize, void* destination,
                    int32_t destinationSize, int count)
{
    auto* out = static_cast<unsigned char*>(destination);
    return WalkPacked(static_cast<const unsigned char*>(source), sourceSize, count,
                      [&](const unsigned char* packed, int stored, int length, int32_t at) {
                          if (length > destinationSize - at)
                              RaiseError(kErrBadFormat);
                          unsigned char* record = out + at;
                          // Clearing the full length first leaves zeros in the bytes that the
                          // shorter packed copy does not reach.
                          std::memset(record, 0, static_cast<std::size_t>(length));
                          std::memcpy(record + 4, packed, static_cast<std::size_t>(stored));
                          ConstructItemOfKind(packed[2], record);
                          // The copy brought the packed length into this field, so it is replaced
                          // by the length in memory.
                          reinterpret_cast<CScoreItem*>(record)->Header().length =
                              static_cast<int16_t>(length);
                      });
}

int32_t PackItems(const void* first, int32_t sourceSize, void* destination,
                  int32_t destinationSize, int count)
{
    auto* in = static_cast<const unsigned char*>(first);
    auto* out = static_cast<unsigned char*>(destination);
    int32_t from = 0;
    int32_t to = 0;
    for (int i = 0; count < 0 || i < count; ++i) {
        if (sourceSize - from < int32_t(sizeof(TScoreItemRec)))
            RaiseError(kErrBadFormat);
        const auto& item = *reinterpret_cast<const CScoreItem*>(in + from);
        const int length = item.Header().length;
        if (length <= 0)
            break;
        if (length < int(sizeof(TScoreItemRec)) || length > sourceSize - from ||
            length - 4 > destinationSize - to)
            RaiseError(kErrBadFormat);
        const bool end = item.Header().kind == kKindEnd;
        std::memcpy(out + to, in + from + 4, static_cast<std::size_t>(length - 4));
        const int stored = length - 4;
        // Overwrites the memory length that the copy carried along. A record of 300 bytes stores
        // 296, written as 28 01 in hex.
        out[to] = static_cast<unsigned char>(stored);
        out[to + 1] = static_cast<unsigned char>(stored >> 8);
        from += length;
        to += stored;
        if (count < 0 && end)
            break;
    }
    return to;
}

int32_t ReadPackedItems(CFile& file, HGLOBAL block, int count)
{
    unsigned char sizeBytes[4];
    if (file.Read(sizeBytes, 4) != 4)
        RaiseError(kErrBadFormat);
    const int32_t byteCount = int32_t(uint32_t(sizeBytes[0]) | (uint32_t(sizeBytes[1]) << 8) |
                                      (uint32_t(sizeBytes[2]) << 16) |
                                      (uint32_t(sizeBytes[3]) << 24));
    // Byte counts from 0x80000000 up have turned negative here. Checking against the rest of the
    // file comes before the allocation, so a bad count cannot ask for a huge block.
    if (byteCount < 0 || uint64_t(byteCount) > file.GetLength() - file.GetPosition())
        RaiseError(kErrBadFormat);
    std::unique_ptr<unsigned char, void (*)(void*)> packed(
        static_cast<unsigned char*>(NewBlock(static_cast<std::size_t>(byteCount))), FreeBlock);
    if (!packed)
        RaiseMemoryError();
    if (byteCount > 0 &&
        file.Read(packed.get(), static_cast<UINT>(byteCount)) != static_cast<UINT>(byteCount))
        RaiseError(kErrBadFormat);
    // Measuring first lets a malformed run raise its error while the caller's block is still
    // untouched.
    const int32_t needed = MeasureUnpackedItems(packed.get(), byteCount, count);
    const std::size_t oldSize = GlobalSize(block);
    // An empty run still asks for one byte, though the size returned is 0.
    if (ReallocGlobal(block, static_cast<std::size_t>(std::max<int32_t>(needed, 1))) != 0)
        RaiseMemoryError();
    try {
        UnpackItems(packed.get(), byteCount, GetGlobalAddress(block), needed, count);
    } catch (...) {
        GlobalReAlloc(block, oldSize, GMEM_MOVEABLE);
        throw;
    }
    return needed;
}
