#pragma once
// The behaviour of dynamic signs (CDynamic, kind 20): the sign's glyph drawn through the font
// map at the bar position and offsets, its glyph box for bounds and hits, drags that move both
// offsets, and the stored forms. The chunk form inside "BDAT" is the fields in order, big-endian,
// offsets divided by 5 and the sign byte in file bit order (fields 1, 1, 1, 1, 4); it is read as
// one raw block and converted in place. Perform does nothing: the performer reads the sign and
// value itself.
#include "model/BarItemHandler.h"

class CDynamicHandler : public CBarItemHandler
{
public:
    void Draw(CScoreItem& item) const override;
    void Edit(CScoreItem& item, int32_t value1, int32_t value2) const override;
    void GetBoundsOn(CScoreItem& item, RECT& bounds, int16_t part) const override;
    void DragBy(CScoreItem& item, TDragInfo* drag) const override;
    bool Perform(CScoreItem& item, int16_t port, int16_t channel) const override { return true; }
    int16_t ComputeLength(const CScoreItem& item) const override;
    void WriteBody(const CScoreItem& item, CChunkStream& stream) const override;
    void ConvertRaw(CScoreItem& item) const override;

    void DrawInContext(CBarItem& item) const override;
    int16_t GetValue(const CBarItem& item) const override;
    int16_t GetXOffset(const CBarItem& item) const override;
    int16_t GetYOffset(const CBarItem& item) const override;
    void SetValue(CBarItem& item, int16_t value) const override;
    void SetXOffset(CBarItem& item, int16_t offset) const override;
    void SetYOffset(CBarItem& item, int16_t offset) const override;
    CBarItem* DropAt(CBarItem& item, TScorePos& dropPlace, TScorePos& endPlace) const override;
};

const CDynamicHandler& DynamicHandler();
