/*
 * Passes shape operations to the handler found for the graphic's kind, falling back to the general
 * graphic handler.
 */
#include "notation/Graphic.h"

#include "model/HandlerCast.h"
#include "notation/GraphicHandler.h"
#include "notation/GrRndRect.h"

namespace {

const CGraphicHandler& Handler(const CGraphic& graphic)
{
    const auto* handler = FindHandlerAs<CGraphicHandler>(graphic);
    return handler ? *handler : GraphicHandler();
}

} // namespace

// The length test keeps a truncated record from being read past its end.
int16_t CGraphic::GetCornerSize() const
{
    if (Header().kind != CGrRndRect::kKind || Header().length < CGrRndRect::kLength)
        return 0;
    return As<CGrRndRect>().Rec().corner;
}

void CGraphic::FillShape(const RECT& rect)
{
    Handler(*this).FillShape(*this, rect);
}

void CGraphic::GetShapePoints(POINT points[4])
{
    Handler(*this).GetShapePoints(*this, points);
}
