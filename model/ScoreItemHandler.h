#pragma once
// The behaviour of the plain score item record (CScoreItem) and the defaults that every item
// class inherits: one virtual operation per operation of the score item interface, in the
// program's slot order, each taking the record. A record class overrides what its class
// overrides (ItemRecord.h). The handler of a record is found from its class word through the
// kind registry (GetItemHandler).
#include "model/BaseItemHandler.h"

#include <cstdint>

class CScoreItem;
class CBarItemHandler;
class CChunkStream;
class CFile;
class CDragTask;
struct TDragInfo;
class CFontArray;

class CScoreItemHandler : public CBaseItemHandler
{
public:
    // The handler of the bar-item branch, or null: lets the CBarItem view reach its operations
    // safely whatever record it is given.
    virtual const CBarItemHandler* AsBarItemHandler() const { return nullptr; }

    // The in-place constructor body: resets the class's own fields after the kind registry has
    // set the class word, kind and length. Allocates nothing. Empty by default.
    virtual void Construct(CScoreItem& item) const {}

    virtual void InitKind(CScoreItem& item, uint8_t kind) const;
    virtual void Clear(CScoreItem& item) const;
    virtual void Release(CScoreItem& item) const;
    virtual void Draw(CScoreItem& item) const {}
    virtual void DrawSpanned(CScoreItem& item) const;
    virtual void Select(CScoreItem& item) const {}
    virtual void SelectOn(CScoreItem& item, int16_t staffIndex) const {}
    virtual void Deselect(CScoreItem& item) const;
    virtual void DeselectOn(CScoreItem& item, int16_t staffIndex) const {}
    virtual void Edit(CScoreItem& item, int32_t value1, int32_t value2) const {}
    virtual void UseSelectionColour(CScoreItem& item) const;
    virtual void UseNormalColour(CScoreItem& item) const;
    virtual bool CopyTo(const CScoreItem& item, CScoreItem& destination) const;
    virtual CScoreItem* Clone(const CScoreItem& item) const;
    virtual bool HitTest(CScoreItem& item, int x, int y) const;
    virtual void GetBounds(CScoreItem& item, RECT& bounds) const;
    virtual void GetBoundsOn(CScoreItem& item, RECT& bounds, int16_t staffIndex) const;
    virtual void Invalidate(CScoreItem& item) const;
    virtual void InvalidateAttached(CScoreItem& item) const {}
    virtual uint16_t GetRecordLength(const CScoreItem& item) const;
    virtual uint8_t GetKind(const CScoreItem& item) const;
    virtual int GetSizePercent(const CScoreItem& item) const;
    virtual int32_t GetTotalSize(const CScoreItem& item) const;
    virtual void GetName(const CScoreItem& item, char* buffer) const;
    virtual int16_t GetTime(const CScoreItem& item) const;
    virtual int16_t GetPosition(const CScoreItem& item) const { return 0; }
    virtual int GetHeadCount(const CScoreItem& item) const { return 1; }
    virtual int16_t GetAuxValue(const CScoreItem& item, int16_t value) const { return 0; }
    virtual void SetPenWidth(CScoreItem& item, int16_t width) const {}
    virtual int16_t ComputeLength(const CScoreItem& item) const;
    virtual void SetLength(CScoreItem& item, int16_t length) const;
    virtual void SetKind(CScoreItem& item, uint8_t kind) const;
    virtual void SetSizePercent(CScoreItem& item, int percent) const;
    virtual CDragTask* CreateDragTask(CScoreItem& item, int16_t hitPart) const;
    virtual void BeginDrag(CScoreItem& item, TDragInfo* drag) const;
    virtual void DragBy(CScoreItem& item, TDragInfo* drag) const {}
    virtual void EndDrag(CScoreItem& item, TDragInfo* drag) const {}
    virtual void DrawDragged(CScoreItem& item) const;
    virtual void Nudge(CScoreItem& item, int horizontalSteps, int verticalSteps) const {}
    virtual bool Perform(CScoreItem& item, int16_t port, int16_t channel) const { return true; }
    virtual void Load(CScoreItem& item, CFile& file) const;
    virtual void Save(CScoreItem& item, CFile& file) const;
    virtual int16_t GetStoredLength(const CScoreItem& item) const;
    virtual uint8_t ReadHeader(CScoreItem& item, CChunkStream& stream) const;
    virtual void WriteHeader(const CScoreItem& item, CChunkStream& stream) const;
    virtual void ReadBody(CScoreItem& item, CChunkStream& stream) const;
    virtual void WriteBody(const CScoreItem& item, CChunkStream& stream) const;
    virtual void Read(CScoreItem& item, CChunkStream& stream) const;
    virtual void Write(const CScoreItem& item, CChunkStream& stream) const;
    virtual void ConvertRaw(CScoreItem& item) const {}
    virtual void UpdateFonts(CScoreItem& item, const CFontArray* fontTable) const {}
    virtual void Reconstruct(CScoreItem& item, uint8_t kind) const;
    virtual bool IsTieType(const CScoreItem& item) const { return false; }
    virtual bool IsBendType(const CScoreItem& item) const { return false; }
    virtual bool IsDraggable(const CScoreItem& item) const { return false; }
    virtual bool CanDragCopy(const CScoreItem& item) const { return false; }
    virtual bool IsTextKind2(const CScoreItem& item) const { return false; }
    virtual bool IsTextKind1(const CScoreItem& item) const { return false; }
    virtual bool IsMovable(const CScoreItem& item) const { return false; }
    virtual bool IsSelectable(const CScoreItem& item) const { return false; }
    virtual bool IsVisible(const CScoreItem& item) const { return true; }
    virtual int ScaleSize(const CScoreItem& item, int value) const;
    virtual int UnscaleSize(const CScoreItem& item, int value) const;
    virtual int ToDeviceUnits(const CScoreItem& item, int value) const;
    virtual int FromDeviceUnits(const CScoreItem& item, int deviceValue) const;
    virtual void DrawFrameRect(CScoreItem& item, int left, int top, int right, int bottom,
                               void* frame) const;
    virtual void DrawAnchorLine(CScoreItem& item, int x, int y, bool atDragPoint) const;
};

class CScore;
class CPage;

// Normalises bounds, widens them on every side by the layout measure of 6 device units on the
// page and hands them with the page index to the score's host (the document's page views).
void AddWidenedDirtyRect(CScore& score, CPage& page, int16_t pageIndex, RECT bounds);

// The handler of plain score items (and of records bound to no known class).
const CScoreItemHandler& ScoreItemHandler();
