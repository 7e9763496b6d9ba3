#pragma once
// The behaviour of grouping signs (CGroup): the glyphs at the group's size (parentheses at both
// ends at the start's height, a brace or a bracket at the start), bounds from the glyphs with
// room above and below, hits on the lower third (size handles) and near the closing parenthesis,
// and drags that move the group or an end or change its size. The stored form is the bend's.
#include "notation/BendHandler.h"

class CGroupHandler : public CBendHandler
{
public:
    void GetBounds(CScoreItem& item, RECT& bounds) const override;
    void DragBy(CScoreItem& item, CDragTask* task) const override;
    void InitFromEntry(CBarItem& item, const TScorePos& entry) const override;
    bool HitTestPart(CBarItem& item, int x, int y) const override;
    void DrawShape(CTieType& curve, POINT* points, int count) const override;
};

const CGroupHandler& GroupHandler();
