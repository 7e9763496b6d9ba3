#include "model/ItemArray.h"

#include "foundation/Errors.h"
#include "foundation/Memory.h"
#include "model/ChunkStream.h"
#include "model/KindRegistry.h"
#include "model/PackedItems.h"
#include "model/ScoreItem.h"
#include "platform/File.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

// The length field of the record at p (any alignment).
int16_t RecordLength(const void* p)
{
    return reinterpret_cast<const TScoreItemRec*>(p)->length;
}

// A block from NewBlock, freed on every way out.
using TTempBlock = std::unique_ptr<unsigned char, void (*)(void*)>;

TTempBlock NewTempBlock(int32_t n)
{
    return TTempBlock(static_cast<unsigned char*>(NewBlock(std::size_t(std::max(n, 1)))),
                      FreeBlock);
}

} // namespace

CStdArray* CItemArray::NewEmpty() const
{
    return new (std::nothrow) CItemArray;
}

void* CItemArray::GetAt(int16_t index)
{
    if (index < 0 || index > m_count)
        return nullptr;
    unsigned char* data = Bytes();
    int32_t offset = 0;
    for (int16_t i = 0; i < index; ++i) {
        if (m_byteTotal - offset < int32_t(sizeof(TScoreItemRec)))
            return nullptr;
        const int16_t length = RecordLength(data + offset);
        if (length <= 0 || length > m_byteTotal - offset)
            return nullptr; // a broken run: never walk outside the block
        offset += length;
    }
    return data ? data + offset : nullptr;
}

int16_t CItemArray::SizeOfElement(const void* element)
{
    m_elementSize = element ? RecordLength(element) : int16_t(0);
    return m_elementSize;
}

int16_t CItemArray::CountRecords(int32_t bytes) const
{
    const unsigned char* data = Bytes();
    int32_t offset = 0;
    int16_t records = 0;
    while (bytes - offset >= int32_t(sizeof(TScoreItemRec)) && records < kMaxCount) {
        const int16_t length = RecordLength(data + offset);
        if (length < int16_t(sizeof(TScoreItemRec)) || length > bytes - offset)
            break;
        offset += length;
        ++records;
    }
    return records;
}

void CItemArray::ConstructItem(void* record)
{
    ConstructItemOfKind(static_cast<TScoreItemRec*>(record)->kind, record);
}

void CItemArray::RebuildItems()
{
    unsigned char* data = Bytes();
    int32_t offset = 0;
    for (int16_t i = 0; i < m_count; ++i) {
        if (m_byteTotal - offset < int32_t(sizeof(TScoreItemRec)))
            break;
        auto* record = reinterpret_cast<TScoreItemRec*>(data + offset);
        const int16_t length = record->length;
        if (length < int16_t(sizeof(TScoreItemRec)) || length > m_byteTotal - offset)
            break;
        ConstructItem(record);
        record->length = length;
        offset += length;
    }
}

// ---- raw form ----------------------------------------------------------------------------------

void CItemArray::ReadHeaderFromFile(CFile& file)
{
    CStdArray::ReadHeaderFromFile(file);
    // The file holds the records without their class words.
    const int64_t total = int64_t(m_byteTotal) + 4 * int64_t(m_count);
    if (total > INT32_MAX) {
        m_count = 0;
        m_byteTotal = 0;
        RaiseError(kErrBadFormat);
    }
    m_byteTotal = static_cast<int32_t>(total);
}

void CItemArray::ReadDataFromFile(CFile& file)
{
    const int16_t count = m_count;
    const int32_t packedSize = m_byteTotal - 4 * int32_t(count);
    m_count = 0;
    m_byteTotal = 0;
    if (packedSize < 0 || packedSize > FileBytesLeft(file))
        RaiseError(kErrBadFormat);
    if (count == 0)
        return;
    TTempBlock packed = NewTempBlock(packedSize);
    if (!packed)
        RaiseMemoryError();
    ReadFileBytes(file, packed.get(), packedSize);
    gErrorCode = kErrNone;
    const int32_t needed = MeasureUnpackedItems(packed.get(), packedSize, count);
    HGLOBAL unpacked = GlobalAlloc(GMEM_MOVEABLE, std::size_t(std::max(needed, 1)));
    if (!unpacked)
        RaiseMemoryError();
    try {
        UnpackItems(packed.get(), packedSize, GlobalLock(unpacked), needed, count);
    } catch (...) {
        GlobalUnlock(unpacked);
        GlobalFree(unpacked);
        throw;
    }
    // The unpacked block replaces the array's block.
    if (m_memory) {
        GlobalUnlock(m_memory);
        GlobalFree(m_memory);
    }
    m_memory = unpacked;
    m_byteTotal = needed;
    // Unpacking stops at a length that is not positive: every counted record must be there.
    if (CountRecords(needed) < count) {
        m_byteTotal = 0;
        RaiseError(kErrBadFormat);
    }
    m_count = count;
    // Unpacking bound each record to the class of its kind byte; a typed array binds its own.
    RebuildItems();
}

void CItemArray::WriteHeaderToFile(CFile& file, uint32_t tag)
{
    const int32_t byteTotal = m_byteTotal;
    m_byteTotal -= 4 * int32_t(m_count);
    try {
        CStdArray::WriteHeaderToFile(file, tag);
    } catch (...) {
        m_byteTotal = byteTotal;
        throw;
    }
    m_byteTotal = byteTotal;
}

