/*
 * Erases the given rectangle's inside, or does nothing when there is no current artist.
 */
#include "notation/GrRectHandler.h"

#include "notation/Artist.h"
#include "notation/DrawingState.h"

const CGrRectHandler& GrRectHandler()
{
    static const CGrRectHandler handler;
    return handler;
}

void CGrRectHandler::FillShape(CGraphic&, const RECT& rect) const
{
    if (gCurrentArtist)
        gCurrentArtist->EraseRect(rect);
}
