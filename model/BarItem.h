#pragma once
// A bar item record: everything placed in a bar, and the end record (kind 255, 14 bytes) that
// ends every bar item list. The record begins with the 14-byte bar-item header (TBarItemRec);
// item classes append their fields. A bar item list is walked from its first record with GetNext
// up to kind 255, skipping records whose deleted flag is set; the voice is the flags byte shifted
// right by 5.
#include "model/ItemClass.h"
#include "model/ScoreItem.h"

#include <array>
#include <atomic>

class CBarItemHandler;
class CTrkBar;
struct TScorePos;
struct TFontSpec;

namespace baritem {

using TBarHandlers = std::array<const CBarItemHandler*, kItemClassCount>;

// Each class's handler as a bar item's (a class whose handler is not a bar item's has the plain
// bar item's), once made: every record a walk over a bar reaches asks for its handler.
inline std::atomic<const TBarHandlers*> gBarHandlers{nullptr};
// Makes the table on first use.
const TBarHandlers* MakeBarHandlers();

} // namespace baritem

class CBarItem : public CScoreItem
{
public:
    TBarItemRec& Rec() { return *reinterpret_cast<TBarItemRec*>(this); }
    const TBarItemRec& Rec() const { return *reinterpret_cast<const TBarItemRec*>(this); }

    CBarItem* GetNext() { return reinterpret_cast<CBarItem*>(Bytes() + Header().length); }
    bool IsEnd() const { return Header().kind == kKindEnd; }
    bool IsDeleted() const { return (Rec().flags & kItemDeleted) != 0; }

    // Calls the callback for the item in its own system and in each following system its span
    // reaches; stops at, and gives true for, the first callback that gives true.
    using TSystemCallback = bool (*)(CBarItem& item, void* argument);
    bool ForEachSpannedSystem(TSystemCallback callback, void* argument);

    // The operations a bar item adds, forwarded to the record's handler.
    void InitAt(int voice, int16_t time, int16_t position);
    void InitFromEntry(const TScorePos& entry);
    void SetStaffContext();
    void DrawInContext();
    void DeleteSelection();
    void MarkDeleted();
    bool HitTestPart(int x, int y);
    bool IntersectsRect(const RECT& rect);
    int16_t GetStartTime(int head) const;
    int16_t GetEndTime(int head) const;
    int GetBarRange(int& first, int& last, const CTrkBar& trkBar);
    void SelectFont(const TFontSpec& spec);
    int16_t GetEndPosition() const;
    int16_t GetHeadLine(int head) const;
    int16_t GetLine() const;
    int GetVoice() const;
    int16_t GetValue() const;
    int16_t GetXOffset() const;
    int16_t GetYOffset() const;
    int16_t GetBarSpan() const;
    int16_t GetHeadStaffOffset(int head) const;
    int16_t GetStaffOffset() const;
    int16_t GetEndStaffOffset() const;
    void SetTime(int16_t time);
    void SetEndPosition(int16_t position);
    void SetPosition(int16_t position);
    void SetHeadLine(int head, int16_t line);
    void SetLine(int16_t line);
    void SetVoice(int voice);
    void SetValue(int16_t value);
    void SetAuxValue(int16_t value1, int16_t value2);
    void SetStaffOffset(int16_t offset);
    void SetEndStaffOffset(int16_t offset);
    void SetXOffset(int16_t offset);
    void SetYOffset(int16_t offset);
    void SetEndXOffset(int16_t offset);
    void SetEndYOffset(int16_t offset);
    void SetSpanEnd(int16_t bars, int16_t endPosition);
    bool IsEndOn(const CBarItem* note, int head) const;
    bool IsStartOn(const CBarItem* note, int head) const;
    void SetEndOn(CBarItem* note, bool on, int head);
    void SetStartOn(CBarItem* note, bool on, int head);
    void LayoutHeads();
    void Flip(int direction);
    void Respell();
    void Transpose(int amount, int mode);
    void TransposeToKey(int value1, int value2, int value3, int value4);
    void GetAnchorPoints(POINT& start, POINT& end);
    bool IsCrossStaff() const;
    bool HasEndStaff() const;
    bool IsBarRelative() const;
    bool IsStaffAttached() const;
    bool KeepsStaffOnDrag() const;
    bool IsShown() const;
    bool IsSelectedOn(int16_t staffIndex) const;
    bool UsesVoiceColour() const;
    CBarItem* MoveToEntry(const TScorePos& entry);
    CBarItem* DropAt(TScorePos& dropPlace, TScorePos& endPlace);
    CBarItem* DropOnStaff(TScorePos& dropPlace, TScorePos& endPlace);
    void MoveToPosition(int16_t position);
    int PrepareSpannedBars();

private:
    // The record's handler in the bar-item branch; the plain bar item's handler for a record of
    // another branch (a deleted record of unknown kind met in a list).
    const CBarItemHandler& BarHandler() const
    {
        const baritem::TBarHandlers* handlers =
            baritem::gBarHandlers.load(std::memory_order_acquire);
        if (!handlers)
            handlers = baritem::MakeBarHandlers();
        const uint32_t classWord = Header().classWord;
        return *(*handlers)[classWord < kItemClassCount ? classWord : uint32_t(kClassScoreItem)];
    }
};
