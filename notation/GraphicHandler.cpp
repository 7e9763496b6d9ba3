/*
 * Gives the graphic shapes their shared behaviour: anchor points, bounds, drawing, hits, drags,
 * drops, field access and the stored form. Record fields become screen points in GetAnchorPoints,
 * GetShapePoints builds on those, and GetBounds, drawing and hit testing build on the shape
 * points. A hit records its part in gHitPart, and DragBy uses it to pick the fields that move.
 * Shape classes override single steps, such as the fill or the extra stored fields. Records may be
 * too short for the layout, so IsWhole stands before field access, and the score context must be
 * set before a staff or bar is used.
 */
#include "notation/GraphicHandler.h"

#include "foundation/ByteOrder.h"
#include "foundation/Input.h"
#include "model/Bar.h"
#include "model/BitOrder.h"
#include "model/ChunkStream.h"
#include "model/KindRegistry.h"
#include "model/Line.h"
#include "model/ScoreContext.h"
#include "model/ScorePos.h"
#include "model/Staff.h"
#include "notation/Artist.h"
#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "notation/Graphic.h"
#include "notation/MarkHost.h"
#include "notation/StaffUnits.h"

#include <algorithm>

namespace {

// Offset 14, where the shape byte starts; WriteBody copies from here when a record is too short to
// take apart.
constexpr int kBodyStart = sizeof(TBarItemRec);

CGraphic& Graphic(CScoreItem& item)
{
    return item.As<CGraphic>();
}

const CGraphic& Graphic(const CScoreItem& item)
{
    return item.As<CGraphic>();
}

// Adds in 64 bits so a large step cannot overflow before ClampShort reduces it to the field's
// size.
int16_t Add(int16_t field, int step)
{
    return ClampShort(int64_t(field) + step);
}

} // namespace

const CGraphicHandler& GraphicHandler()
{
    static const CGraphicHandler handler;
    return handler;
}

// The first test covers the kind's own minimum, including fields a shape adds; the second still
// protects the shared layout if that minimum is smaller than the shared record.
bool CGraphicHandler::IsWhole(const CScoreItem& item)
{
    return item.Header().length >= GetMinItemSize(item) &&
           item.Header().length >= CGraphic::kLength;
}

// The keys are read afresh at each call, so pressing or releasing one during a drag changes how
// the next step is applied.
bool CGraphicHandler::MovesWhole()
{
    return gAltDown || gCtrlDown;
}

// Converts the task's drag step to layout units with the item's own scaling. On false dx and dy
// are left unset, and the callers give up without moving anything.
bool CGraphicHandler::GetLayoutStep(CScoreItem& item, CDragTask* task, int& dx, int& dy)
{
    int px = 0;
    int py = 0;
    if (!GetMarkHost().GetDragStep(task, px, py))
        return false;
    dx = LayoutStep(item, px);
    dy = LayoutStep(item, py);
    return true;
}

// Uses gCurrentArtist without a test, so callers must have checked it.
void CGraphicHandler::DrawHandles(const POINT* points, int count)
{
    for (int i = 0; i < count; ++i)
        gCurrentArtist->DrawHandle(points[i].x, points[i].y, true);
}

// ---- points and bounds ----

void CGraphicHandler::GetAnchorPoints(CBarItem& item, POINT& start, POINT& end) const
{
    // Both points stay at 0,0 when the record is short or no bar or staff is in context, so
    // callers get defined values.
    start = end = POINT{0, 0};
    if (!IsWhole(item))
        return;
    CGraphic& graphic = Graphic(item);
    // Must come before gScoreContext is read, since bar, staff and line are taken from it below.
    graphic.SetStaffContext();
    TGraphicRec& rec = graphic.Rec();
    const CBar* bar = gScoreContext.bar;
    const CStaff* staff = gScoreContext.staff;
    if (!bar || !staff)
        return;
    // A span past the score's last bar ends at that bar's end.
    const TBarScoreLinks* links = CBar::GetScoreLinks();
    // Without score links the item's own bar counts as the last one, which cuts a positive span to
    // 0.
    const int barCount = links && links->getBarCount ? links->getBarCount() : bar->GetIndex() + 1;
    // This corrects the record itself, not just the result. In a score of 10 bars, an item in bar
    // index 8 with a span of 5 reaches 13, so the span becomes 10 - 8 - 1 = 1 and the end position
    // 1023.
    if (rec.barSpan > 0 && bar->GetIndex() + rec.barSpan >= barCount) {
        rec.barSpan = static_cast<int16_t>(std::max(0, barCount - bar->GetIndex() - 1));
        rec.endPosition = 1023;
    }
    if (rec.barSpan < 0)
        rec.barSpan = 0;
    start = POINT{bar->PosToXOffset(rec.item.position, rec.startX), staff->OffsetToY(rec.startY)};
    const CStaff* endStaff = staff;
    if (const CLine* line = gScoreContext.line) {
        // An end staff outside the line falls back to the item's own staff, and the stored
        // endStaff keeps its value.
        const int index = staff->GetIndex() + rec.endStaff;
        if (rec.endStaff != 0 && index >= 0 && index < line->GetStaffCount())
            if (const CStaff* other = line->GetStaff(int16_t(index)))
                endStaff = other;
    }
    end = POINT{bar->SpanPosToX(rec.barSpan, rec.endPosition, rec.endX),
                endStaff->OffsetToY(rec.endY)};
}

