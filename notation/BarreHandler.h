#pragma once
// The behaviour of barre marks (CBarre): the fraction and Roman fret label, the styled line to
// the end with its hook, hits on the label (part 0) and the end (part 1), drags that move the
// barre or its end, label and style changes by an Alt drag, the editing command, and the stored
// form: the bend's fields, the fret byte (file fields 3, 5) and the style byte (1, 1, 3, 3),
// then the segments.
#include "notation/BendHandler.h"
#include "resources/CommandIds.h"

class CBarreHandler : public CBendHandler
{
public:
    void Edit(CScoreItem& item, int32_t value1, int32_t value2) const override;
    void DragBy(CScoreItem& item, TDragInfo* drag) const override;
    void WriteBody(const CScoreItem& item, CChunkStream& stream) const override;
    void ConvertRaw(CScoreItem& item) const override;

    void InitFromEntry(CBarItem& item, const TScorePos& entry) const override;
    bool HitTestPart(CBarItem& item, int x, int y) const override;

    void DrawShape(CTieType& curve, POINT* points, int count) const override;
    int ComputePoints(CTieType& curve, POINT* points) const override;
    void AdjustHitSegment(CBend& bend, TDragInfo* drag) const override;
};

const CBarreHandler& BarreHandler();
