#pragma once
// A score item record: the view of the 8-byte score-item header (TScoreItemRec) and every
// operation that all items share. A CScoreItem* is the address of a record inside a block; the
// operations below forward to the record's handler, found from its class word (ItemRecord.h
// describes the pattern). The record carries its own length, so a run of records is walked with
// GetNext without knowing their classes.
#include "model/BaseItem.h"
#include "model/ItemRecord.h"

#include <cstdint>

class CChunkStream;
class CFile;
class CDragTask;
struct TDragInfo;
class CFontArray;

class CScoreItem : public CBaseItem
{
public:
    TScoreItemRec& Header() { return *reinterpret_cast<TScoreItemRec*>(this); }
    const TScoreItemRec& Header() const { return *reinterpret_cast<const TScoreItemRec*>(this); }

    // The record that follows (this address plus the length).
    CScoreItem* GetNext() { return reinterpret_cast<CScoreItem*>(Bytes() + Header().length); }

    // A view of a record as one of its derived classes; the caller knows the class.
    template <class TView> TView& As() { return *reinterpret_cast<TView*>(this); }
    template <class TView> const TView& As() const
    {
        return *reinterpret_cast<const TView*>(this);
    }

    // The virtual operations, forwarded to the record's handler.
    void InitKind(uint8_t kind);
    void Clear();
    void Release();
    void Draw();
    void DrawSpanned();
    void Select();
    void SelectOn(int16_t staffIndex);
    void Deselect();
    void DeselectOn(int16_t staffIndex);
    void Edit(int32_t value1, int32_t value2);
    void UseSelectionColour();
    void UseNormalColour();
    bool CopyTo(CScoreItem& destination) const;
    CScoreItem* Clone() const;
    bool HitTest(int x, int y);
    void GetBounds(RECT& bounds);
    void GetBoundsOn(RECT& bounds, int16_t staffIndex);
    void Invalidate();
    void InvalidateAttached();
    uint16_t GetRecordLength() const;
    uint8_t GetKind() const;
    int GetSizePercent() const;
    int32_t GetTotalSize() const;
    // Copies the display name of the kind into a buffer of at least 19 characters.
    void GetName(char* buffer) const;
    int16_t GetTime() const;
    int16_t GetPosition() const;
    int GetHeadCount() const;
    int16_t GetAuxValue(int16_t value) const;
    void SetPenWidth(int16_t width);
    int16_t ComputeLength() const;
    void SetLength(int16_t length);
    void SetKind(uint8_t kind);
    void SetSizePercent(int percent);
    CDragTask* CreateDragTask(int16_t hitPart);
    void BeginDrag(TDragInfo* drag);
    void DragBy(TDragInfo* drag);
    void EndDrag(TDragInfo* drag);
    void DrawDragged();
    void Nudge(int horizontalSteps, int verticalSteps);
    bool Perform(int16_t port, int16_t channel);
    void Load(CFile& file);
    void Save(CFile& file);
    int16_t GetStoredLength() const;
    uint8_t ReadHeader(CChunkStream& stream);
    void WriteHeader(CChunkStream& stream) const;
    void ReadBody(CChunkStream& stream);
    void WriteBody(CChunkStream& stream) const;
    void Read(CChunkStream& stream);
    void Write(CChunkStream& stream) const;
    void ConvertRaw();
    void UpdateFonts(const CFontArray* fontTable);
    void Reconstruct(uint8_t kind);
    bool IsTieType() const;
    bool IsBendType() const;
    bool IsDraggable() const;
    bool CanDragCopy() const;
    bool IsTextKind2() const;
    bool IsTextKind1() const;
    bool IsMovable() const;
    bool IsSelectable() const;
    bool IsVisible() const;
    int ScaleSize(int value) const;
    int UnscaleSize(int value) const;
    int ToDeviceUnits(int value) const;
    int FromDeviceUnits(int deviceValue) const;
    void DrawFrameRect(int left, int top, int right, int bottom, void* frame);
    void DrawAnchorLine(int x, int y, bool atDragPoint);

    // Kind tests: true when the record's kind is one of those named.
    bool IsPageText() const { return Kind() == 12; }
    bool IsStaff() const { return Kind() == 2; }
    bool IsTrack() const { return Kind() == 3; }
    bool IsBeatChart() const { return Kind() == 9; }
    bool IsBarNumber() const { return Kind() == 10; }
    bool IsBeam() const { return Kind() == 16; }
    bool IsChordSymbol() const { return Kind() == 17 || Kind() == 40; }
    bool IsClef() const { return Kind() == 18; }
    bool IsCresc() const { return Kind() == 19; }
    bool IsDynamic() const { return Kind() == 20; }
    bool IsGlissando() const { return Kind() == 21; }
    bool IsSymbol() const { return Kind() == 22; }
    bool IsKeySig() const { return Kind() == 23; }
    bool IsLyric() const { return Kind() == 24; }
    bool IsOttava() const { return Kind() == 25; }
    bool IsPict() const { return Kind() == 26; }
    bool IsSlur() const { return Kind() == 27; }
    bool IsTempo() const { return Kind() == 28; }
    bool IsText() const { return Kind() == 29 || Kind() == 12; }
    bool IsTie() const { return Kind() == 30; }
    bool IsTuplet() const { return Kind() == 31; }
    bool IsBend() const { return Kind() == 33; }
    bool IsBarre() const { return Kind() == 34; }
    bool IsPedal() const { return Kind() == 35; }
    bool IsGroup() const { return Kind() == 36; }
    bool IsExpression() const { return Kind() == 37; }
    bool IsMultiRest() const { return Kind() == 39; }
    bool IsGuitarFrame() const { return Kind() == 40; }
    bool IsEnding() const { return Kind() == 50; }
    bool IsJumper() const { return Kind() >= 48 && Kind() <= 50; }
    bool IsGraphic() const { return Kind() >= 64 && Kind() <= 69; }
    bool IsRawNote() const { return Kind() == 112; }
    bool IsRest() const { return Kind() == 128; }
    bool IsNote() const { return Kind() == 144; }
    bool IsNoteOrRest() const { return Kind() == 144 || Kind() == 128; }
    bool IsNoteOrRawNote() const { return Kind() == 144 || Kind() == 112; }
    bool IsRawHead() const { return IsNoteOrRest() || Kind() == 112; }
    bool IsNoteBound() const;
    bool IsData() const { return Kind() >= kKindFirstData; }
    bool IsController() const { return Kind() == 171; }
    bool IsChannelPressure() const { return Kind() == 173; }
    bool IsPitchBend() const { return Kind() == 174; }

private:
    uint8_t Kind() const { return Header().kind; }
};
