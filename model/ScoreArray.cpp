/*
 * Keeps fixed-size records in one byte block, finds them by index times element size, and binds
 * each to the array's element class in place. Records that leave are released first, new ones are
 * cleared and constructed, and insertion, removal and SetSize end by renumbering. Raw reading runs
 * in two calls: ReadHeaderFromFile, then ReadDataFromFile, which takes m_count as the number to
 * load. Chunk reading sizes the array in ReadChunk and passes each record through ReadElement.
 * Lookups are bounded by m_count, so it is updated at a chosen point in each resize.
 */
#include "model/ScoreArray.h"

#include "foundation/Errors.h"
#include "model/ArrayItem.h"
#include "model/ChunkStream.h"
#include "model/KindRegistry.h"
#include "platform/File.h"

#include <cstring>
#include <new>
#include <vector>

CScoreArray::CScoreArray() : CScoreArray(kElementSize) {}

CScoreArray::CScoreArray(int16_t elementSize)
{
    m_elementSize = elementSize;
}

CScoreArray::~CScoreArray()
{
    ReleaseElements(0);
}

CStdArray* CScoreArray::NewEmpty() const
{
    return new (std::nothrow) CScoreArray(m_elementSize);
}

// Changes neither m_count nor the block, so the caller must drop or overwrite the released
// records. With from equal to m_count nothing happens.
void CScoreArray::ReleaseElements(int16_t from)
{
    for (int16_t i = from; i < m_count; ++i)
        GetElement(i)->Release();
}

int16_t CScoreArray::SizeOfElement(const void*)
{
    return m_elementSize;
}

void CScoreArray::ConstructItem(void* record)
{
    ConstructItemOfClass(GetElementClass(), record);
}

void CScoreArray::RenumberElements()
{
    for (int16_t i = 0; i < m_count; ++i) {
        CArrayItem* element = GetElement(i);
        element->SetIndex(i);
        element->SetLastElement(i == m_count - 1);
    }
}

void* CScoreArray::InsertEmpty(int16_t index)
{
    const int32_t offset = int32_t(index) * m_elementSize;
    if (!CStdArray::InsertEmpty(index))
        return nullptr;
    // The address is worked out from Bytes() after the insertion, so it refers to the current
    // block. Index 2 with 12-byte elements gives offset 24.
    unsigned char* gap = Bytes() + offset;
    std::memset(gap, 0, std::size_t(m_elementSize));
    ConstructItem(gap);
    RenumberElements();
    return gap;
}

void CScoreArray::RemoveAt(int16_t index)
{
    if (index < 0 || index >= m_count || m_count == 0)
        return;
    CArrayItem* element = GetElement(index);
    // Release comes while the record is still in place; once it is removed, what it owns could no
    // longer be reached through it.
    element->Release();
    RemoveElement(element);
    RenumberElements(); // the new last element carries the flag, the one before it no longer
}

int32_t CScoreArray::GetDataSize() const
{
    int32_t total = 0;
    auto* self = const_cast<CScoreArray*>(this);
    for (int16_t i = 0; i < m_count; ++i)
        total += self->GetElement(i)->GetTotalSize();
    return total;
}

bool CScoreArray::SetSize(int16_t n)
{
    if (n < 0)
        return false;
    const int16_t oldCount = m_count;
    const int32_t oldTotal = m_byteTotal;
    const int32_t total = int32_t(n) * m_elementSize;
    if (n >= oldCount) {
        if (total > 0 && !Reallocate(total))
            return false;
        // Only the added tail is cleared: growing from 2 to 5 elements of 12 bytes clears 36 bytes
        // from offset 24.
        if (total > oldTotal)
            std::memset(Bytes() + oldTotal, 0, std::size_t(total - oldTotal));
    } else {
        // Elements that are dropped let go of what they own while they are still there; a block
        // that cannot shrink simply stays larger.
        ReleaseElements(n);
        Reallocate(total);
    }
    m_byteTotal = total;
    // Set before the loop, because GetAt returns null for indexes beyond m_count.
    m_count = n;
    for (int16_t i = 0; i < n; ++i)
        ConstructItem(GetAt(i));
    RenumberElements();
    return true;
}

void CScoreArray::RebuildItems()
{
    for (int16_t i = 0; i < m_count; ++i) {
        CArrayItem* element = GetElement(i);
        const int16_t length = element->Header().length;
        ConstructItem(element);
        // The length is put back so that it survives whatever construction writes to the header.
        element->Header().length = length;
    }
}

