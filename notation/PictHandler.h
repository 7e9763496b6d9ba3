#pragma once
// The behaviour of picture items (CPict, kind 26): no extent of their own, a silver frame while
// selected, drags that move the position and height, and the stored form: the height and the
// reserved bytes, so that a reader that drops the item still reads on in step.
#include "model/BarItemHandler.h"

class CPictHandler : public CBarItemHandler
{
public:
    void Draw(CScoreItem& item) const override;
    void GetBounds(CScoreItem& item, RECT& bounds) const override {}
    void DragBy(CScoreItem& item, CDragTask* task) const override;
    void DrawDragged(CScoreItem& item) const override;
    int16_t ComputeLength(const CScoreItem& item) const override;
    void WriteBody(const CScoreItem& item, CChunkStream& stream) const override;
    void ConvertRaw(CScoreItem& item) const override;

    void DrawInContext(CBarItem& item) const override;
    int16_t GetYOffset(const CBarItem& item) const override;
    void SetYOffset(CBarItem& item, int16_t offset) const override;
    CBarItem* DropAt(CBarItem& item, TScorePos& dropPlace, TScorePos& endPlace) const override;
};

const CPictHandler& PictHandler();
