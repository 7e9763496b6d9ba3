#pragma once
// The behaviour of glissandi (CGlissando): three points (the ends and their midpoint), a plain
// or wavy glyph line between the ends, drags of either end (the middle moves both), the links on
// one head of a note (its glissando bits) and the deletion that clears them.
#include "notation/TieTypeHandler.h"

class CGlissandoHandler : public CTieTypeHandler
{
public:
    void DragBy(CScoreItem& item, CDragTask* task) const override;
    bool IsMovable(const CScoreItem& item) const override { return false; }
    bool CanDragCopy(const CScoreItem& item) const override { return false; }

    void MarkDeleted(CBarItem& item) const override;
    bool IsEndOn(const CBarItem& item, const CBarItem* note, int head) const override;
    bool IsStartOn(const CBarItem& item, const CBarItem* note, int head) const override;
    void SetEndOn(CBarItem& item, CBarItem* note, bool on, int head) const override;
    void SetStartOn(CBarItem& item, CBarItem* note, bool on, int head) const override;

    void DrawShape(CTieType& curve, POINT* points, int count) const override;
    int ComputePoints(CTieType& curve, POINT* points) const override;
};

const CGlissandoHandler& GlissandoHandler();
