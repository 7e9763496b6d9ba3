#pragma once
// An array of variable-length score item records packed back to back: a bar's own item list,
// the page texts, the lyric lines and the guitar frames. Each record starts with its class word
// and its 16-bit length; the next record starts length bytes further on, and the byte total is the
// sum of the lengths. The element size field is scratch: SizeOfElement stores the length of the
// record it was asked about there. The stored forms leave out the class word, and every record is
// given its class again (ConstructItem) after its bytes were read or copied raw.
#include "model/StdArray.h"

class CScoreItem;
class CFontArray;

class CItemArray : public CStdArray
{
public:
    // The fewest bytes a record takes in the chunk form: length, kind and size percent.
    static constexpr int32_t kMinChunkRecordSize = 4;

    void* GetAt(int16_t index) override;
    int16_t SizeOfElement(const void* element) override;
    void ReadHeaderFromFile(CFile& file) override;
    void ReadDataFromFile(CFile& file) override;
    void WriteHeaderToFile(CFile& file, uint32_t tag) override;
    void WriteDataToFile(CFile& file) override;
    void ReadChunk(CChunkStream& stream, uint32_t tag) override;
    void ReadElement(CChunkStream& stream, int16_t index) override;
    void WriteChunk(CChunkStream& stream, uint32_t tag) override;
    void WriteElement(CChunkStream& stream, int16_t index) override;
    // Gives every record its class's operations again, keeping its length (after a raw copy).
    virtual void RebuildItems();
    // Binds the record to the class of its kind (the typed arrays: of their own kind).
    virtual void ConstructItem(void* record);

    // Lets every record remap its font indexes through the document font table.
    void UpdateFonts(const CFontArray* fontTable);
    // After loading: a record whose stored length differs from what its content needs is
    // replaced by a copy of the needed length appended at the end of the array.
    void FixRecordLengths();

    CScoreItem* GetItem(int16_t index) { return static_cast<CScoreItem*>(GetAt(index)); }

protected:
    CStdArray* NewEmpty() const override;
    void AcceptStoredElementSize(int16_t size) override { m_elementSize = size; }
    int32_t MinChunkElementSize() const override { return kMinChunkRecordSize; }
    // Reads one record at the address: construct in place, then let it read itself.
    void ReadRecordAt(CChunkStream& stream, void* record);
    // The number of whole records in the first `bytes` bytes of the block (stops at a length that
    // is not positive or runs past).
    int16_t CountRecords(int32_t bytes) const;
};
