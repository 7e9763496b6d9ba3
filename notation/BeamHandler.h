#pragma once
// The behaviour of beams (CBeam, kind 16): drawing the beam lines with the stems of the covered
// notes, tuplet numbers and handles; bounds and hit tests of the primary line and its ends; the
// beam's own drags (ends, whole line, tremolo insets, feathering) and nudges; un-beaming the
// covered notes on deletion; and the stored form. Beams are built by the beaming engine only:
// no dialog, no drag copies, no moves to another place.
#include "model/BarItemHandler.h"

class CBeamHandler : public CBarItemHandler
{
public:
    // Score item operations.
    void GetBounds(CScoreItem& item, RECT& bounds) const override;
    int16_t GetPosition(const CScoreItem& item) const override;
    int16_t ComputeLength(const CScoreItem& item) const override;
    CDragTask* CreateDragTask(CScoreItem& item, int16_t hitPart) const override;
    void BeginDrag(CScoreItem& item, CDragTask* task) const override;
    void DragBy(CScoreItem& item, CDragTask* task) const override;
    void EndDrag(CScoreItem& item, CDragTask* task) const override;
    void Nudge(CScoreItem& item, int horizontalSteps, int verticalSteps) const override;
    void WriteBody(const CScoreItem& item, CChunkStream& stream) const override;
    // Refuses (bad format) a record whose segment count is not 1-62 or does not fit its length.
    void ConvertRaw(CScoreItem& item) const override;
    bool CanDragCopy(const CScoreItem& item) const override { return false; }
    bool IsMovable(const CScoreItem& item) const override { return false; }

    // Bar item operations.
    void DrawInContext(CBarItem& item) const override;
    void MarkDeleted(CBarItem& item) const override;
    bool HitTestPart(CBarItem& item, int x, int y) const override;
    int16_t GetEndPosition(const CBarItem& item) const override;
    int16_t GetBarSpan(const CBarItem& item) const override;
    int16_t GetStaffOffset(const CBarItem& item) const override;
    int16_t GetEndStaffOffset(const CBarItem& item) const override;
    void SetPosition(CBarItem& item, int16_t position) const override;
    void SetStaffOffset(CBarItem& item, int16_t offset) const override;
    void SetEndStaffOffset(CBarItem& item, int16_t offset) const override;
    void SetSpanEnd(CBarItem& item, int16_t bars, int16_t endPosition) const override;
    void Transpose(CBarItem& item, int amount, int mode) const override;
    void TransposeToKey(CBarItem& item, int value1, int value2, int value3,
                        int value4) const override;
    bool IsCrossStaff(const CBarItem& item) const override;
};

const CBeamHandler& BeamHandler();
