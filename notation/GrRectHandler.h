#pragma once
// The behaviour of the rectangle graphic (kind 65): a closed shape whose inside an opaque one
// erases before its outline is drawn.
#include "notation/GraphicHandler.h"

class CGrRectHandler : public CGraphicHandler
{
public:
    void FillShape(CGraphic& graphic, const RECT& rect) const override;
};

const CGrRectHandler& GrRectHandler();
