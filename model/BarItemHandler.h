/*
 * Declares the operations of bar items as virtual functions that take the item's record as a
 * parameter. The overrides answer calls made through the score item interface; the added virtuals
 * are called on bar items directly. Many of the added ones start from neutral defaults written
 * inline: getters return 0, queries give a fixed answer and setters do nothing. A derived handler
 * overrides what its item really has, and callers can use an operation without first testing the
 * item's class. A 0 may therefore mean that the item has no such value.
 */
#pragma once
// The behaviour of bar items (CBarItem): the defaults of everything placed in a bar and of the
// end record of a bar item list. Overrides the score item operations that a bar item changes and
// adds the operations that the bar, the track-bar passes and the editing tools call. Item
// classes of the bar derive their handlers from this one (ItemRecord.h).
#include "model/ScoreItemHandler.h"

#include <cstdint>

class CBarItem;
class CTrkBar;
struct TScorePos;
struct TFontSpec;

// The class has no data members and every method is const, because one handler object is shared by
// all items of its record class. Derived handlers must keep whatever belongs to a single item in
// its record, not in the handler.
class CBarItemHandler : public CScoreItemHandler
{
public:
    // Gives code that holds just a score item handler a way to the operations added below, without
    // a cast of its own.
    const CBarItemHandler* AsBarItemHandler() const override { return this; }

    // Overrides of the score item operations.
    void Draw(CScoreItem& item) const override;
    void DrawSpanned(CScoreItem& item) const override;
    void Select(CScoreItem& item) const override;
    void SelectOn(CScoreItem& item, int16_t staffIndex) const override;
    void DeselectOn(CScoreItem& item, int16_t staffIndex) const override;
    bool HitTest(CScoreItem& item, int x, int y) const override;
    void Invalidate(CScoreItem& item) const override;
    int16_t GetTime(const CScoreItem& item) const override;
    int16_t GetPosition(const CScoreItem& item) const override;
    void BeginDrag(CScoreItem& item, TDragInfo* drag) const override;
    void DragBy(CScoreItem& item, TDragInfo* drag) const override;
    void EndDrag(CScoreItem& item, TDragInfo* drag) const override;
    void DrawDragged(CScoreItem& item) const override;
    void Nudge(CScoreItem& item, int horizontalSteps, int verticalSteps) const override;
    uint8_t ReadHeader(CScoreItem& item, CChunkStream& stream) const override;
    void WriteHeader(const CScoreItem& item, CChunkStream& stream) const override;
    // ReadBody and WriteBody are a pair: a derived handler that changes the layout in one must
    // change the other to match, or reading takes the wrong bytes.
    void ReadBody(CScoreItem& item, CChunkStream& stream) const override;
    // The bytes after the 14-byte header as they are, as ReadBody takes them back.
    void WriteBody(const CScoreItem& item, CChunkStream& stream) const override;
    // These four answers do not look at the item. A derived handler that must refuse in some state
    // of its item has to override the question concerned.
    bool IsDraggable(const CScoreItem& item) const override { return true; }
    bool CanDragCopy(const CScoreItem& item) const override { return true; }
    bool IsMovable(const CScoreItem& item) const override { return true; }
    bool IsSelectable(const CScoreItem& item) const override { return true; }
    bool IsVisible(const CScoreItem& item) const override;
    int ScaleSize(const CScoreItem& item, int value) const override;

