/*
 * Draws, hit-tests, drags and stores a Bezier curve whose control points are kept relative to its
 * ends. GetShapePoints turns the record into four points, and both drawing and hit testing work
 * from those, so what is hit matches what is drawn. A hit leaves its part number in gHitPart,
 * which DragBy later reads to choose the fields to change. The two storage methods handle the
 * curve's own four shorts and must keep the same field order and scaling as each other.
 */
#include "notation/GrCurveHandler.h"

#include "foundation/ByteOrder.h"
#include "model/ChunkStream.h"
#include "model/ScoreContext.h"
#include "model/Staff.h"
#include "notation/Artist.h"
#include "notation/CurveHitTest.h"
#include "notation/DrawingState.h"
#include "notation/GrCurve.h"
#include "notation/MarkHost.h"
#include "notation/StaffUnits.h"

namespace {

constexpr int kFraction = 1024;

CGrCurve& Curve(CScoreItem& item)
{
    return item.As<CGrCurve>();
}

// Sums in 64 bits so the addition cannot overflow before ClampShort brings the result back to a
// 16-bit field.
int16_t Add(int16_t field, int step)
{
    return ClampShort(int64_t(field) + step);
}

} // namespace

const CGrCurveHandler& GrCurveHandler()
{
    static const CGrCurveHandler handler;
    return handler;
}

// Callers check IsWhole first, since the control fields are read here without a length test.
void CGrCurveHandler::GetShapePoints(CGraphic& graphic, POINT points[4]) const
{
    POINT start{};
    POINT end{};
    // Runs before gScoreContext.staff is read below, because taking the anchor points sets the
    // staff context.
    graphic.GetAnchorPoints(start, end);
    points[0] = start;
    points[3] = end;
    const TGrCurveRec& rec = graphic.As<CGrCurve>().Rec();
    const CStaff* staff = gScoreContext.staff;
    const int width = int16_t(end.x - start.x);
    for (int i = 0; i < 2; ++i) {
        // Heights count from the start's y offset, so moving startY carries both control points
        // along. Horizontally, a start x of 100, an end x of 300 and a position of 512 give 200 *
        // 512 / 1024 + 100 = 200.
        const int offset = rec.graphic.startY + rec.controlY[i];
        points[i + 1] = POINT{width * rec.positions[i] / kFraction + start.x,
                              staff ? staff->OffsetToY(offset) : StaffUnits(graphic, offset)};
    }
}

void CGrCurveHandler::DrawInContext(CBarItem& item) const
{
    CArtist* artist = gCurrentArtist;
    if (!artist || !IsWhole(item))
        return;
    CGrCurve& curve = Curve(item);
    const TGraphicRec& rec = curve.Rec().graphic;
    const bool selected = (rec.item.flags & kItemSelected) != 0;
    if (selected && !gDragFeedback && !gPrinting)
        item.UseSelectionColour();
    POINT points[4];
    curve.GetShapePoints(points);
    artist->DrawCurve(points, item.ScaleSize(rec.lineWidth), false, rec.lineStyle);
    // Handles are drawn before the normal colour returns, so they share the selection colour when
    // it was set.
    if (selected && !gPrinting && !gNoHandleErase)
        DrawHandles(points, 4);
    if (selected && !gDragFeedback && !gPrinting)
        item.UseNormalColour();
}

bool CGrCurveHandler::HitTestPart(CBarItem& item, int x, int y) const
{
    if (!IsWhole(item))
        return false;
    POINT points[4];
    Curve(item).GetShapePoints(points);
    int16_t part = 0;
    if (!HitTestCurve(points, x, y, part))
        return false;
    // Set only on a hit, so a miss leaves the previous part in place.
    gHitPart = part;
    return true;
}

// The start drags with its control points left where they are; a control point moves along the
// curve's width and up and down; the body moves both control points.
void CGrCurveHandler::DragBy(CScoreItem& item, CDragTask* task) const
{
    int dx = 0;
    int dy = 0;
    int px = 0;
    int py = 0;
    if (!IsWhole(item) || !GetMarkHost().GetDragStep(task, px, py) ||
        !GetLayoutStep(item, task, dx, dy))
        return;
    CGrCurve& curve = Curve(item);
    TGrCurveRec& rec = curve.Rec();
    TGraphicRec& shared = rec.graphic;
    // The control fields need no change here: they are relative to the ends, which move together.
    if (MovesWhole() || gHitPart == kGraphicWhole) {
        shared.startX = Add(shared.startX, dx);
        shared.startY = Add(shared.startY, dy);
        shared.endX = Add(shared.endX, dx);
        shared.endY = Add(shared.endY, dy);
        return;
    }
    POINT start{};
    POINT end{};
    curve.GetAnchorPoints(start, end);
    const int width = end.x - start.x;
    // Control positions are fractions of the width, so the unconverted drag step is used: 10
    // across a width of 200 gives 10 * 1024 / 200 = 51. A negative width turns the sign, which
    // keeps the point following the drag, and a zero width gives no step instead of a division by
    // zero.
    const int positionStep = width != 0 ? px * kFraction / width : 0;
    auto moveControl = [&](int i) {
        rec.positions[i] = Add(rec.positions[i], positionStep);
        rec.controlY[i] = Add(rec.controlY[i], dy);
    };
    switch (gHitPart) {
    case 0:
        shared.startX = Add(shared.startX, dx);
        shared.startY = Add(shared.startY, dy);
        // Taking dy off again keeps startY + controlY constant: 10 + 30 becomes 15 + 25 for a dy
        // of 5.
        rec.controlY[0] = Add(rec.controlY[0], -dy);
        rec.controlY[1] = Add(rec.controlY[1], -dy);
        break;
    case 1:
        moveControl(0);
        break;
    case 2:
        moveControl(1);
        break;
    case 3:
        shared.endX = Add(shared.endX, dx);
        shared.endY = Add(shared.endY, dy);
        break;
    case kCurvePartBody:
        moveControl(0);
        moveControl(1);
        break;
    default:
        break;
    }
}

void CGrCurveHandler::WriteShapeFields(const CGraphic& graphic, CChunkStream& stream) const
{
    const TGrCurveRec& rec = graphic.As<CGrCurve>().Rec();
    // Positions are fractions and are stored unscaled; heights are layout units and go through the
    // scaled write, matched by the X5 swap in ConvertShapeFields.
    stream.WriteShort(rec.positions[0]);
    stream.WriteShort(rec.positions[1]);
    stream.WriteScaledShort(rec.controlY[0]);
    stream.WriteScaledShort(rec.controlY[1]);
}

void CGrCurveHandler::ConvertShapeFields(CGraphic& graphic) const
{
    unsigned char* bytes = graphic.Bytes();
    ByteSwapShorts(bytes + offsetof(TGrCurveRec, positions), 2);
    ByteSwapShortsX5(bytes + offsetof(TGrCurveRec, controlY), 2);
}
