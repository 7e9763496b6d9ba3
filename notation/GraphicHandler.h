#pragma once
// The behaviour shared by graphics (CGraphic, kinds 64-69): anchor points from the item's bar
// and staff to the end's bar and staff, bounds, the closed shapes' drawing and hit test (corners,
// edges, the whole), drags of a corner, edge or the whole, nudges, the drop, and the stored form:
// the fields in order, big-endian, offsets divided by 5 and the width in quarter points, read as
// one raw block and converted in place. The shape handlers add their fill, drawing and fields.
#include "model/BarItemHandler.h"

class CGraphic;

class CGraphicHandler : public CBarItemHandler
{
public:
    void GetBounds(CScoreItem& item, RECT& bounds) const override;
    void SetPenWidth(CScoreItem& item, int16_t width) const override;
    int16_t ComputeLength(const CScoreItem& item) const override;
    void BeginDrag(CScoreItem& item, CDragTask* task) const override;
    void DragBy(CScoreItem& item, CDragTask* task) const override;
    void Nudge(CScoreItem& item, int horizontalSteps, int verticalSteps) const override;
    void WriteBody(const CScoreItem& item, CChunkStream& stream) const override;
    void ConvertRaw(CScoreItem& item) const override;

    void DrawInContext(CBarItem& item) const override;
    bool HitTestPart(CBarItem& item, int x, int y) const override;
    int16_t GetEndPosition(const CBarItem& item) const override;
    void SetEndPosition(CBarItem& item, int16_t position) const override;
    int16_t GetXOffset(const CBarItem& item) const override;
    int16_t GetYOffset(const CBarItem& item) const override;
    void SetXOffset(CBarItem& item, int16_t offset) const override;
    void SetYOffset(CBarItem& item, int16_t offset) const override;
    void SetEndXOffset(CBarItem& item, int16_t offset) const override;
    void SetEndYOffset(CBarItem& item, int16_t offset) const override;
    int16_t GetBarSpan(const CBarItem& item) const override;
    void SetSpanEnd(CBarItem& item, int16_t bars, int16_t endPosition) const override;
    void GetAnchorPoints(CBarItem& item, POINT& start, POINT& end) const override;
    CBarItem* DropAt(CBarItem& item, TScorePos& dropPlace, TScorePos& endPlace) const override;

    // The operations graphics add.
    virtual void FillShape(CGraphic& graphic, const RECT& rect) const {}
    virtual void GetShapePoints(CGraphic& graphic, POINT points[4]) const;

protected:
    // The fields after the shared ones, for the shapes that have some (stored after them).
    virtual void WriteShapeFields(const CGraphic& graphic, CChunkStream& stream) const {}
    virtual void ConvertShapeFields(CGraphic& graphic) const {}
    // Whether the record holds the class's fields.
    static bool IsWhole(const CScoreItem& item);
    // Modifier keys that move the whole shape.
    static bool MovesWhole();
    // The drag's step in layout units (x right, y down); false when no drag runs.
    static bool GetLayoutStep(CScoreItem& item, CDragTask* task, int& dx, int& dy);
    // Draws a drag handle at each point.
    static void DrawHandles(const POINT* points, int count);
};

const CGraphicHandler& GraphicHandler();