// Points 0 and 3 are the opposite ends as stored, not sorted, so point 0 need not be the top left;
// GetBounds does the ordering.
void CGraphicHandler::GetShapePoints(CGraphic& graphic, POINT points[4]) const
{
    POINT start{};
    POINT end{};
    graphic.GetAnchorPoints(start, end);
    points[0] = start;
    points[1] = POINT{end.x, start.y};
    points[2] = POINT{start.x, end.y};
    points[3] = end;
}

void CGraphicHandler::GetBounds(CScoreItem& item, RECT& bounds) const
{
    bounds = RECT{0, 0, 0, 0};
    if (!IsWhole(item))
        return;
    CGraphic& graphic = Graphic(item);
    POINT p[4];
    graphic.GetShapePoints(p);
    const TGraphicRec& rec = graphic.Rec();
    // A Bezier curve stays within the hull of its four points, so their extremes enclose it
    // without following the curve. One extra unit is added on each side.
    if (rec.shape == kShapeCurve) {
        bounds = RECT{p[0].x, p[0].y, p[0].x, p[0].y};
        for (const POINT& q : p)
            bounds = RECT{std::min(bounds.left, q.x), std::min(bounds.top, q.y),
                          std::max(bounds.right, q.x), std::max(bounds.bottom, q.y)};
        bounds = RECT{bounds.left - 1, bounds.top - 1, bounds.right + 1, bounds.bottom + 1};
        return;
    }
    bounds = RECT{std::min(p[0].x, p[3].x), std::min(p[0].y, p[3].y), std::max(p[0].x, p[3].x),
                  std::max(p[0].y, p[3].y)};
    // Clearing or setting the lowest bit makes left even and right odd: 101 to 204 becomes 100 to
    // 205.
    if (rec.lineStyle == 2 && (rec.shape == kShapeRect || rec.shape == kShapeRoundRect)) {
        // The dashes meet at the corners.
        bounds.left &= ~1;
        bounds.right |= 1;
    }
    // A flat or empty shape still gets a box at least one unit wide and high.
    if (bounds.right == bounds.left)
        ++bounds.right;
    if (bounds.bottom == bounds.top)
        ++bounds.bottom;
}

// ---- drawing and hits of the closed shapes ----

void CGraphicHandler::DrawInContext(CBarItem& item) const
{
    CArtist* artist = gCurrentArtist;
    if (!artist || !IsWhole(item))
        return;
    CGraphic& graphic = Graphic(item);
    const TGraphicRec& rec = graphic.Rec();
    RECT r;
    graphic.GetBounds(r);
    if (r.right == r.left)
        ++r.right;
    if (r.bottom == r.top)
        ++r.bottom;
    // The fill comes first because it erases the inside and would wipe out part of an outline
    // already drawn.
    if (graphic.IsOpaque() && !gNoHandleErase)
        graphic.FillShape(r);
    const bool selected = (rec.item.flags & kItemSelected) != 0 && !gNoHandleErase && !gPrinting;
    if (selected)
        item.UseSelectionColour();
    // A width of 0 hides the outline, except while gNoHandleErase is set, when the shape is drawn
    // regardless. That same flag suppresses the fill, the selection colour and the handles.
    if (rec.lineWidth != 0 || gNoHandleErase)
        artist->DrawShape(r, rec.shape, item.ScaleSize(rec.lineWidth), rec.lineStyle,
                          graphic.GetCornerSize());
    if (gNoHandleErase && (rec.item.flags & kItemDeleted) != 0)
        item.DrawAnchorLine(r.left, r.bottom, true);
    if (selected) {
        const POINT corners[4] = {
            {r.left, r.top}, {r.right, r.bottom}, {r.left, r.bottom}, {r.right, r.top}};
        DrawHandles(corners, 4);
        item.UseNormalColour();
    }
}

