#pragma once
// The behaviour of the curve graphic (CGrCurve, kind 69): a Bezier curve through its control
// points, hit as the score's curves are, dragged by its ends or control points, and stored with
// its control positions and heights after the shared fields.
#include "notation/GraphicHandler.h"

class CGrCurveHandler : public CGraphicHandler
{
public:
    void DragBy(CScoreItem& item, CDragTask* task) const override;
    void DrawInContext(CBarItem& item) const override;
    bool HitTestPart(CBarItem& item, int x, int y) const override;
    void GetShapePoints(CGraphic& graphic, POINT points[4]) const override;

protected:
    void WriteShapeFields(const CGraphic& graphic, CChunkStream& stream) const override;
    void ConvertShapeFields(CGraphic& graphic) const override;
};

const CGrCurveHandler& GrCurveHandler();
