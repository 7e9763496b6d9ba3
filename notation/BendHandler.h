#pragma once
// The behaviour of bends (CBend) and the defaults of the barre, pedal and grouping sign: the
// points (anchors and segment points), the arrows, releases, dips and glyph lines by type with
// their amount labels, bounds and hits that include the labels, drags of the whole item, its
// points and its labels, label changes by an Alt drag, the links on the notes' line bits and the
// stored form: the curve base; type and amount; the segment count and the reserved value; the
// label offsets divided by 5; then each segment (flags in file fields 2, 3, 3, the amount, the
// position and three offsets divided by 5).
#include "notation/TieTypeHandler.h"

#include <cstdint>

class CBend;
struct TBendSegment;

class CBendHandler : public CTieTypeHandler
{
public:
    void Edit(CScoreItem& item, int32_t value1, int32_t value2) const override {}
    void GetBounds(CScoreItem& item, RECT& bounds) const override;
    void DragBy(CScoreItem& item, CDragTask* task) const override;
    void WriteBody(const CScoreItem& item, CChunkStream& stream) const override;
    void ConvertRaw(CScoreItem& item) const override;
    bool IsBendType(const CScoreItem& item) const override { return true; }

    void InitFromEntry(CBarItem& item, const TScorePos& entry) const override;
    bool HitTestPart(CBarItem& item, int x, int y) const override;
    bool IsEndOn(const CBarItem& item, const CBarItem* note, int head) const override;
    bool IsStartOn(const CBarItem& item, const CBarItem* note, int head) const override;
    void SetEndOn(CBarItem& item, CBarItem* note, bool on, int head) const override;
    void SetStartOn(CBarItem& item, CBarItem* note, bool on, int head) const override;
    bool KeepsStaffOnDrag(const CBarItem& item) const override;

    void DrawShape(CTieType& curve, POINT* points, int count) const override;
    int ComputePoints(CTieType& curve, POINT* points) const override;

    // The operations the bend adds, in the program's slot order.
    virtual TBendSegment GetSegment(const CBend& bend, int n) const;
    virtual int16_t GetSegmentValue(const CBend& bend, int n) const;
    virtual void SetSegmentValue(CBend& bend, int n, int16_t value) const;
    virtual void AdjustHitSegment(CBend& bend, CDragTask* task) const;

    // The stored form's pieces, for the classes built on the bend.
    static void WriteBendFields(const CBend& bend, CChunkStream& stream);
    static void WriteSegments(const CBend& bend, CChunkStream& stream);
    static void ConvertBendFields(CBend& bend);
    // Converts the segments; refuses (101) a count that does not fit the record.
    static void ConvertSegments(CBend& bend);

protected:
    // The rectangle of a label drawn at (x, y) in the label font (empty when it has no text).
    static RECT LabelRect(CBend& bend, int amount, int x, int y);
    // Selects the labels' font: the serif text font at size 8.
    static void SelectLabelFont(const CBend& bend);
    // Moves the record's fields of a whole-item drag: positions by the step, y offsets by dy.
    static void DragWhole(CBend& bend, int positions, int stepY);
};

const CBendHandler& BendHandler();
