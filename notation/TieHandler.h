#pragma once
// The behaviour of ties (CTie): three points (the ends and the middle raised by the curvature),
// the tie curve, drags that move an end or change the curvature while both ends keep one
// vertical offset, the flip, the links on one head of a note (its tie-start and tie-end bits),
// the deletion that clears them, and the stored form: the curve base, then the curvature divided
// by 5.
#include "notation/TieTypeHandler.h"

class CTieHandler : public CTieTypeHandler
{
public:
    void DragBy(CScoreItem& item, CDragTask* task) const override;
    void WriteBody(const CScoreItem& item, CChunkStream& stream) const override;
    void ConvertRaw(CScoreItem& item) const override;
    bool CanDragCopy(const CScoreItem& item) const override { return false; }
    bool IsMovable(const CScoreItem& item) const override { return false; }

    void MarkDeleted(CBarItem& item) const override;
    bool IsEndOn(const CBarItem& item, const CBarItem* note, int head) const override;
    bool IsStartOn(const CBarItem& item, const CBarItem* note, int head) const override;
    void SetEndOn(CBarItem& item, CBarItem* note, bool on, int head) const override;
    void SetStartOn(CBarItem& item, CBarItem* note, bool on, int head) const override;
    void Flip(CBarItem& item, int direction) const override;

    void DrawShape(CTieType& curve, POINT* points, int count) const override;
    int ComputePoints(CTieType& curve, POINT* points) const override;
    bool IsCurveUp(const CTieType& curve) const override;
};

const CTieHandler& TieHandler();