// Tries the whole shape, then corners, then edges, and stops at the first match. Without Alt or
// Ctrl a point well inside hits nothing, so a closed shape is picked up by its border.
bool CGraphicHandler::HitTestPart(CBarItem& item, int x, int y) const
{
    if (!IsWhole(item))
        return false;
    RECT b;
    item.GetBounds(b);
    const bool inside = x >= b.left && x <= b.right && y >= b.top && y <= b.bottom;
    if (MovesWhole() && inside) {
        gHitPart = kGraphicWhole;
        return true;
    }
    struct TCorner
    {
        LONG x;
        LONG y;
        int16_t part;
    };
    const TCorner corners[4] = {{b.left, b.top, kGraphicTopLeft},
                                {b.right, b.bottom, kGraphicBottomRight},
                                {b.left, b.bottom, kGraphicBottomLeft},
                                {b.right, b.top, kGraphicTopRight}};
    // Corners go before edges because a point near a corner can also lie within reach of two
    // edges.
    for (const TCorner& c : corners) {
        if (IsNearPoint(x, y, c.x, c.y)) {
            gHitPart = c.part;
            return true;
        }
    }
    // The reach on either side of an edge grows with the pen: a scaled width of 20 gives 2 * (0 +
    // 1) = 2, and 80 gives 2 * (2 + 1) = 6.
    const int d = 2 * (item.ScaleSize(Graphic(item).Rec().lineWidth) / 40 + 1);
    if (y >= b.top && y <= b.bottom) {
        if (std::abs(x - b.left) <= d) {
            gHitPart = kGraphicLeftEdge;
            return true;
        }
        if (std::abs(x - b.right) <= d) {
            gHitPart = kGraphicRightEdge;
            return true;
        }
    }
    if (x >= b.left && x <= b.right) {
        if (std::abs(y - b.top) <= d) {
            gHitPart = kGraphicTopEdge;
            return true;
        }
        if (std::abs(y - b.bottom) <= d) {
            gHitPart = kGraphicBottomEdge;
            return true;
        }
    }
    return false;
}

// ---- drags ----

void CGraphicHandler::BeginDrag(CScoreItem& item, CDragTask* task) const
{
    // Where the drag measures from (the end point for the parts at the end) is the drag task's;
    // the item itself only leaves its old place.
    CBarItemHandler::BeginDrag(item, task);
}

// Each corner owns one x field and one y field, and each edge a single field, so the opposite side
// stays put. The bottom left corner, for example, changes startX and endY.
void CGraphicHandler::DragBy(CScoreItem& item, CDragTask* task) const
{
    int dx = 0;
    int dy = 0;
    if (!IsWhole(item) || !GetLayoutStep(item, task, dx, dy))
        return;
    TGraphicRec& rec = Graphic(item).Rec();
    // Shifting both ends by the same step keeps the size, unless a field reaches its 16-bit limit.
    if (gHitPart == kGraphicWhole || MovesWhole()) {
        rec.startX = Add(rec.startX, dx);
        rec.startY = Add(rec.startY, dy);
        rec.endX = Add(rec.endX, dx);
        rec.endY = Add(rec.endY, dy);
        return;
    }
    switch (gHitPart) {
    case kGraphicTopLeft:
        rec.startX = Add(rec.startX, dx);
        rec.startY = Add(rec.startY, dy);
        break;
    case kGraphicBottomLeft:
        rec.startX = Add(rec.startX, dx);
        rec.endY = Add(rec.endY, dy);
        break;
    case kGraphicTopRight:
        rec.endX = Add(rec.endX, dx);
        rec.startY = Add(rec.startY, dy);
        break;
    case kGraphicBottomRight:
        if (gShiftDown) {
            // A square resize: both sides grow alike.
            rec.endX = Add(rec.endX, dx + dy);
            // A dx of 4 and a dy of -1 add 3 to both end fields.
            rec.endY = Add(rec.endY, dx + dy);
        } else {
            rec.endX = Add(rec.endX, dx);
            rec.endY = Add(rec.endY, dy);
        }
        break;
    case kGraphicLeftEdge:
        rec.startX = Add(rec.startX, dx);
        break;
    case kGraphicRightEdge:
        rec.endX = Add(rec.endX, dx);
        break;
    case kGraphicTopEdge:
        rec.startY = Add(rec.startY, dy);
        break;
    case kGraphicBottomEdge:
        rec.endY = Add(rec.endY, dy);
        break;
    default:
        break;
    }
}

