#pragma once
// The behaviour of the rounded rectangle (CGrRndRect, kind 66): erased with its rounding when
// opaque, and its corner size stored after the shared fields.
#include "notation/GraphicHandler.h"

class CGrRndRectHandler : public CGraphicHandler
{
public:
    void FillShape(CGraphic& graphic, const RECT& rect) const override;

protected:
    void WriteShapeFields(const CGraphic& graphic, CChunkStream& stream) const override;
    void ConvertShapeFields(CGraphic& graphic) const override;
};

const CGrRndRectHandler& GrRndRectHandler();