    // The operations a bar item adds, in the program's slot order.
    virtual void InitAt(CBarItem& item, int voice, int16_t time, int16_t position) const;
    virtual void InitFromEntry(CBarItem& item, const TScorePos& entry) const;
    virtual void SetStaffContext(CBarItem& item) const;
    virtual void DrawInContext(CBarItem& item) const;
    virtual void DeleteSelection(CBarItem& item) const;
    virtual void MarkDeleted(CBarItem& item) const;
    virtual bool HitTestPart(CBarItem& item, int x, int y) const;
    virtual bool IntersectsRect(CBarItem& item, const RECT& rect) const;
    virtual int16_t GetStartTime(const CBarItem& item, int head) const;
    virtual int16_t GetEndTime(const CBarItem& item, int head) const;
    virtual int GetBarRange(CBarItem& item, int& first, int& last, const CTrkBar& trkBar) const;
    virtual void SelectFont(CBarItem& item, const TFontSpec& spec) const;
    virtual int16_t GetEndPosition(const CBarItem& item) const;
    // The head index is neither used nor checked here, and SetHeadLine drops its value, so a line
    // set on a plain bar item reads back as 0.
    virtual int16_t GetHeadLine(const CBarItem& item, int head) const { return 0; }
    virtual int16_t GetLine(const CBarItem& item) const { return 0; }
    virtual int GetVoice(const CBarItem& item) const;
    virtual int16_t GetValue(const CBarItem& item) const { return 0; }
    virtual int16_t GetXOffset(const CBarItem& item) const { return 0; }
    virtual int16_t GetYOffset(const CBarItem& item) const { return 0; }
    virtual int16_t GetBarSpan(const CBarItem& item) const { return 0; }
    virtual int16_t GetHeadStaffOffset(const CBarItem& item, int head) const { return 0; }
    virtual int16_t GetStaffOffset(const CBarItem& item) const { return 0; }
    virtual int16_t GetEndStaffOffset(const CBarItem& item) const { return 0; }
    // From here to SetSpanEnd, only SetTime, SetPosition and SetVoice lack an empty body. The
    // others ignore the call without telling the caller.
    virtual void SetTime(CBarItem& item, int16_t time) const;
    virtual void SetEndPosition(CBarItem& item, int16_t position) const {}
    virtual void SetPosition(CBarItem& item, int16_t position) const;
    virtual void SetHeadLine(CBarItem& item, int head, int16_t line) const {}
    virtual void SetLine(CBarItem& item, int16_t line) const {}
    virtual void SetVoice(CBarItem& item, int voice) const;
    virtual void SetValue(CBarItem& item, int16_t value) const {}
    // This class has no getter for the two values, so a caller cannot find out through the handler
    // whether they were kept.
    virtual void SetAuxValue(CBarItem& item, int16_t value1, int16_t value2) const {}
    virtual void SetStaffOffset(CBarItem& item, int16_t offset) const {}
    virtual void SetEndStaffOffset(CBarItem& item, int16_t offset) const {}
    virtual void SetXOffset(CBarItem& item, int16_t offset) const {}
    virtual void SetYOffset(CBarItem& item, int16_t offset) const {}
    virtual void SetEndXOffset(CBarItem& item, int16_t offset) const {}
    virtual void SetEndYOffset(CBarItem& item, int16_t offset) const {}
    // Takes the bar count and the end position in one call. This default keeps neither, and
    // GetBarSpan goes on returning 0.
    virtual void SetSpanEnd(CBarItem& item, int16_t bars, int16_t endPosition) const {}
    // The four operations on links to notes belong together: a handler that overrides SetEndOn
    // alone would still answer false from IsEndOn. The defaults never read the note pointer, so an
    // override that does must settle for itself what null means.
    virtual bool IsEndOn(const CBarItem& item, const CBarItem* note, int head) const { return false; }
    virtual bool IsStartOn(const CBarItem& item, const CBarItem* note, int head) const { return false; }
    virtual void SetEndOn(CBarItem& item, CBarItem* note, bool on, int head) const {}
    virtual void SetStartOn(CBarItem& item, CBarItem* note, bool on, int head) const {}
    virtual void LayoutHeads(CBarItem& item) const {}
    virtual void Flip(CBarItem& item, int direction) const {}
    // Respell and the two transpositions do nothing here, so a pass over a bar can call them for
    // each item and change just those whose handlers override them.
    virtual void Respell(CBarItem& item) const {}
    virtual void Transpose(CBarItem& item, int amount, int mode) const {}
    virtual void TransposeToKey(CBarItem& item, int value1, int value2, int value3, int value4) const {}
    virtual void GetAnchorPoints(CBarItem& item, POINT& start, POINT& end) const;
    virtual bool IsCrossStaff(const CBarItem& item) const { return false; }
    virtual bool HasEndStaff(const CBarItem& item) const { return false; }
    virtual bool IsBarRelative(const CBarItem& item) const { return false; }
    // Answers yes, unlike the fixed queries just around it, so an item that is not attached to a
    // staff must override it.
    virtual bool IsStaffAttached(const CBarItem& item) const { return true; }
    virtual bool KeepsStaffOnDrag(const CBarItem& item) const { return false; }
    // A slot of its own beside IsVisible: overriding one does not replace the other.
    virtual bool IsShown(const CBarItem& item) const;
    // Asks about a single staff, as SelectOn and DeselectOn act on one; overrides of the three
    // must agree on what the staff index means.
    virtual bool IsSelectedOn(const CBarItem& item, int16_t staffIndex) const;
    virtual bool UsesVoiceColour(const CBarItem& item) const { return true; }
    virtual CBarItem* MoveToEntry(CBarItem& item, const TScorePos& entry) const;
    // Both places are passed by non-const reference, here and in DropOnStaff, so an override may
    // change them; a caller that needs the old values must copy them first.
    virtual CBarItem* DropAt(CBarItem& item, TScorePos& dropPlace, TScorePos& endPlace) const;
    virtual CBarItem* DropOnStaff(CBarItem& item, TScorePos& dropPlace, TScorePos& endPlace) const;
    virtual void MoveToPosition(CBarItem& item, int16_t position) const;
    virtual int PrepareSpannedBars(CBarItem& item) const;
};

// The handler of plain bar items and of the end record.
const CBarItemHandler& BarItemHandler();
