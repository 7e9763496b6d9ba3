/*
 * Erases a rounded rectangle with equal horizontal and vertical rounding, and writes and converts
 * its corner size.
 */
#include "notation/GrRndRectHandler.h"

#include "foundation/ByteOrder.h"
#include "model/ChunkStream.h"
#include "notation/Artist.h"
#include "notation/DrawingState.h"
#include "notation/GrRndRect.h"

const CGrRndRectHandler& GrRndRectHandler()
{
    static const CGrRndRectHandler handler;
    return handler;
}

void CGrRndRectHandler::FillShape(CGraphic& graphic, const RECT& rect) const
{
    const int corner = graphic.GetCornerSize();
    if (gCurrentArtist)
        gCurrentArtist->EraseRoundRect(rect, corner, corner);
}

// The corner is in points, not layout units, so it is written unscaled and ConvertShapeFields just
// swaps its bytes.
void CGrRndRectHandler::WriteShapeFields(const CGraphic& graphic, CChunkStream& stream) const
{
    stream.WriteShort(graphic.As<CGrRndRect>().Rec().corner);
}

void CGrRndRectHandler::ConvertShapeFields(CGraphic& graphic) const
{
    ByteSwapShort(graphic.Bytes() + offsetof(TGrRndRectRec, corner));
}
