#pragma once
// The behaviour of sung syllables (CLyric, kind 24): drawing from the verse's text at the
// staff's verse line, bounds (the selection box) for hits, drags and nudges that move the
// offsets, and the stored forms. The chunk form inside "BDAT" is the connector byte (file bit
// order, fields 1, 1, 1, 5), the carried byte, the x and y offsets divided by 5, then the
// centring shift, verse, syllable and row; it is read as one raw block and converted in place.
// Syllables are neither drag-copied nor moved to other places: they follow their notes.
#include "model/BarItemHandler.h"

class CLyricHandler : public CBarItemHandler
{
public:
    void GetBoundsOn(CScoreItem& item, RECT& bounds, int16_t part) const override;
    void DragBy(CScoreItem& item, CDragTask* task) const override;
    void Nudge(CScoreItem& item, int horizontalSteps, int verticalSteps) const override;
    int16_t ComputeLength(const CScoreItem& item) const override;
    void WriteBody(const CScoreItem& item, CChunkStream& stream) const override;
    void ConvertRaw(CScoreItem& item) const override;
    bool CanDragCopy(const CScoreItem& item) const override { return false; }
    bool IsMovable(const CScoreItem& item) const override { return false; }

    void DrawInContext(CBarItem& item) const override;
    int16_t GetXOffset(const CBarItem& item) const override;
    void SetXOffset(CBarItem& item, int16_t offset) const override;
};

const CLyricHandler& LyricHandler();
