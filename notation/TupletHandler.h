#pragma once
// The behaviour of tuplets (CTuplet): five points (the hook ends, the bracket's ends and the
// number), the straight or curved bracket broken around the number or not, the number or ratio
// in the music font's digits, bounds and hits that include the number, drags of the hooks, the
// ends or the number, the flip that fits the bracket to its notes (or turns it to the other side)
// and the stored form: the curve base, the style byte (file fields 1, 1, 1, 1, 1, 3), the spare
// byte, the hook divided by 5, the two numbers and the number's offsets divided by 5.
#include "notation/TieTypeHandler.h"

class CTupletHandler : public CTieTypeHandler
{
public:
    bool HitTest(CScoreItem& item, int x, int y) const override;
    void GetBounds(CScoreItem& item, RECT& bounds) const override;
    void DragBy(CScoreItem& item, CDragTask* task) const override;
    void WriteBody(const CScoreItem& item, CChunkStream& stream) const override;
    void ConvertRaw(CScoreItem& item) const override;
    bool CanDragCopy(const CScoreItem& item) const override { return false; }
    bool IsMovable(const CScoreItem& item) const override { return false; }

    void MarkDeleted(CBarItem& item) const override;
    void Flip(CBarItem& item, int mode) const override;

    void DrawShape(CTieType& curve, POINT* points, int count) const override;
    int ComputePoints(CTieType& curve, POINT* points) const override;
    bool IsCurveUp(const CTieType& curve) const override;
};

const CTupletHandler& TupletHandler();
