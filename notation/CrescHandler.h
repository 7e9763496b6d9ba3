#pragma once
// The behaviour of hairpins (CCresc, kind 19): the wedge (single or double) or the text form with
// its dashes, drawn from the start position to the end position through the bars it spans; hit
// parts (0 the closed point, 1 and 2 the open end's top and bottom, -32767 the body); drags and
// nudges that move the whole hairpin, its closed point or its open end; the drop that turns a
// backwards span around; and the stored forms. The chunk form inside "BDAT" is the fields in
// order, big-endian, offsets and openings divided by 5, the shape byte in file bit order (fields
// 2, 1, 1, 1, 3) and the four levels as raw bytes; it is read as one raw block and converted in
// place.
#include "model/BarItemHandler.h"

class CCrescHandler : public CBarItemHandler
{
public:
    void Draw(CScoreItem& item) const override;
    void Edit(CScoreItem& item, int32_t value1, int32_t value2) const override;
    void GetBoundsOn(CScoreItem& item, RECT& bounds, int16_t part) const override;
    void DragBy(CScoreItem& item, TDragInfo* drag) const override;
    void Nudge(CScoreItem& item, int horizontalSteps, int verticalSteps) const override;
    int16_t ComputeLength(const CScoreItem& item) const override;
    void WriteBody(const CScoreItem& item, CChunkStream& stream) const override;
    void ConvertRaw(CScoreItem& item) const override;

    void DrawInContext(CBarItem& item) const override;
    bool HitTestPart(CBarItem& item, int x, int y) const override;
    int16_t GetEndPosition(const CBarItem& item) const override;
    int16_t GetXOffset(const CBarItem& item) const override;
    int16_t GetYOffset(const CBarItem& item) const override;
    int16_t GetBarSpan(const CBarItem& item) const override;
    void SetEndPosition(CBarItem& item, int16_t position) const override;
    void SetXOffset(CBarItem& item, int16_t offset) const override;
    void SetYOffset(CBarItem& item, int16_t offset) const override;
    void SetEndXOffset(CBarItem& item, int16_t offset) const override;
    void SetSpanEnd(CBarItem& item, int16_t bars, int16_t endPosition) const override;
    bool IsEndOn(const CBarItem& item, const CBarItem* note, int head) const override;
    bool IsStartOn(const CBarItem& item, const CBarItem* note, int head) const override;
    void SetEndOn(CBarItem& item, CBarItem* note, bool on, int head) const override;
    void SetStartOn(CBarItem& item, CBarItem* note, bool on, int head) const override;
    void Flip(CBarItem& item, int direction) const override;
    bool KeepsStaffOnDrag(const CBarItem& item) const override { return true; }
    CBarItem* DropAt(CBarItem& item, TScorePos& dropPlace, TScorePos& endPlace) const override;
};

const CCrescHandler& CrescHandler();
