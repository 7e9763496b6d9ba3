/*
 * Keeps elements packed end to end in one movable global block, held locked while the array owns
 * it so that elements can be reached by plain pointers. Count, byte total and element size
 * describe the contents; inserting and removing shift the tail and update count and total
 * together. A call that resizes may move the block, so element pointers must be fetched again
 * afterwards. Contents are stored either raw, as a header followed by the bytes, or as a chunk
 * with a count and its elements one by one.
 */
#include "model/StdArray.h"

#include "foundation/Errors.h"
#include "model/ChunkStream.h"
#include "platform/File.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace {

// Low byte first, whatever the machine's own order: 318 is 0x013E and is stored as 3E 01.
void PutLittle16(unsigned char* p, uint16_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

void PutLittle32(unsigned char* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

uint16_t GetLittle16(const unsigned char* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t GetLittle32(const unsigned char* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

} // namespace

void CStdArray::ReadFileBytes(CFile& file, void* buffer, int32_t n)
{
    if (n <= 0)
        return;
    // The length is compared first, so a size larger than the rest of the file is refused before
    // anything is read into the buffer.
    if (n > FileBytesLeft(file) || file.Read(buffer, static_cast<UINT>(n)) != static_cast<UINT>(n))
        RaiseError(kErrBadFormat);
}

int64_t CStdArray::FileBytesLeft(CFile& file)
{
    // Signed 64-bit values let a position past the end come out negative, which is then reported
    // as 0.
    int64_t left = int64_t(file.GetLength()) - int64_t(file.GetPosition());
    return left < 0 ? 0 : left;
}

CStdArray::CStdArray()
{
    m_memory = GlobalAlloc(GMEM_MOVEABLE, 0);
    if (m_memory)
        GlobalLock(m_memory);
}

CStdArray::~CStdArray()
{
    if (m_memory) {
        GlobalUnlock(m_memory);
        GlobalFree(m_memory);
        m_memory = nullptr;
    }
}

// Swaps the block for an empty one. Count and byte total are not touched, so they describe the old
// contents until the caller sets them.
void CStdArray::ResetBlock()
{
    if (m_memory) {
        GlobalUnlock(m_memory);
        GlobalFree(m_memory);
    }
    m_memory = GlobalAlloc(GMEM_MOVEABLE, 0);
    if (m_memory)
        GlobalLock(m_memory);
}

int32_t CStdArray::OffsetOf(const void* element) const
{
    auto address = reinterpret_cast<uintptr_t>(element);
    auto start = reinterpret_cast<uintptr_t>(GetData());
    // The end of the data is accepted too: with three elements of 106 bytes, offset 318 is valid
    // and 319 gives -1. Callers needing a real element must check further, as RemoveElement does.
    if (!element || !start || address < start || address - start > uintptr_t(m_byteTotal))
        return -1;
    return static_cast<int32_t>(address - start);
}

bool CStdArray::Reallocate(int32_t n)
{
    if (n < 0)
        return false;
    if (!m_memory) {
        m_memory = GlobalAlloc(GMEM_MOVEABLE, static_cast<std::size_t>(n));
        if (!m_memory)
            return false;
        GlobalLock(m_memory);
        return true;
    }
    if (n == 0)
        return true; // an existing block keeps its size
    // The lock is released so that the block may move while it is resized. On failure the old
    // handle is still good and is locked again, leaving the old contents usable; on success
    // earlier element pointers may be stale.
    GlobalUnlock(m_memory);
    HGLOBAL resized = GlobalReAlloc(m_memory, static_cast<std::size_t>(n), GMEM_MOVEABLE);
    if (resized)
        m_memory = resized;
    GlobalLock(m_memory);
    return resized != nullptr;
}

int16_t CStdArray::SizeOfElement(const void*)
{
    return m_elementSize;
}

void* CStdArray::GetAt(int16_t index)
{
    // An index equal to the count is let through and gives the position just past the last
    // element, which must not be read as an element.
    if (index < 0 || index > m_count)
        return nullptr;
    return Bytes() + int32_t(index) * m_elementSize;
}

void* CStdArray::InsertEmpty(int16_t index)
{
    if (index < 0 || index > m_count || m_count >= kMaxCount || m_elementSize < 0)
        return nullptr;
    const int32_t size = m_elementSize;
    // Where the gap goes, found before the block moves (item arrays walk their records).
    const int32_t offset = index < m_count ? OffsetOf(GetAt(index)) : m_byteTotal;
    if (offset < 0 || !Reallocate(m_byteTotal + size))
        return nullptr;
    unsigned char* data = Bytes();
    // With three elements of 106 bytes and index 1, the 212 bytes from offset 106 move to 212 and
    // the gap is at 106. The ranges overlap, hence memmove. The gap is not cleared; the caller
    // must fill it.
    if (offset < m_byteTotal && size > 0)
        std::memmove(data + offset + size, data + offset, std::size_t(m_byteTotal - offset));
    ++m_count;
    m_byteTotal += size;
    return data ? data + offset : nullptr;
}

void* CStdArray::Add(const void* element)
{
    return InsertAt(m_count, element);
}

void* CStdArray::InsertAt(int16_t index, const void* element)
{
    const int16_t size = SizeOfElement(element);
    if (size < 0)
        return nullptr;
    // A source inside this array would move with the block: copy it aside first.
    std::vector<unsigned char> aside;
    if (OffsetOf(element) >= 0) {
        aside.assign(static_cast<const unsigned char*>(element),
                     static_cast<const unsigned char*>(element) + size);
        element = aside.data();
    }
    void* gap = InsertEmpty(index);
    if (gap && size > 0)
        std::memcpy(gap, element, std::size_t(size));
    return gap;
}

void CStdArray::RemoveAll()
{
    m_count = 0;
    m_byteTotal = 0;
    Reallocate(0);
}

void CStdArray::RemoveElement(void* element)
{
    const int32_t offset = OffsetOf(element);
    const int32_t size = SizeOfElement(element);
    // An element must lie wholly inside the data, so the end position that OffsetOf accepts is
    // refused here.
    if (offset < 0 || size < 0 || offset + size > m_byteTotal || m_count <= 0)
        return;
    unsigned char* data = Bytes();
    if (size > 0)
        std::memmove(data + offset, data + offset + size, std::size_t(m_byteTotal - offset - size));
    --m_count;
    // The bytes have moved down: the byte total follows them even when the block cannot shrink.
    m_byteTotal -= size;
    // Shrinking comes last, since cutting the block before the tail had moved down would lose its
    // final bytes. When the last element goes, the total is 0 and the block keeps its size.
    Reallocate(m_byteTotal);
}

void CStdArray::RemoveAt(int16_t index)
{
    // The test is stricter than the one in GetAt, which would hand back the end position for an
    // index equal to the count.
    if (index >= 0 && index < m_count)
        RemoveElement(GetAt(index));
}

void* CStdArray::InsertEmptyBefore(void* element)
{
    // The offset is taken before the block can move and applied to the new address afterwards. An
    // element pointer at the end of the data makes this an append.
    const int32_t offset = OffsetOf(element);
    const int32_t size = SizeOfElement(element);
    if (offset < 0 || size < 0 || m_count >= kMaxCount || !Reallocate(m_byteTotal + size))
        return nullptr;
    unsigned char* data = Bytes();
    if (size > 0 && offset < m_byteTotal)
        std::memmove(data + offset + size, data + offset, std::size_t(m_byteTotal - offset));
    ++m_count;
    m_byteTotal += size;
    return data ? data + offset : nullptr;
}

void CStdArray::CopyOut(int16_t index, void* buffer)
{
    if (index < 0 || index >= m_count)
        return;
    void* element = GetAt(index);
    const int16_t size = SizeOfElement(element);
    if (element && size > 0)
        std::memcpy(buffer, element, std::size_t(size));
}

void CStdArray::Truncate(int16_t n)
{
    if (n >= 0 && n <= m_count)
        m_count = n;
}

bool CStdArray::SetAt(int16_t index, const void* element)
{
    // The new element goes in before the old one is removed, so a failed insertion leaves the
    // array as it was. This needs room for one extra element, and a full array refuses it. At an
    // index equal to the count nothing follows to remove, and the call appends.
    if (!InsertAt(index, element))
        return false;
    RemoveAt(static_cast<int16_t>(index + 1));
    return true;
}

bool CStdArray::SetSize(int16_t n)
{
    if (n < 0)
        return false;
    // Only the bytes are sized here; the count stays with the caller. The product fits 32 bits, as
    // two 16-bit values give at most about 1.07 billion.
    const int32_t total = int32_t(n) * m_elementSize;
    if (!Reallocate(total))
        return false;
    m_byteTotal = total;
    return true;
}

// ---- raw form --------------------------------------------------------------------------------

void CStdArray::ReadFromFile(CFile& file)
{
    ReadHeaderFromFile(file);
    ReadDataFromFile(file);
}

void CStdArray::AcceptStoredElementSize(int16_t size)
{
    // An array without an element size yet adopts the stored one; otherwise the two must agree, or
    // records would be split at the wrong places.
    if (m_elementSize == 0)
        m_elementSize = size;
    else if (size != m_elementSize)
        RaiseError(kErrBadFormat);
}

void CStdArray::ReadHeaderFromFile(CFile& file)
{
    unsigned char header[kRawHeaderSize];
    ReadFileBytes(file, header, kRawHeaderSize); // the tag at 0 is not looked at
    const auto elementSize = static_cast<int16_t>(GetLittle16(header + 4));
    const auto count = static_cast<int16_t>(GetLittle16(header + 6));
    const auto byteTotal = static_cast<int32_t>(GetLittle32(header + 8));
    // The fields are read as signed, so a stored count of 40000 becomes -25536 and is refused.
    // Whether the total matches the count is checked in ReadDataFromFile, which must follow.
    if (elementSize < 0 || count < 0 || byteTotal < 0)
        RaiseError(kErrBadFormat);
    AcceptStoredElementSize(elementSize);
    m_count = count;
    m_byteTotal = byteTotal;
}

void CStdArray::ReadDataFromFile(CFile& file)
{
    // A fixed-size array's bytes must be exactly its elements, and must be in the file: a count
    // without the bytes of its elements would leave elements that do not exist.
    if (m_byteTotal != int32_t(m_count) * m_elementSize || m_byteTotal > FileBytesLeft(file)) {
        m_count = 0;
        m_byteTotal = 0;
        RaiseError(kErrBadFormat);
    }
    if (m_byteTotal <= 0)
        return;
    if (!Reallocate(m_byteTotal)) {
        m_count = 0;
        m_byteTotal = 0;
        RaiseMemoryError();
    }
    try {
        ReadFileBytes(file, Bytes(), m_byteTotal);
    } catch (...) {
        // A failed read may have filled only part of the block, so the array is emptied before the
        // error travels on.
        m_count = 0;
        m_byteTotal = 0;
        throw;
    }
}

void CStdArray::WriteToFile(CFile& file, uint32_t tag)
{
    WriteHeaderToFile(file, tag);
    WriteDataToFile(file);
}

void CStdArray::WriteHeaderToFile(CFile& file, uint32_t tag)
{
    unsigned char header[kRawHeaderSize];
    // The tag is copied in the machine's own byte order, unlike the numbers after it.
    // ReadHeaderFromFile skips it.
    std::memcpy(header, &tag, 4);
    PutLittle16(header + 4, static_cast<uint16_t>(m_elementSize));
    PutLittle16(header + 6, static_cast<uint16_t>(m_count));
    PutLittle32(header + 8, static_cast<uint32_t>(m_byteTotal));
    file.Write(header, kRawHeaderSize);
}

void CStdArray::WriteDataToFile(CFile& file)
{
    if (m_byteTotal > 0)
        file.Write(Bytes(), static_cast<UINT>(m_byteTotal));
}

// ---- copies ------------------------------------------------------------------------------------

void CStdArray::CopyFieldsTo(CStdArray& target) const
{
    target.m_elementSize = m_elementSize;
    target.m_count = m_count;
    target.m_byteTotal = m_byteTotal;
}

bool CStdArray::CopyTo(CStdArray& target)
{
    if (&target == this)
        return true;
    // Room is made before the fields are copied, so on failure the target keeps its count, total
    // and contents. Elements are then copied byte for byte.
    if (!target.Reallocate(m_byteTotal))
        return false;
    CopyFieldsTo(target);
    if (m_byteTotal > 0)
        std::memcpy(target.Bytes(), Bytes(), std::size_t(m_byteTotal));
    return true;
}

CStdArray* CStdArray::NewEmpty() const
{
    auto* array = new (std::nothrow) CStdArray;
    // The plain constructor takes no element size, so it is handed over here; otherwise the copy
    // could not locate its elements.
    if (array)
        array->m_elementSize = m_elementSize;
    return array;
}

// The caller owns the result and must delete it. Null means memory ran out, and a half-made copy
// has already been deleted.
CStdArray* CStdArray::Clone()
{
    CStdArray* copy = NewEmpty();
    if (!copy)
        return nullptr;
    if (!copy->m_memory || !CopyTo(*copy)) {
        delete copy;
        return nullptr;
    }
    return copy;
}

void CStdArray::ForEach(TElementFunc function)
{
    // Count and address are fetched afresh on each pass, so the function may resize the array. If
    // it removes the current element, the next one slides into its place and is passed over.
    for (int16_t i = 0; i < GetCount(); ++i)
        function(GetAt(i));
}

void CStdArray::ForEachWithData(TElementDataFunc function, void* data)
{
    for (int16_t i = 0; i < GetCount(); ++i)
        function(GetAt(i), data);
}

// Stops at the first match. The pointer leads into the block, so it lasts only until the next
// resize.
void* CStdArray::FindFirst(TElementTest test)
{
    for (int16_t i = 0; i < GetCount(); ++i) {
        void* element = GetAt(i);
        if (test(element))
            return element;
    }
    return nullptr;
}

void* CStdArray::FindFirstWithData(TElementDataTest test, void* data)
{
    for (int16_t i = 0; i < GetCount(); ++i) {
        void* element = GetAt(i);
        if (test(element, data))
            return element;
    }
    return nullptr;
}

// ---- chunk form --------------------------------------------------------------------------------

void CStdArray::CheckChunkCount(const CChunkStream& stream, int32_t count, int32_t bytesEach) const
{
    // The product is taken in 64 bits so that it cannot wrap round and slip past the test. This
    // runs before any allocation, so a false count cannot ask for memory the chunk could not fill.
    if (count < 0 || int64_t(count) * bytesEach > stream.GetBytesLeft())
        RaiseError(kErrBadFormat);
}

void CStdArray::ReadChunk(CChunkStream& stream, uint32_t tag)
{
    stream.ReadChunk(tag);
    const int16_t count = stream.ReadShort();
    CheckChunkCount(stream, count, MinChunkElementSize());
    const int32_t total = int32_t(count) * m_elementSize;
    if (!Reallocate(total)) {
        // nothing was read: the array is left empty rather than counting bytes it lacks
        m_count = 0;
        m_byteTotal = 0;
        RaiseMemoryError();
    }
    // The count must be set before the loop, because GetAt returns null for an index beyond it and
    // ReadElement asks GetAt where to put the bytes.
    m_count = count;
    m_byteTotal = total;
    for (int16_t i = 0; i < count; ++i)
        ReadElement(stream, i);
    stream.CloseChunk();
}

void CStdArray::ReadElement(CChunkStream& stream, int16_t index)
{
    stream.ReadBytes(GetAt(index), m_elementSize);
}

void CStdArray::WriteChunk(CChunkStream& stream, uint32_t tag)
{
    stream.BeginChunk(tag);
    // The count goes first because ReadChunk needs it to size the block; the elements follow in
    // index order, and both sides must keep this layout.
    stream.WriteShort(m_count);
    for (int16_t i = 0; i < m_count; ++i)
        WriteElement(stream, i);
    stream.EndChunk();
}

void CStdArray::WriteElement(CChunkStream& stream, int16_t index)
{
    // Writes the element exactly as it lies in memory, matching ReadElement.
    stream.WriteBytes(GetAt(index), m_elementSize);
}
