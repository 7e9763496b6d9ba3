#pragma once
// The behaviour of slurs (CSlur): four points (the ends and the two inner control points), the
// Bezier curve thickened in the middle (one unit thin while drag feedback is drawn), hits on the
// points or on the curve, drags of an end, a control point or the whole curve, the flip to the
// other side of the notes with freshly computed heights, the links on the notes' slur bits, and
// the stored form: the curve base, the control positions, then the control heights divided by 5.
#include "notation/TieTypeHandler.h"

class CSlurHandler : public CTieTypeHandler
{
public:
    void DragBy(CScoreItem& item, CDragTask* task) const override;
    void WriteBody(const CScoreItem& item, CChunkStream& stream) const override;
    void ConvertRaw(CScoreItem& item) const override;
    bool CanDragCopy(const CScoreItem& item) const override { return true; }

    bool HitTestPart(CBarItem& item, int x, int y) const override;
    bool IsEndOn(const CBarItem& item, const CBarItem* note, int head) const override;
    bool IsStartOn(const CBarItem& item, const CBarItem* note, int head) const override;
    void SetEndOn(CBarItem& item, CBarItem* note, bool on, int head) const override;
    void SetStartOn(CBarItem& item, CBarItem* note, bool on, int head) const override;
    void Flip(CBarItem& item, int direction) const override;

    void DrawShape(CTieType& curve, POINT* points, int count) const override;
    int ComputePoints(CTieType& curve, POINT* points) const override;
};

const CSlurHandler& SlurHandler();
