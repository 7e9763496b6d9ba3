#pragma once
// The behaviour of rests (CRest, kind 128): the glyph of its value on its line (on the staff of
// its staff offset), ledger lines for whole and half rests outside the staff, dots and marks;
// bounds and hits; dragging sideways along the bar or up and down by staff steps, with the
// tuplets, beam, slurs and lines at the rest following at the drop; nudging by steps and to the
// next distinct position; deletion, which flags a beamed rest's beam; link bits; the stored
// forms.
//
// The chunk form inside "BDAT" is the four head bytes (CRawHeadHandler::WriteHeadFields), the
// line, the link and staff byte in file bit order (four one-bit fields and a four-bit field),
// then the marks. It is read as one raw block and converted in place; a mark list that does not
// fit the record is cut where it stops fitting, and a record too short for its fixed fields is
// marked deleted.
#include "notation/RawHeadHandler.h"

class CRestHandler : public CRawHeadHandler
{
public:
    void Draw(CScoreItem& item) const override;
    bool HitTest(CScoreItem& item, int x, int y) const override;
    void GetBounds(CScoreItem& item, RECT& bounds) const override;
    int16_t ComputeLength(const CScoreItem& item) const override;
    // A mark's drag for a hit on a mark, else a plain one.
    CDragTask* CreateDragTask(CScoreItem& item, int16_t hitKind) const override;
    // The drag keeps the rest's position and line at the press (the drag record's spare
    // values); a horizontal drag moves the position, a vertical one the line a step per move;
    // the drop moves what hangs on the rest along.
    void BeginDrag(CScoreItem& item, TDragInfo* drag) const override;
    void DragBy(CScoreItem& item, TDragInfo* drag) const override;
    void EndDrag(CScoreItem& item, TDragInfo* drag) const override;
    void Nudge(CScoreItem& item, int horizontalSteps, int verticalSteps) const override;
    void WriteBody(const CScoreItem& item, CChunkStream& stream) const override;
    void ConvertRaw(CScoreItem& item) const override;
    void UpdateFonts(CScoreItem& item, const CFontArray* fontTable) const override;

    // A new rest from the entry record: the value, dots and tuplet ratio entered, on the entry's
    // own staff step when the entry takes steps rather than pitches.
    void InitFromEntry(CBarItem& item, const TScorePos& entry) const override;
    // A beamed rest first flags its beam for a new layout and invalidates it.
    void MarkDeleted(CBarItem& item) const override;
    int16_t GetHeadLine(const CBarItem& item, int head) const override;
    int16_t GetLine(const CBarItem& item) const override;
    int16_t GetStaffOffset(const CBarItem& item) const override;
    void SetLine(CBarItem& item, int16_t line) const override;
    void SetStaffOffset(CBarItem& item, int16_t offset) const override;
    bool IsCrossStaff(const CBarItem& item) const override;

    void SetSlurEnd(CRawHead& head, bool on) const override;
    void SetSlurStart(CRawHead& head, bool on) const override;
    void SetLineEnd(CRawHead& head, bool on) const override;
    void SetLineStart(CRawHead& head, bool on) const override;
    bool HasSlurEnd(const CRawHead& head) const override;
    bool HasSlurStart(const CRawHead& head) const override;
    bool HasLineEnd(const CRawHead& head) const override;
    bool HasLineStart(const CRawHead& head) const override;
};

const CRestHandler& RestHandler();
