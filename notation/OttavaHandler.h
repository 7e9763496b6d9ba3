#pragma once
// The behaviour of octave lines (COttava, kind 25): each item draws the label (first item), its
// part of the line and the end hook (last item) in its bar; hits find the label, the end or the
// line; drags move the label or the end sideways or the whole line up and down, and the line is
// rebuilt over its new bars afterwards; deleting one item deletes the line from it on. Stored as
// the flags in file bit order (1, 1, 1, 1, 1, 1, 2), the link, the offsets divided by 5 and the
// three values, read as one raw block and converted in place.
#include "model/BarItemHandler.h"

class COttava;

class COttavaHandler : public CBarItemHandler
{
public:
    void Draw(CScoreItem& item) const override;
    void Edit(CScoreItem& item, int32_t value1, int32_t value2) const override;
    bool HitTest(CScoreItem& item, int x, int y) const override;
    void GetBoundsOn(CScoreItem& item, RECT& bounds, int16_t part) const override;
    void Invalidate(CScoreItem& item) const override;
    void BeginDrag(CScoreItem& item, CDragTask* task) const override;
    void DragBy(CScoreItem& item, CDragTask* task) const override;
    void EndDrag(CScoreItem& item, CDragTask* task) const override;
    void DrawDragged(CScoreItem& item) const override;
    int16_t ComputeLength(const CScoreItem& item) const override;
    void WriteBody(const CScoreItem& item, CChunkStream& stream) const override;
    void ConvertRaw(CScoreItem& item) const override;
    bool CanDragCopy(const CScoreItem& item) const override { return false; }

    void DrawInContext(CBarItem& item) const override;
    void MarkDeleted(CBarItem& item) const override;
    bool HitTestPart(CBarItem& item, int x, int y) const override;
    bool IntersectsRect(CBarItem& item, const RECT& rect) const override;
    int GetBarRange(CBarItem& item, int& first, int& last, const CTrkBar& trkBar) const override;
    int16_t GetEndPosition(const CBarItem& item) const override;
    void SetEndPosition(CBarItem& item, int16_t position) const override;
    int16_t GetYOffset(const CBarItem& item) const override;
    void SetYOffset(CBarItem& item, int16_t offset) const override;
};

const COttavaHandler& OttavaHandler();
