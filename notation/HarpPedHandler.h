#pragma once
// The behaviour of harp pedal marks (CHarpPed, kind 38): drawing, the box of the diagram for
// bounds and hits, drags that move the mark or (with Ctrl) set the pedal under the pointer, and
// the stored form: the two offsets divided by 5 and the other bytes as they are, read as one raw
// block and converted in place.
#include "model/BarItemHandler.h"

class CHarpPedHandler : public CBarItemHandler
{
public:
    void Draw(CScoreItem& item) const override;
    void Edit(CScoreItem& item, int32_t value1, int32_t value2) const override;
    void GetBounds(CScoreItem& item, RECT& bounds) const override;
    void DragBy(CScoreItem& item, CDragTask* task) const override;
    int16_t ComputeLength(const CScoreItem& item) const override;
    void WriteBody(const CScoreItem& item, CChunkStream& stream) const override;
    void ConvertRaw(CScoreItem& item) const override;

    void DrawInContext(CBarItem& item) const override;
    void GetAnchorPoints(CBarItem& item, POINT& start, POINT& end) const override;
    int16_t GetXOffset(const CBarItem& item) const override;
    void SetXOffset(CBarItem& item, int16_t offset) const override;
};

const CHarpPedHandler& HarpPedHandler();
