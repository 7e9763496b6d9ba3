#pragma once
// The behaviour of the oval graphic (kind 67): a closed shape whose inside an opaque one
// erases before its outline is drawn.
#include "notation/GraphicHandler.h"

class CGrOvalHandler : public CGraphicHandler
{
public:
    void FillShape(CGraphic& graphic, const RECT& rect) const override;
};

const CGrOvalHandler& GrOvalHandler();
