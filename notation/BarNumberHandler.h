#pragma once
// The behaviour of the bar-numbering item (CBarNumber, kind 10): drawing the number of the current
// bar (the bar decides whether it shows one), bounds, drags that change the current bar's own
// number offsets, and the stored form: a 40-byte body read and written field by field (the style
// byte's fields one byte each, offsets divided by 5, the frame's pen in quarter points).
#include "model/BarItemHandler.h"

class CBarNumberHandler : public CBarItemHandler
{
public:
    void Draw(CScoreItem& item) const override;
    void Edit(CScoreItem& item, int32_t value1, int32_t value2) const override;
    void GetBounds(CScoreItem& item, RECT& bounds) const override;
    void SetPenWidth(CScoreItem& item, int16_t width) const override;
    void DragBy(CScoreItem& item, CDragTask* task) const override;
    void EndDrag(CScoreItem& item, CDragTask* task) const override;
    void DrawDragged(CScoreItem& item) const override;
    int16_t ComputeLength(const CScoreItem& item) const override;
    void ReadBody(CScoreItem& item, CChunkStream& stream) const override;
    void WriteBody(const CScoreItem& item, CChunkStream& stream) const override;
    void UpdateFonts(CScoreItem& item, const CFontArray* fontTable) const override;
    bool CanDragCopy(const CScoreItem& item) const override { return false; }

    void SetStaffContext(CBarItem& item) const override;
    void DrawInContext(CBarItem& item) const override;
};

const CBarNumberHandler& BarNumberHandler();