void CScoreArray::RemoveAll()
{
    ReleaseElements(0);
    CItemArray::RemoveAll();
}

void CScoreArray::ReadHeaderFromFile(CFile& file)
{
    // Must come before the base reads the header, as releasing walks the elements by the old
    // m_count.
    RemoveAll();
    CItemArray::ReadHeaderFromFile(file);
}

void CScoreArray::ReadDataFromFile(CFile& file)
{
    const int16_t count = m_count;
    // A new block of count cleared, constructed elements; each then reads its raw record.
    ResetBlock();
    // With count and total at zero, SetSize takes its growing branch and clears the whole block.
    m_count = 0;
    m_byteTotal = 0;
    if (!SetSize(count))
        RaiseMemoryError();
    for (int16_t i = 0; i < count; ++i) {
        CArrayItem* element = GetElement(i);
        ConstructItem(element);
        element->Load(file);
    }
}

void CScoreArray::WriteDataToFile(CFile& file)
{
    for (int16_t i = 0; i < m_count; ++i)
        GetElement(i)->Save(file);
}

void CScoreArray::ReadChunk(CChunkStream& stream, uint32_t)
{
    stream.ReadTag(); // the list tag; the caller knows which list comes
    const int16_t count = stream.ReadShort();
    if (count < 0)
        RaiseError(kErrBadFormat);
    const int32_t total = int32_t(count) * m_elementSize;
    if (count > m_count) {
        // Every element is cleared and constructed before any reads, so that a read that fails
        // part way leaves elements that are safe to release.
        if (!Reallocate(total))
            RaiseMemoryError();
        std::memset(Bytes() + m_byteTotal, 0, std::size_t(total - m_byteTotal));
        // Addresses come from Bytes() rather than GetAt, since m_count still holds the old count
        // here.
        for (int16_t i = m_count; i < count; ++i)
            ConstructItem(Bytes() + int32_t(i) * m_elementSize);
    } else {
        ReleaseElements(count);
        Reallocate(total);
    }
    // ReadElement refuses an index at or above m_count, so the new count must stand before the
    // loop.
    m_count = count;
    m_byteTotal = total;
    for (int16_t i = 0; i < count; ++i)
        ReadElement(stream, i);
}

void CScoreArray::ReadElement(CChunkStream& stream, int16_t index)
{
    CArrayItem* element = GetElement(index);
    if (!element || index >= m_count)
        RaiseError(kErrBadFormat);
    std::vector<unsigned char> scratch(std::size_t(kMaxRecordLength) + 1, 0);
    std::memcpy(scratch.data(), element->Bytes(), std::size_t(m_elementSize));
    ConstructItem(scratch.data());
    auto* record = reinterpret_cast<CScoreItem*>(scratch.data());
    try {
        record->Read(stream);
    } catch (...) {
        // The partly read record goes back into the array, so that anything it already owns is
        // released with the element; the scratch bytes are freed without a Release.
        std::memcpy(element->Bytes(), scratch.data(), std::size_t(m_elementSize));
        element->Header().length = m_elementSize;
        throw;
    }
    const int16_t length = record->Header().length;
    // A bare array takes any class; a typed one needs an exact match.
    const bool ownClass = GetElementClass() == kClassArrayItem ||
                          record->Header().classWord == uint32_t(GetElementClass());
    std::memcpy(element->Bytes(), scratch.data(), std::size_t(m_elementSize));
    if (!ownClass) {
        ConstructItem(element);
        RaiseError(kErrBadFormat);
    }
    // With 12-byte elements a length of 16 is refused. The header first gets the element size, so
    // the record left behind has a valid length.
    if (length > m_elementSize || length < int16_t(sizeof(TArrayItemRec))) {
        element->Header().length = m_elementSize;
        RaiseError(kErrBadFormat);
    }
}

// The order of tag, 16-bit count and elements must match what ReadChunk reads.
void CScoreArray::WriteChunk(CChunkStream& stream, uint32_t tag)
{
    stream.WriteTag(tag);
    stream.WriteShort(m_count);
    for (int16_t i = 0; i < m_count; ++i)
        WriteElement(stream, i);
}

uint32_t CScoreArray::GetElementTag() const
{
    return ChunkTag("ITEM");
}

void CScoreArray::UpdateFonts(const CFontArray* fontTable)
{
    for (int16_t i = 0; i < m_count; ++i)
        GetElement(i)->UpdateFonts(fontTable);
}
