#pragma once
// A curve (kind 69): a graphic drawn as a cubic Bezier curve from its start to its end point,
// with two control points placed by a fraction of the distance from start to end and a height
// against the start.
#include "notation/Graphic.h"

struct __attribute__((packed, may_alias)) TGrCurveRec
{
    TGraphicRec graphic;  // kind 69
    int16_t positions[2]; // 1/1024 of the horizontal distance from start to end
    int16_t controlY[2];  // layout units added to the start's y offset
};
static_assert(sizeof(TGrCurveRec) == 46);
static_assert(offsetof(TGrCurveRec, positions) == 38);
static_assert(offsetof(TGrCurveRec, controlY) == 42);

class CGrCurve : public CGraphic
{
public:
    static constexpr uint8_t kKind = 69;
    static constexpr int16_t kLength = sizeof(TGrCurveRec);

    TGrCurveRec& Rec() { return *reinterpret_cast<TGrCurveRec*>(this); }
    const TGrCurveRec& Rec() const { return *reinterpret_cast<const TGrCurveRec*>(this); }

    // Control point 0 or 1 (other indexes change nothing).
    void SetControlPoint(int index, int16_t position, int16_t yOffset);
};