// Relies on the staff already in gScoreContext and does nothing without one. Start and end are
// stepped separately from their own offsets, so their distance may change slightly.
void CGraphicHandler::Nudge(CScoreItem& item, int horizontalSteps, int verticalSteps) const
{
    const CStaff* staff = gScoreContext.staff;
    if (!IsWhole(item) || !staff)
        return;
    TGraphicRec& rec = Graphic(item).Rec();
    if (horizontalSteps != 0) {
        rec.startX = ClampShort(staff->NextDistinctOffset(rec.startX, horizontalSteps));
        rec.endX = ClampShort(staff->NextDistinctOffset(rec.endX, horizontalSteps));
    }
    if (verticalSteps != 0) {
        // The step count is negated for the y fields, unlike the x fields.
        rec.startY = ClampShort(staff->NextDistinctOffset(rec.startY, -verticalSteps));
        rec.endY = ClampShort(staff->NextDistinctOffset(rec.endY, -verticalSteps));
    }
}

// Closed shapes are placed by their ordered rectangle; unless the end is free, the placed item
// ends in its own bar at its position, the end x measured by the bar.
CBarItem* CGraphicHandler::DropAt(CBarItem& item, TScorePos& dropPlace, TScorePos& endPlace) const
{
    if (!IsWhole(item))
        return CBarItemHandler::DropAt(item, dropPlace, endPlace);
    const uint8_t shape = Graphic(item).Rec().shape;
    // Lines and curves keep their direction, since swapping would exchange their start and end.
    // For closed shapes x and y are ordered independently: 300,50 and 100,200 become 100,50 and
    // 300,200. The caller's places are changed by this.
    if (shape != kShapeLine && shape != kShapeCurve) {
        if (dropPlace.pointX > endPlace.pointX)
            std::swap(dropPlace.pointX, endPlace.pointX);
        if (dropPlace.pointY > endPlace.pointY)
            std::swap(dropPlace.pointY, endPlace.pointY);
    }
    CBarItem* placed = CBarItemHandler::DropAt(item, dropPlace, endPlace);
    // The placed item is a separate result that may be null or short, so it is checked again
    // before its fields are written.
    if (!placed || !IsWhole(*placed))
        return placed;
    TGraphicRec& rec = Graphic(*placed).Rec();
    if ((rec.flags & kGraphicFreeEnd) == 0) {
        // The end position is set to the item's own position first, because endX below is measured
        // from that same position. With no bar in the drop place or the context, endX keeps its
        // value.
        rec.barSpan = 0;
        rec.endPosition = rec.item.position;
        if (const CBar* bar = dropPlace.bar ? dropPlace.bar : gScoreContext.bar)
            rec.endX = ClampShort(
                bar->XToStaffOffset(endPlace.pointX, rec.item.position, dropPlace.staff));
    }
    return placed;
}

// ---- fields ----

void CGraphicHandler::SetPenWidth(CScoreItem& item, int16_t width) const
{
    if (IsWhole(item))
        Graphic(item).Rec().lineWidth = width;
}

// A record at least as long as its kind's minimum reports that minimum, and a shorter one its own
// length: with a minimum of 38, a length of 44 gives 38 and 30 gives 30. A minimum of 0 or less
// also gives the record's own length.
int16_t CGraphicHandler::ComputeLength(const CScoreItem& item) const
{
    const int16_t minimum = GetMinItemSize(item);
    return item.Header().length >= minimum && minimum > 0 ? minimum : item.Header().length;
}

// A short record ends where it starts, so its bar position stands in for the missing field.
int16_t CGraphicHandler::GetEndPosition(const CBarItem& item) const
{
    return IsWhole(item) ? Graphic(item).Rec().endPosition : item.Rec().position;
}

void CGraphicHandler::SetEndPosition(CBarItem& item, int16_t position) const
{
    if (IsWhole(item))
        Graphic(item).Rec().endPosition = position;
}

// The plain offsets belong to the start point; the end point has its own setters below.
int16_t CGraphicHandler::GetXOffset(const CBarItem& item) const
{
    return IsWhole(item) ? Graphic(item).Rec().startX : int16_t(0);
}

int16_t CGraphicHandler::GetYOffset(const CBarItem& item) const
{
    return IsWhole(item) ? Graphic(item).Rec().startY : int16_t(0);
}

void CGraphicHandler::SetXOffset(CBarItem& item, int16_t offset) const
{
    if (IsWhole(item))
        Graphic(item).Rec().startX = offset;
}

