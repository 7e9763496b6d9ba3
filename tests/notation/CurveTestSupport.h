#pragma once
// The curve items' tests: the marks' drawing fixture (a bar whose note area starts at x 100, one
// point per position; a staff with its middle line at y 200, 6-point spacing, 20 layout units to
// the point, note heads 7 points wide) and curve records built in zeroed buffers.
#include "MarkDrawingFixture.h"

#include "model/KindRegistry.h"
#include "notation/TieType.h"

#include <vector>

class CCurveDrawing : public CMarkDrawing
{
protected:
    void SetUp() override
    {
        CMarkDrawing::SetUp();
        Staff().Rec().headWidth = 7;
        Staff().Rec().staffHeight = 24;
    }
};

// A record of the curve kind (its class's length) with its ends at two positions on two lines.
inline TRecordBuffer MakeCurve(uint8_t kind, int16_t position, int16_t endPosition,
                               int16_t startLine = 0, int16_t endLine = 0)
{
    TRecordBuffer record(kind, GetClassInfo(FindKind(kind)->itemClass).length);
    auto& curve = record.Item().As<CTieType>();
    curve.Rec().item.position = position;
    curve.Rec().endPosition = endPosition;
    curve.Rec().startLine = startLine;
    curve.Rec().endLine = endLine;
    return record;
}

// The points a curve computes.
inline std::vector<POINT> CurvePoints(CTieType& curve)
{
    POINT points[kMaxCurvePoints];
    const int count = curve.ComputePoints(points);
    return std::vector<POINT>(points, points + count);
}
