#pragma once
// A graphic (kinds 64-69): a free drawing placed in a bar - a rectangle, rounded rectangle,
// oval, line (with optional arrow heads) or curve - from a start point at the item's position to
// an end point that may lie in a later bar and on another staff. CGraphic holds what every shape
// shares; the shape classes add their fill, drawing, hit test and one or two fields.
//
// What holds: the end point's bar lies within the score (a span past the last bar is cut back to
// end at position 1023 of the last bar when the points are taken); the four reserved bytes are
// kept, copied and stored as they are.
#include "model/BarItem.h"

#include <cstddef>
#include <cstdint>

struct __attribute__((packed, may_alias)) TGraphicRec
{
    TBarItemRec item;    // kind 64-69
    uint8_t shape;       // EGraphicShape
    uint8_t flags;       // kGraphic* bits
    int16_t lineStyle;   // 0 solid, 1 and 2 dashed patterns
    int16_t lineWidth;   // 1/20 point
    int16_t startX;      // layout units from the x of the item's position
    int16_t startY;      // layout units from the staff's middle line
    int16_t barSpan;     // bars from the item's bar to the end point's
    int16_t endPosition; // 1/1024 of the end point's bar
    int16_t endX;        // layout units from the x of the end position
    int16_t endY;        // layout units from the end staff's middle line
    int16_t endStaff;    // staves from the item's staff to the end point's
    uint8_t reserved[4]; // kept as they are
};
static_assert(sizeof(TGraphicRec) == 38);
static_assert(offsetof(TGraphicRec, shape) == 14);
static_assert(offsetof(TGraphicRec, lineWidth) == 18);
static_assert(offsetof(TGraphicRec, barSpan) == 24);
static_assert(offsetof(TGraphicRec, endStaff) == 32);
static_assert(offsetof(TGraphicRec, reserved) == 34);

enum EGraphicShape : uint8_t
{
    kShapeRect = 0,
    kShapeRoundRect = 1,
    kShapeOval = 2,
    kShapeLine = 3,
    kShapeCurve = 4,
};

constexpr uint8_t kGraphicOpaque = 0x01;    // the inside is erased before the outline is drawn
constexpr uint8_t kGraphicStartHead = 0x02; // lines: an arrow head at the start
constexpr uint8_t kGraphicEndHead = 0x04;   // lines: an arrow head at the end
constexpr uint8_t kGraphicFreeEnd = 0x08;   // the drop keeps the dropped end point

// Hit parts.
constexpr int16_t kGraphicBottomLeft = 0;
constexpr int16_t kGraphicTopLeft = 1; // also a line's or curve's start
constexpr int16_t kGraphicTopRight = 2;
constexpr int16_t kGraphicBottomRight = 3; // also a line's or curve's end
constexpr int16_t kGraphicControls = 4;    // both control points of a curve
constexpr int16_t kGraphicLeftEdge = 5;
constexpr int16_t kGraphicRightEdge = 6;
constexpr int16_t kGraphicTopEdge = 7;
constexpr int16_t kGraphicBottomEdge = 8;
constexpr int16_t kGraphicWhole = int16_t(0x8001);

class CGraphic : public CBarItem
{
public:
    static constexpr uint8_t kKind = 64;
    static constexpr int16_t kLength = sizeof(TGraphicRec);

    TGraphicRec& Rec() { return *reinterpret_cast<TGraphicRec*>(this); }
    const TGraphicRec& Rec() const { return *reinterpret_cast<const TGraphicRec*>(this); }

    bool IsOpaque() const { return (Rec().flags & kGraphicOpaque) != 0; }
    void SetSubtype(uint8_t shape) { Rec().shape = shape; }
    void SetLineStyle(int16_t style) { Rec().lineStyle = style; }
    int16_t GetLineWidth() const { return Rec().lineWidth; }
    // A rounded rectangle's corner size; 0 for the other shapes.
    int16_t GetCornerSize() const;

    // The shape's own operations.
    void FillShape(const RECT& rect);
    // Start, (end x, start y), (start x, end y), end; a curve's: start, its two control points,
    // end.
    void GetShapePoints(POINT points[4]);
};