void CItemArray::WriteDataToFile(CFile& file)
{
    const int32_t packedSize = m_byteTotal - 4 * int32_t(m_count);
    if (m_count == 0 || packedSize <= 0)
        return;
    TTempBlock packed = NewTempBlock(packedSize);
    if (!packed)
        RaiseMemoryError();
    const int32_t written = PackItems(Bytes(), m_byteTotal, packed.get(), packedSize, m_count);
    file.Write(packed.get(), static_cast<UINT>(written));
}

// ---- chunk form --------------------------------------------------------------------------------

void CItemArray::ReadRecordAt(CChunkStream& stream, void* record)
{
    ConstructItem(record);
    static_cast<CScoreItem*>(record)->Read(stream);
}

void CItemArray::ReadElement(CChunkStream& stream, int16_t index)
{
    void* record = GetAt(index);
    if (!record)
        RaiseError(kErrBadFormat);
    ReadRecordAt(stream, record);
}

void CItemArray::ReadChunk(CChunkStream& stream, uint32_t tag)
{
    stream.ReadChunk(tag);
    const int32_t storedTotal = stream.ReadLong();
    const int16_t count = stream.ReadShort();
    if (storedTotal < 0)
        RaiseError(kErrBadFormat);
    CheckChunkCount(stream, count, kMinChunkRecordSize);
    // The stored total is where the records are expected to end; every record is also given the
    // room of the longest record before it reads itself, so no record can run past the block.
    // The block starts with that room past the stored total, so that records that end where the
    // file says take one block; past it, the block grows by half at a time.
    constexpr int32_t kRecordRoom = kMaxRecordLength + 1;
    int32_t capacity =
        std::min<int32_t>(storedTotal, int32_t(count) * kMaxRecordLength) + kRecordRoom;
    m_count = 0;
    m_byteTotal = 0;
    if (!Reallocate(capacity))
        RaiseMemoryError();
    int32_t used = 0;
    try {
        for (int16_t i = 0; i < count; ++i) {
            if (capacity - used < kRecordRoom) {
                capacity = std::max(used + kRecordRoom, capacity + capacity / 2);
                if (!Reallocate(capacity))
                    RaiseMemoryError();
            }
            unsigned char* record = Bytes() + used;
            // Fresh bytes: a bar item header of the end kind, so that the record reads its header
            // as a bar item and its class comes from the kind it reads.
            std::memset(record, 0, sizeof(TBarItemRec));
            reinterpret_cast<TScoreItemRec*>(record)->kind = kKindEnd;
            reinterpret_cast<TScoreItemRec*>(record)->length = int16_t(sizeof(TBarItemRec));
            ReadRecordAt(stream, record);
            const int16_t length = RecordLength(Bytes() + used);
            if (length < int16_t(sizeof(TScoreItemRec)))
                RaiseError(kErrBadFormat);
            used += length;
            m_count = static_cast<int16_t>(i + 1);
            m_byteTotal = used;
        }
    } catch (...) {
        // keep the records read whole; the caller discards the score
        Reallocate(m_byteTotal);
        throw;
    }
    if (!Reallocate(used))
        RaiseMemoryError();
    m_byteTotal = used;
    stream.CloseChunk();
}

void CItemArray::WriteChunk(CChunkStream& stream, uint32_t tag)
{
    stream.BeginChunk(tag);
    stream.WriteLong(m_byteTotal);
    stream.WriteShort(m_count);
    for (int16_t i = 0; i < m_count; ++i)
        WriteElement(stream, i);
    stream.EndChunk();
}

void CItemArray::WriteElement(CChunkStream& stream, int16_t index)
{
    if (auto* item = static_cast<CScoreItem*>(GetAt(index)))
        item->Write(stream);
}

// ---- repairs -----------------------------------------------------------------------------------

void CItemArray::UpdateFonts(const CFontArray* fontTable)
{
    for (int16_t i = 0; i < m_count; ++i) {
        if (auto* item = static_cast<CScoreItem*>(GetAt(i)))
            item->UpdateFonts(fontTable);
    }
}

void CItemArray::FixRecordLengths()
{
    const int16_t original = m_count;
    int16_t position = 0; // repaired records move to the end, so the next one slides here
    for (int16_t examined = 0; examined < original; ++examined) {
        auto* item = static_cast<CScoreItem*>(GetAt(position));
        if (!item)
            return;
        const int16_t stored = item->Header().length;
        const int16_t needed = item->ComputeLength();
        if (needed == stored || needed < int16_t(sizeof(TScoreItemRec))) {
            ++position;
            continue;
        }
        // The new record: the old bytes as far as they go, zeros beyond.
        std::vector<unsigned char> repaired;
        try {
            repaired.assign(std::size_t(needed), 0);
        } catch (const std::bad_alloc&) {
            ++position;
            continue;
        }
        std::memcpy(repaired.data(), item, std::size_t(std::min(stored, needed)));
        reinterpret_cast<TScoreItemRec*>(repaired.data())->length = needed;
        if (Add(repaired.data()))
            RemoveAt(position);
        else
            ++position;
    }
}
