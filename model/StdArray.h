#pragma once
// A growable array of records kept by value, back to back, in one movable block. Records are
// copied with plain byte moves, never with constructors. Every operation is virtual so that the
// subclasses can change how an element is found, how large it is and how it is read and written.
//
// What holds: elements lie back to back from the start of the block; element i of a fixed-size
// array begins at i times the element size; the block stays locked, so an element's address is
// valid until the next operation that resizes the array; indices and counts are signed 16-bit,
// so an array holds at most 32,767 elements. Growth is exact: every insertion resizes the block
// to the new byte total, every removal shrinks it, but a resize to 0 bytes keeps the old block.
#include "model/VirtualClass.h"
#include "platform/GlobalMemory.h"

#include <cstdint>

class CChunkStream;
class CFile;

class CStdArray : public CVirtualClass
{
public:
    using TElementFunc = void (*)(void* element);
    using TElementDataFunc = void (*)(void* element, void* data);
    using TElementTest = bool (*)(void* element);
    using TElementDataTest = bool (*)(void* element, void* data);

    static constexpr int16_t kMaxCount = 32767;
    static constexpr int32_t kRawHeaderSize = 12; // tag, element size, count, byte total

    CStdArray();
    ~CStdArray() override;
    CStdArray(const CStdArray&) = delete;
    CStdArray& operator=(const CStdArray&) = delete;

    // Appends a copy of the element; its address, or null when the block cannot grow.
    virtual void* Add(const void* element);
    virtual void RemoveAll();
    virtual void RemoveElement(void* element);
    // Opens a gap of the current element size at index (0..count); its bytes are not cleared.
    virtual void* InsertEmpty(int16_t index);
    virtual void* InsertAt(int16_t index, const void* element);
    virtual void RemoveAt(int16_t index);
    // Opens a gap of the element's size where the element is; the gap's address.
    virtual void* InsertEmptyBefore(void* element);
    // The element's address; index = count gives the address behind the last element; null for
    // an index outside 0..count.
    virtual void* GetAt(int16_t index);
    virtual void CopyOut(int16_t index, void* buffer);
    virtual int16_t GetCount() const { return m_count; }
    // Lowers the count to n (n not above the count); the byte total and the block stay.
    virtual void Truncate(int16_t n);
    virtual int32_t GetDataSize() const { return m_byteTotal; }
    virtual int16_t GetElementSize() const { return m_elementSize; }
    virtual void SetElementSize(int16_t n) { m_elementSize = n; }
    // The block's address. Final, so that the accessors of every array read it without a call.
    virtual void* GetData() const final { return GlobalAddress(m_memory); }
    // Resizes the block to n bytes (0 keeps an existing block as it is); false when it failed.
    virtual bool Reallocate(int32_t n);
    virtual bool SetAt(int16_t index, const void* element);
    // Resizes the block to n elements and sets the byte total; the count is not changed here.
    virtual bool SetSize(int16_t n);
    virtual int16_t SizeOfElement(const void* element);

    // The raw form (older score files and library files): a 12-byte little-endian header and
    // the element bytes as they lie in memory.
    virtual void ReadFromFile(CFile& file);
    virtual void ReadHeaderFromFile(CFile& file);
    virtual void ReadDataFromFile(CFile& file);
    virtual void WriteToFile(CFile& file, uint32_t tag);
    virtual void WriteHeaderToFile(CFile& file, uint32_t tag);
    virtual void WriteDataToFile(CFile& file);

    // Copies the fields and the bytes in use into the target, which keeps its own block.
    virtual bool CopyTo(CStdArray& target);
    // A new array of the same class holding a copy; null when memory runs out.
    virtual CStdArray* Clone();
    virtual void ForEach(TElementFunc function);
    virtual void ForEachWithData(TElementDataFunc function, void* data);
    virtual void* FindFirst(TElementTest test);
    virtual void* FindFirstWithData(TElementDataTest test, void* data);
    virtual int32_t GetObjectSize() const { return sizeof(CStdArray); }

    // The chunk form (native score files): a chunk with the list tag and no version whose body is
    // a 16-bit count and each element as WriteElement writes it.
    virtual void ReadChunk(CChunkStream& stream, uint32_t tag);
    virtual void ReadElement(CChunkStream& stream, int16_t index);
    virtual void WriteChunk(CChunkStream& stream, uint32_t tag);
    virtual void WriteElement(CChunkStream& stream, int16_t index);

    // Reads exactly n bytes from the file; a file that ends first is bad format (101).
    static void ReadFileBytes(CFile& file, void* buffer, int32_t n);
    // Bytes of the file behind its position.
    static int64_t FileBytesLeft(CFile& file);

protected:
    // A new empty array of this class with this array's element size (for Clone).
    virtual CStdArray* NewEmpty() const;
    // Copies the fields other than the block into the target (subclasses with more fields add
    // theirs).
    virtual void CopyFieldsTo(CStdArray& target) const;
    // Takes the element size read from a raw header. A fixed-size array whose element size is
    // set refuses another one (bad format): its records could not be used.
    virtual void AcceptStoredElementSize(int16_t size);
    // The fewest bytes one element takes in the chunk form; a count that cannot fit in what is
    // left of the chunk is refused as bad format before anything is allocated.
    virtual int32_t MinChunkElementSize() const { return m_elementSize; }
    // Offset of an element address inside the block, or -1 when it is not inside.
    int32_t OffsetOf(const void* element) const;
    unsigned char* Bytes() const { return static_cast<unsigned char*>(GetData()); }
    // Checks a count read from a chunk against the bytes left in it (bad format when it cannot
    // fit).
    void CheckChunkCount(const CChunkStream& stream, int32_t count, int32_t bytesEach) const;
    // Drops the block and starts from a new empty one.
    void ResetBlock();

    HGLOBAL m_memory = nullptr; // the storage; locked while it exists
    int16_t m_elementSize = 0;  // bytes of one element (item arrays: scratch)
    int16_t m_count = 0;        // number of elements
    int32_t m_byteTotal = 0;    // bytes of the block in use
};