void CGraphicHandler::SetYOffset(CBarItem& item, int16_t offset) const
{
    if (IsWhole(item))
        Graphic(item).Rec().startY = offset;
}

void CGraphicHandler::SetEndXOffset(CBarItem& item, int16_t offset) const
{
    if (IsWhole(item))
        Graphic(item).Rec().endX = offset;
}

void CGraphicHandler::SetEndYOffset(CBarItem& item, int16_t offset) const
{
    if (IsWhole(item))
        Graphic(item).Rec().endY = offset;
}

int16_t CGraphicHandler::GetBarSpan(const CBarItem& item) const
{
    return IsWhole(item) ? Graphic(item).Rec().barSpan : int16_t(0);
}

// Stores the values unchecked; GetAnchorPoints later cuts a span that is negative or runs past the
// last bar.
void CGraphicHandler::SetSpanEnd(CBarItem& item, int16_t bars, int16_t endPosition) const
{
    if (!IsWhole(item))
        return;
    Graphic(item).Rec().barSpan = bars;
    Graphic(item).Rec().endPosition = endPosition;
}

// ---- stored form ----

void CGraphicHandler::WriteBody(const CScoreItem& item, CChunkStream& stream) const
{
    const int length = item.Header().length;
    // A short record can't be split into fields, so the bytes after the bar item part are written
    // as they stand.
    if (!IsWhole(item)) {
        if (length > kBodyStart)
            stream.WriteBytes(item.Bytes() + kBodyStart, length - kBodyStart);
        return;
    }
    const TGraphicRec& rec = Graphic(item).Rec();
    // The order follows the record layout, because ConvertRaw converts the fields in place at
    // their offsets. A field added or moved here needs the same change there.
    stream.WriteByte(rec.shape);
    stream.WriteByte(ToFileBits_1_2_1_4(rec.flags));
    stream.WriteShort(rec.lineStyle);
    // Twentieths of a point become quarters: 20 is stored as 4. Division drops the rest, so 23 is
    // also stored as 4 and reads back as 20.
    stream.WriteShort(static_cast<int16_t>(int(rec.lineWidth) * 4 / 20));
    stream.WriteScaledShort(rec.startX);
    stream.WriteScaledShort(rec.startY);
    stream.WriteShort(rec.barSpan);
    stream.WriteShort(rec.endPosition);
    stream.WriteScaledShort(rec.endX);
    stream.WriteScaledShort(rec.endY);
    stream.WriteShort(rec.endStaff);
    stream.WriteBytes(rec.reserved, 4);
    // Has to come before the tail below, since the kind's minimum already counts the shape's own
    // fields.
    WriteShapeFields(Graphic(item), stream);
    // Anything a longer record carries after the class's fields, as it is.
    const int16_t minimum = GetMinItemSize(item);
    if (length > minimum && minimum > 0)
        stream.WriteBytes(item.Bytes() + minimum, length - minimum);
}

// Turns a record read from the file into the in-memory form, in place. It must run once per
// record, as a second pass would swap and scale the fields again.
void CGraphicHandler::ConvertRaw(CScoreItem& item) const
{
    if (!IsWhole(item)) {
        // A short record is marked deleted and its fields are left unconverted.
        item.As<CBarItem>().Rec().flags |= kItemDeleted;
        return;
    }
    CGraphic& graphic = Graphic(item);
    TGraphicRec& rec = graphic.Rec();
    uint8_t flags = rec.flags;
    FromFileBits_1_2_1_4(flags);
    rec.flags = flags;
    unsigned char* bytes = item.Bytes();
    ByteSwapShort(bytes + offsetof(TGraphicRec, lineStyle));
    ByteSwapShort(bytes + offsetof(TGraphicRec, lineWidth));
    // Scaling needs the swapped value, so it follows the byte swap: a stored 4 becomes 20.
    rec.lineWidth = static_cast<int16_t>(int(rec.lineWidth) * 20 / 4);
    // Each count of 2 covers a field and its neighbour: startX with startY, barSpan with
    // endPosition, endX with endY. Offsets take the X5 swap to undo the scaled write, while the
    // span and position are just swapped.
    ByteSwapShortsX5(bytes + offsetof(TGraphicRec, startX), 2);
    ByteSwapShorts(bytes + offsetof(TGraphicRec, barSpan), 2);
    ByteSwapShortsX5(bytes + offsetof(TGraphicRec, endX), 2);
    ByteSwapShort(bytes + offsetof(TGraphicRec, endStaff));
    ConvertShapeFields(graphic);
}
