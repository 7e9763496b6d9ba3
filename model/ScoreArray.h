#pragma once
// An item array of fixed-size array-item records (pages, systems, staves, tracks, bars, per-track
// bar stores) that keep their own index and a last-element flag. What holds after every insertion,
// removal or resize: element i carries index i, and only the last element carries kArrayLast.
// Elements own what their class owns (a track-bar its item block): removing an element, shrinking
// the array and destroying it let the element release that first.
//
// The bare array binds its elements to CArrayItem; each typed array binds its own element class
// and names its element size and element tag.
#include "model/ItemArray.h"
#include "model/ItemClass.h"

class CArrayItem;

class CScoreArray : public CItemArray
{
public:
    static constexpr int16_t kElementSize = 12; // a bare array item

    CScoreArray();
    ~CScoreArray() override;

    // The base insertion; the gap is cleared, constructed and the array renumbered.
    void* InsertEmpty(int16_t index) override;
    // Elements release what they own before they go.
    void RemoveAll() override;
    void RemoveAt(int16_t index) override;
    // Fixed-size elements, found by their index as in the bare array. Final and inline: the score's
    // lookups of bars, systems and track-bars run through here in every pass.
    void* GetAt(int16_t index) final
    {
        if (index < 0 || index > m_count)
            return nullptr;
        return Bytes() + int32_t(index) * m_elementSize;
    }
    // Elements all have the element size, whatever their length fields say.
    int16_t SizeOfElement(const void* element) override;
    // The elements and the blocks they own.
    int32_t GetDataSize() const override;
    // n elements; new ones cleared; every element constructed, numbered and flagged.
    bool SetSize(int16_t n) override;
    // The raw form: the array is emptied (its elements released) before the header is read.
    void ReadHeaderFromFile(CFile& file) override;
    void ReadDataFromFile(CFile& file) override;
    void WriteDataToFile(CFile& file) override;
    // The list tag and count raw, then each element as itself (each writes its own chunk).
    void ReadChunk(CChunkStream& stream, uint32_t tag) override;
    void WriteChunk(CChunkStream& stream, uint32_t tag) override;
    // The element reads itself (CScoreItem::Read) in a scratch record with the room of the
    // longest record and is copied back; an element that comes out longer than the element size,
    // or (typed arrays) of a kind other than the array's, is bad format. So no element's reading
    // can write over its neighbours, and every element has its array's class.
    void ReadElement(CChunkStream& stream, int16_t index) override;
    void RebuildItems() override;
    // Binds the record to the element class in place.
    void ConstructItem(void* record) override;
    // The four-byte tag of one element (ChunkTag form).
    virtual uint32_t GetElementTag() const;
    virtual void UpdateFonts(const CFontArray* fontTable);

    // Stores each element's index and flags the last element only.
    void RenumberElements();

    CArrayItem* GetElement(int16_t index) { return static_cast<CArrayItem*>(GetAt(index)); }

protected:
    explicit CScoreArray(int16_t elementSize);
    // The class of the elements: a bare array item here, the typed arrays their own class.
    virtual EItemClass GetElementClass() const { return kClassArrayItem; }
    CStdArray* NewEmpty() const override;
    // The stored element size of older files may differ from this class's: each element reads
    // its own raw record (CScoreItem::Load), so the array keeps its own size.
    void AcceptStoredElementSize(int16_t) override {}
    int32_t MinChunkElementSize() const override { return 0; }
    // Lets elements [from, count) release what they own.
    void ReleaseElements(int16_t from);
};
