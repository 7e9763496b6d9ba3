#pragma once
// The behaviour of guitar frames (CGuitarFrame, kind 40): the diagram drawn above the staff's
// chord-symbol line, its extent for bounds and hits, editing through the frame command, drags,
// drops and transposition (which takes the fingering from the guitar library), and the stored
// forms. The chunk form inside "BDAT" is the frame's fields from the root to the name as one raw
// block, then the carried value and the x and y offsets divided by 5; it is read as one raw block
// and converted in place.
#include "model/BarItemHandler.h"

class CGuitarFrameHandler : public CBarItemHandler
{
public:
    void Clear(CScoreItem& item) const override;
    void Edit(CScoreItem& item, int32_t value1, int32_t value2) const override;
    void GetBoundsOn(CScoreItem& item, RECT& bounds, int16_t part) const override;
    void DragBy(CScoreItem& item, CDragTask* task) const override;
    int16_t ComputeLength(const CScoreItem& item) const override;
    void WriteBody(const CScoreItem& item, CChunkStream& stream) const override;
    void ConvertRaw(CScoreItem& item) const override;
    void Reconstruct(CScoreItem& item, uint8_t suffix) const override;

    void DrawInContext(CBarItem& item) const override;
    int16_t GetXOffset(const CBarItem& item) const override;
    int16_t GetYOffset(const CBarItem& item) const override;
    void SetXOffset(CBarItem& item, int16_t offset) const override;
    void SetYOffset(CBarItem& item, int16_t offset) const override;
    void Transpose(CBarItem& item, int amount, int kind) const override;
    bool KeepsStaffOnDrag(const CBarItem& item) const override { return true; }
    CBarItem* DropAt(CBarItem& item, TScorePos& dropPlace, TScorePos& endPlace) const override;
};

const CGuitarFrameHandler& GuitarFrameHandler();
