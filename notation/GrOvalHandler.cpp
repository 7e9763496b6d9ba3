/*
 * Erases the ellipse within the given rectangle, or does nothing when there is no current artist.
 */
#include "notation/GrOvalHandler.h"

#include "notation/Artist.h"
#include "notation/DrawingState.h"

const CGrOvalHandler& GrOvalHandler()
{
    static const CGrOvalHandler handler;
    return handler;
}

void CGrOvalHandler::FillShape(CGraphic&, const RECT& rect) const
{
    if (gCurrentArtist)
        gCurrentArtist->EraseEllipse(rect);
}
