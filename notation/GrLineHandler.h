#pragma once
// The behaviour of the line graphic (kind 68): a styled line from its start to its end point with
// optional arrow heads, hit at its ends or along the line.
//
// What holds: a line of no length draws nothing, and a line shorter than its heads draws no
// heads (the heads are placed by dividing by the length).
#include "notation/GraphicHandler.h"

class CGrLineHandler : public CGraphicHandler
{
public:
    void DrawInContext(CBarItem& item) const override;
    bool HitTestPart(CBarItem& item, int x, int y) const override;
};

const CGrLineHandler& GrLineHandler();
