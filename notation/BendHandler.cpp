/*
 * Implements how bends, and the pedals that share their record, are laid out, drawn, hit, edited
 * and stored. ComputePoints turns the record into screen points, on which drawing, bounds and hit
 * testing all build. A hit leaves its part number in gHitPart, and the drag methods read it to
 * decide which fields to change, so both sides must agree on the numbering. Segments are stored
 * relative to the start, which is why moving the start may need a correction in them. In stored
 * form the fixed fields come first, since the segment count among them governs the rest.
 */
#include "notation/BendHandler.h"

#include "foundation/ByteOrder.h"
#include "foundation/Errors.h"
#include "foundation/Input.h"
#include "model/BitOrder.h"
#include "model/ChunkStream.h"
#include "model/ScoreContext.h"
#include "model/ScorePos.h"
#include "model/Staff.h"
#include "notation/Artist.h"
#include "notation/Bend.h"
#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "notation/FontChoices.h"
#include "notation/GlyphInfo.h"
#include "notation/MarkHost.h"
#include "notation/Pedal.h"
#include "notation/RawHead.h"
#include "notation/StaffUnits.h"

#include <algorithm>
#include <cstring>

namespace {

// First byte behind the common item head. InitFromEntry clears from here, so the head that InitAt
// fills survives.
constexpr int kBodyStart = sizeof(TBarItemRec);
constexpr int kLabelSize = 8; // points, the serif text font
constexpr int kPenWidth = 10; // 1/20 point
// Handed to DrawStyledLine; style 0 takes the plain DrawLine path in DrawShape.
constexpr int kDashedStyle = 1;
constexpr int16_t kLabelOffsetX = 45;
constexpr int16_t kLabelOffsetY = -45;
constexpr int16_t kBendHeight = -360; // layout units: three spaces up
constexpr int kSpan = 256;            // positions of a new bend with segments
constexpr int kMinGlyphLine = 32;     // positions of the shortest glyph line in its bar

CBend& Bend(CScoreItem& item)
{
    return item.As<CBend>();
}

const CBend& Bend(const CScoreItem& item)
{
    return item.As<CBend>();
}

// Null and items that are not raw heads both give null, so the link methods below need just one
// test.
CRawHead* Head(CBarItem* note)
{
    return note && note->IsRawHead() ? &note->As<CRawHead>() : nullptr;
}

const CRawHead* Head(const CBarItem* note)
{
    return note && note->IsRawHead() ? &note->As<CRawHead>() : nullptr;
}

bool IsHalfPedal(const CBend& bend)
{
    // Type numbers are reused by the kinds that share this record, so the kind has to be tested
    // along with the type.
    return bend.Header().kind == CPedal::kKind && bend.Rec().type == kPedalHalf;
}

void Unite(RECT& into, const RECT& r)
{
    // LabelRect returns a single point for a missing label; uniting it would stretch the bounds to
    // the place of a label that isn't drawn.
    if (r.left == r.right && r.top == r.bottom)
        return;
    into.left = std::min(into.left, r.left);
    into.top = std::min(into.top, r.top);
    into.right = std::max(into.right, r.right);
    into.bottom = std::max(into.bottom, r.bottom);
}

bool Inside(const RECT& r, int x, int y)
{
    // Left and top edges belong to the rectangle, right and bottom do not. A rectangle without
    // width, such as that of an empty label, is never hit.
    return r.left != r.right && x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// Adds in 64 bits and clamps to the 16-bit range of the record's fields, so that a long drag stops
// at the limit instead of wrapping to the other side.
int16_t Moved(int16_t value, int64_t delta)
{
    return ClampShort(int64_t(value) + delta);
}

} // namespace

const CBendHandler& BendHandler()
{
    static const CBendHandler handler;
    return handler;
}

// ---- segments
// ------------------------------------------------------------------------------------

TBendSegment CBendHandler::GetSegment(const CBend& bend, int n) const
{
    return bend.ReadSegment(n);
}

int16_t CBendHandler::GetSegmentValue(const CBend& bend, int n) const
{
    return bend.ReadSegment(n).position;
}

void CBendHandler::SetSegmentValue(CBend& bend, int n, int16_t value) const
{
    // The whole segment is read and written back so that its label, height and flags stay as they
    // are. For an n outside the segments the read gives an empty segment and the write is dropped.
    TBendSegment segment = bend.ReadSegment(n);
    segment.position = value;
    bend.WriteSegment(n, segment);
}

// ---- points
// --------------------------------------------------------------------------------------

int CBendHandler::ComputePoints(CTieType& curve, POINT* points) const
{
    CBend& bend = curve.As<CBend>();
    POINT start{};
    POINT end{};
    curve.GetAnchorPoints(start, end);
    // The callers pass arrays of kMaxCurvePoints; two places are kept for the anchors, and
    // segments beyond the rest are left out. The drag methods use the same cap, so that the last
    // point has the same number there.
    const int segments = std::min(bend.GetSegmentCount(), kMaxCurvePoints - 2);
    // A half pedal is level: its end takes the start's height whatever endY holds. DragBy
    // therefore moves startY when the end is dragged.
    if (IsHalfPedal(bend))
        end.y = start.y;
    points[0] = start;
    CStaff* staff = curve.GetAnchorStaff(0);
    const TBendRec& rec = bend.Rec();
    for (int i = 0; i < segments; ++i) {
        const TBendSegment segment = bend.ReadSegment(i);
        // A segment's position counts from the item's own position, and its height below is
        // measured from the start point. Moving the item thus carries its segments along without
        // touching them.
        points[i + 1].x = curve::SpanX(curve, staff, 0, rec.curve.item.position + segment.position,
                                       rec.curve.startX);
        points[i + 1].y = start.y + StaffUnits(curve, segment.y);
    }
    points[segments + 1] = end;
    return segments + 2;
}

// ---- labels, drawing and bounds
// ------------------------------------------------------------------

void CBendHandler::SelectLabelFont(const CBend& bend)
{
    if (gCurrentArtist)
        gCurrentArtist->SetFont(gTextFont.font, bend.ScaleSize(kLabelSize), 0);
}

// The rectangle of a label whose lower left corner is (x, y), measured in the label font. An empty
// label, or no artist to measure with, gives the bare point, which Unite and Inside both ignore.
RECT CBendHandler::LabelRect(CBend& bend, int amount, int x, int y)
{
    const std::string text = CBend::GetAmountLabel(amount);
    CArtist* artist = gCurrentArtist;
    if (text.empty() || !artist)
        return RECT{x, y, x, y};
    // Measuring needs the label font selected; the push and pop give the artist back the font it
    // had.
    artist->PushFont();
    SelectLabelFont(bend);
    const SIZE extent = artist->GetTextExtent(text.c_str());
    artist->PopFont();
    return RECT{x, y - extent.cy, x + extent.cx, y};
}

// Draws the labels first and then the lines the type calls for. The points must come from
// ComputePoints for the same record, since point i + 1 is paired with segment i.
void CBendHandler::DrawShape(CTieType& curve, POINT* points, int count) const
{
    CArtist* artist = gCurrentArtist;
    if (!artist || count < 2)
        return;
    CBend& bend = curve.As<CBend>();
    const TBendRec& rec = bend.Rec();
    const CStaff* staff = gScoreContext.staff;
    if (staff)
        staff->SetPen(kPenWidth);
    else
        artist->SetLineWidth(kPenWidth);
    artist->PushFont();
    SelectLabelFont(bend);
    const POINT last = points[count - 1];
    const std::string label = CBend::GetAmountLabel(rec.amount);
    if (!label.empty())
        artist->DrawText(last.x + StaffUnits(curve, rec.labelX),
                         last.y + StaffUnits(curve, rec.labelY), label.c_str());
    // Two of the points are anchors, so count - 2 segments are visited: with 4 points, segments 0
    // and 1 label points 1 and 2.
    for (int i = 0; i + 2 < count; ++i) {
        const TBendSegment segment = bend.ReadSegment(i);
        const std::string text = CBend::GetAmountLabel(segment.amount);
        if (!text.empty())
            artist->DrawText(points[i + 1].x + StaffUnits(curve, segment.labelX),
                             points[i + 1].y + StaffUnits(curve, segment.labelY), text.c_str());
    }
    artist->PopFont();

    const int head = curve::LineSpacing();
    // Both helpers skip a stroke whose end point doesn't exist. A record with fewer segments than
    // its type expects is then drawn as far as its points reach, without reading past them.
    auto arrow = [&](int from, bool straight) {
        if (from + 1 < count)
            artist->DrawArrow(points[from].x, points[from].y, points[from + 1].x,
                              points[from + 1].y, straight, head);
    };
    auto line = [&](int from, int style) {
        if (from + 1 >= count)
            return;
        if (style == 0)
            artist->DrawLine(points[from].x, points[from].y, points[from + 1].x,
                             points[from + 1].y);
        else
            artist->DrawStyledLine(points[from].x, points[from].y, points[from + 1].x,
                                   points[from + 1].y, style);
    };
    switch (rec.type) {
    case kBendPre:
        arrow(0, true);
        break;
    case kBendUp:
        arrow(0, false);
        break;
    // With one segment there are three points: a straight arrow from the start to the raised
    // point, then a curved one from there to the end.
    case kBendPreRelease:
        arrow(0, true);
        arrow(1, false);
        break;
    case kBendUpRelease:
        arrow(0, false);
        arrow(1, false);
        break;
    // Two segments make four points: up to the first raised point, a dashed line across to the
    // second, and the release to the end.
    case kBendPreReleaseOverTime:
        arrow(0, true);
        line(1, kDashedStyle);
        arrow(2, false);
        break;
    case kBendUpReleaseOverTime:
        arrow(0, false);
        line(1, kDashedStyle);
        arrow(2, false);
        break;
    case kBendTremolo:
        line(0, 0);
        line(1, 0);
        break;
    default:
        // Types 7 to 13 draw a row of glyphs from the start to the next point; the glyph index is
        // the type less 7, so type 9 takes glyph 2. Higher types get no line, though their labels
        // are drawn above.
        if (rec.type >= kBendVibrato && rec.type <= kBendLastGlyphLine)
            artist->DrawGlyphLine(points[0].x, points[0].y, points[1].x, points[1].y,
                                  GetGlyphChar(rec.type - kBendVibrato));
        break;
    }
    // The pen isn't covered by the font's push and pop, so the width is set explicitly on the way
    // out.
    artist->SetLineWidth(20);
}

void CBendHandler::GetBounds(CScoreItem& item, RECT& bounds) const
{
    CBend& bend = Bend(item);
    POINT points[kMaxCurvePoints];
    const int count = bend.ComputePoints(points);
    bounds = PointBounds(points, count);
    // The other kinds reuse the amount for other things, so their label fields must not widen the
    // bounds.
    if (count >= 2 && item.IsBend()) {
        const TBendRec& rec = bend.Rec();
        const POINT last = points[count - 1];
        Unite(bounds, LabelRect(bend, rec.amount, last.x + StaffUnits(item, rec.labelX),
                                last.y + StaffUnits(item, rec.labelY)));
        for (int i = 0; i + 2 < count; ++i) {
            const TBendSegment segment = bend.ReadSegment(i);
            Unite(bounds, LabelRect(bend, segment.amount,
                                    points[i + 1].x + StaffUnits(item, segment.labelX),
                                    points[i + 1].y + StaffUnits(item, segment.labelY)));
        }
    }
    // A margin of 2 on each side, beyond the points and labels themselves.
    bounds.left -= 2;
    bounds.top -= 2;
    bounds.right += 2;
    bounds.bottom += 2;
}

// Bends and pedals: a point, then (bends only: the others show no labels) the item's label and
// the segments' labels.
bool CBendHandler::HitTestPart(CBarItem& item, int x, int y) const
{
    CBend& bend = Bend(item);
    POINT points[kMaxCurvePoints];
    const int count = bend.ComputePoints(points);
    // Points are tried before labels, so a point wins where a label covers it. The part is the
    // point's index: 0 for the start, count - 1 for the end. When nothing is hit, gHitPart keeps
    // its former value.
    for (int i = 0; i < count; ++i)
        if (IsNearPoint(x, y, points[i].x, points[i].y)) {
            gHitPart = static_cast<int16_t>(i);
            return true;
        }
    if (!item.IsBend() || count < 2)
        return false;
    const TBendRec& rec = bend.Rec();
    const POINT last = points[count - 1];
    if (Inside(LabelRect(bend, rec.amount, last.x + StaffUnits(item, rec.labelX),
                         last.y + StaffUnits(item, rec.labelY)),
               x, y)) {
        gHitPart = CBend::kLabelPart;
        return true;
    }
    for (int i = 0; i + 2 < count; ++i) {
        const TBendSegment segment = bend.ReadSegment(i);
        if (Inside(LabelRect(bend, segment.amount,
                             points[i + 1].x + StaffUnits(item, segment.labelX),
                             points[i + 1].y + StaffUnits(item, segment.labelY)),
                   x, y)) {
            // Segment 0 gives -2 and segment 1 gives -3, since -1 is the item's own label. DragBy
            // and AdjustHitSegment get the segment back as -part - 2.
            gHitPart = static_cast<int16_t>(-(i + 2));
            return true;
        }
    }
    return false;
}

// ---- editing
// -------------------------------------------------------------------------------------

void CBendHandler::InitFromEntry(CBarItem& item, const TScorePos& entry) const
{
    CBend& bend = Bend(item);
    // Read before the clearing below, which also wipes the type.
    const uint8_t type = bend.Rec().type; // the tool's variant
    item.Header().kind = CBend::kKind;
    item.InitAt(entry.voice, static_cast<int16_t>(entry.time), entry.position);
    std::memset(item.Bytes() + kBodyStart, 0, CBend::kLength - kBodyStart);
    TBendRec& rec = bend.Rec();
    rec.type = type;
    rec.curve.linkFlags |= kCurveUp;
    // Types below the tremolo start with label 2, the tremolo and the glyph lines with none.
    rec.amount = static_cast<int8_t>(type >= kBendTremolo ? 0 : 2);
    const auto line = static_cast<int8_t>(entry.staffStep);
    rec.curve.startLine = line;
    rec.curve.endLine = line;
    rec.curve.endPosition = entry.position;
    rec.labelX = kLabelOffsetX;
    rec.labelY = kLabelOffsetY;
    // The end lies straight above the start, 360 layout units up, so the single arrow is vertical.
    if (type == kBendPre) {
        rec.curve.endY = kBendHeight;
    } else if (type == kBendUp) {
        rec.curve.endX = 360;
        rec.curve.endY = kBendHeight;
    } else if (type <= kBendTremolo) {
        // Template for the inner points: at the start's position, raised by 360 units, without a
        // label of its own. Types that begin with a straight arrow keep the first point at
        // position 0, right above the start.
        const TBendSegment raised{0, 0, 0, kBendHeight, kLabelOffsetX, kLabelOffsetY};
        rec.segmentCount = 1;
        // Count and length must both be set before WriteSegment is called: it checks n against
        // what the record holds and would silently drop the segment otherwise.
        item.Header().length = CBend::kLength + CBend::kSegmentSize;
        rec.curve.endPosition = static_cast<int16_t>(entry.position + kSpan);
        // The clearing above left endBarOffset at 0, so the span is 256 here. One middle point
        // goes to 128; with two, the second goes to 170, and the first to 85 or, for the pre-bend,
        // stays at 0.
        const int span = rec.curve.endBarOffset * 1024 + kSpan;
        TBendSegment first = raised;
        if (type == kBendUpRelease || type == kBendTremolo)
            first.position = static_cast<int16_t>(span / 2);
        if (type == kBendPreReleaseOverTime || type == kBendUpReleaseOverTime) {
            rec.segmentCount = 2;
            item.Header().length = CBend::kLength + 2 * CBend::kSegmentSize;
            TBendSegment second = raised;
            second.position = static_cast<int16_t>(2 * span / 3);
            bend.WriteSegment(1, second);
            if (type == kBendUpReleaseOverTime)
                first.position = static_cast<int16_t>(span / 3);
        }
        bend.WriteSegment(0, first);
    } else {
        rec.curve.endPosition = static_cast<int16_t>(entry.position + kSpan);
    }
}

// Bends may leave their staff just when the whole item is dragged. The test for a whole drag has
// to match the one in DragBy, or the staff could change while a single point is being moved.
bool CBendHandler::KeepsStaffOnDrag(const CBarItem& item) const
{
    if (!item.IsBend())
        return true;
    const bool whole = gCtrlDown || (gHitPart == 0 && gAltDown) || gHitPart == kCurveBodyPart;
    return !whole;
}

// Shifts both ends by the same amounts, which keeps the shape. The segments need no change, as
// their positions count from the item's and their heights from the start point.
void CBendHandler::DragWhole(CBend& bend, int positions, int stepY)
{
    TBendRec& rec = bend.Rec();
    rec.curve.item.position = Moved(rec.curve.item.position, positions);
    rec.curve.endPosition = Moved(rec.curve.endPosition, positions);
    rec.curve.startY = Moved(rec.curve.startY, stepY);
    rec.curve.endY = Moved(rec.curve.endY, stepY);
}

// Applies one drag step to the part in gHitPart. Ctrl, the curve's body, or Alt on the start move
// the whole item; Alt on another part changes a label amount; otherwise just the hit part and what
// depends on it move.
void CBendHandler::DragBy(CScoreItem& item, CDragTask* task) const
{
    int dx = 0;
    int dy = 0;
    // Without a drag step there is nothing to apply, and a record shorter than 42 bytes lacks the
    // label and segment fields changed below.
    if (!GetMarkHost().GetDragStep(task, dx, dy) || item.Header().length < CBend::kLength)
        return;
    int positions = 0;
    GetMarkHost().GetDragPositionStep(task, positions);
    CBend& bend = Bend(item);
    TBendRec& rec = bend.Rec();
    const int stepX = LayoutStep(item, dx);
    const int stepY = LayoutStep(item, dy);
    const int part = gHitPart;
    const bool whole = part == kCurveBodyPart || (part == 0 && gAltDown) || gCtrlDown;
    // Alt on the start has already counted as a whole drag, so this concerns the other parts. The
    // call goes through the bend to reach the handler of its own kind.
    if (!whole && gAltDown) {
        bend.AdjustHitSegment(task);
        return;
    }
    const bool pedal = item.IsPedal();
    const bool halfPedal = IsHalfPedal(bend);
    const int segments = std::min(bend.GetSegmentCount(), kMaxCurvePoints - 2);
    const int lastPoint = segments + 1;
    if (whole) {
        DragWhole(bend, positions, stepY);
    } else if (part == 0) {
        rec.curve.startX = Moved(rec.curve.startX, stepX);
        rec.curve.startY = Moved(rec.curve.startY, stepY);
        // A pedal's two ends keep their height difference when the start is dragged.
        if (pedal) {
            rec.curve.endY = Moved(rec.curve.endY, stepY);
        } else if (segments == 0) {
            // Without inner points the end moves along, so the arrow or glyph line keeps its
            // length and slope.
            rec.curve.endX = Moved(rec.curve.endX, stepX);
            rec.curve.endY = Moved(rec.curve.endY, stepY);
        } else if (segments == 2) {
            // The second segment is stored relative to the start, so the opposite shift holds it
            // in place while the first follows the start. If the start goes down by 40, a height
            // of -360 becomes -400 and the point stays where it was.
            TBendSegment second = bend.ReadSegment(1);
            second.position = Moved(second.position, -positions);
            second.y = Moved(second.y, -stepY);
            bend.WriteSegment(1, second);
        }
    } else if (part == lastPoint) {
        rec.curve.endX = Moved(rec.curve.endX, stepX);
        rec.curve.endY = Moved(rec.curve.endY, stepY);
        // The end of a half pedal is drawn at the start's height, so changing endY alone would not
        // show.
        if (halfPedal)
            rec.curve.startY = Moved(rec.curve.startY, stepY);
        if (!pedal) {
            // The last inner point follows the end sideways, so the dashed stretch grows or
            // shrinks while the release keeps its width.
            if ((rec.type == kBendPreReleaseOverTime || rec.type == kBendUpReleaseOverTime) &&
                segments > 0)
                SetSegmentValue(bend, segments - 1,
                                Moved(bend.ReadSegment(segments - 1).position, positions));
            // Within one bar a glyph line spans at least 32 positions: with the item at 100, an
            // end position of 110 becomes 132.
            if (rec.type >= kBendVibrato && rec.curve.endBarOffset == 0 &&
                rec.curve.endPosition < rec.curve.item.position + kMinGlyphLine)
                rec.curve.endPosition = Moved(rec.curve.item.position, kMinGlyphLine);
        }
    } else if (part >= 1 && part <= segments) {
        TBendSegment segment = bend.ReadSegment(part - 1);
        segment.position = Moved(segment.position, positions);
        // A half pedal's inner point moves sideways but keeps its height.
        if (!halfPedal)
            segment.y = Moved(segment.y, stepY);
        bend.WriteSegment(part - 1, segment);
    } else if (part == CBend::kLabelPart) {
        // Label offsets are relative to their point, so a label moved here still follows the point
        // in later drags.
        rec.labelX = Moved(rec.labelX, stepX);
        rec.labelY = Moved(rec.labelY, stepY);
    } else if (part <= -2 && -part - 2 < segments) {
        TBendSegment segment = bend.ReadSegment(-part - 2);
        segment.labelX = Moved(segment.labelX, stepX);
        segment.labelY = Moved(segment.labelY, stepY);
        bend.WriteSegment(-part - 2, segment);
    }
}

// Changes the amount of the hit label, or of the label at the hit point, by one per call, however
// far the step went. Amounts stop at -12 and 12, and stepping onto 0 makes the label disappear.
void CBendHandler::AdjustHitSegment(CBend& bend, CDragTask* task) const
{
    int dx = 0;
    int dy = 0;
    GetMarkHost().GetDragStep(task, dx, dy);
    const int part = gHitPart;
    // The start has no label. A vertical step of -1, 0 or 1 halves to 0 and is ignored, so a
    // slight tremor of the mouse changes nothing; this also covers the case where no step was
    // delivered.
    if (part == 0 || dy / 2 == 0)
        return;
    const int step = dy < 0 ? 1 : -1; // dragged up: one label more
    const int segments = std::min(bend.GetSegmentCount(), kMaxCurvePoints - 2);
    auto stepped = [&](int amount) {
        return static_cast<int8_t>(
            std::clamp(amount + step, -CBend::kMaxAmount, CBend::kMaxAmount));
    };
    // The item's own label stands at the last point, so a hit on either one changes the same
    // amount.
    if (part == CBend::kLabelPart || part == segments + 1) {
        bend.Rec().amount = stepped(bend.Rec().amount);
        return;
    }
    int n = -1;
    if (part <= -2)
        n = -part - 2;
    else if (part >= 1 && part <= segments)
        n = part - 1;
    // Catches the remaining parts, such as a label number beyond the segments in use.
    if (n < 0 || n >= segments)
        return;
    TBendSegment segment = bend.ReadSegment(n);
    segment.amount = stepped(segment.amount);
    bend.WriteSegment(n, segment);
}

// ---- links to notes
// ------------------------------------------------------------------------------

bool CBendHandler::IsEndOn(const CBarItem&, const CBarItem* note, int) const
{
    const CRawHead* head = Head(note);
    return head && head->HasLineEnd();
}

bool CBendHandler::IsStartOn(const CBarItem&, const CBarItem* note, int) const
{
    const CRawHead* head = Head(note);
    return head && head->HasLineStart();
}

void CBendHandler::SetEndOn(CBarItem&, CBarItem* note, bool on, int) const
{
    if (CRawHead* head = Head(note))
        head->SetLineEnd(on);
}

void CBendHandler::SetStartOn(CBarItem&, CBarItem* note, bool on, int) const
{
    if (CRawHead* head = Head(note))
        head->SetLineStart(on);
}

// ---- stored form
// ---------------------------------------------------------------------------------

void CBendHandler::WriteBendFields(const CBend& bend, CChunkStream& stream)
{
    const TBendRec& rec = bend.Rec();
    WriteCurveFields(bend, stream);
    stream.WriteByte(rec.type);
    stream.WriteByte(static_cast<uint8_t>(rec.amount));
    // The count written is that of the segments the record really holds, the same number
    // WriteSegments puts out, so the stored count and the data agree even if the field was too
    // large.
    stream.WriteShort(static_cast<int16_t>(bend.GetSegmentCount()));
    stream.WriteShort(rec.reserved);
    stream.WriteScaledShort(rec.labelX);
    stream.WriteScaledShort(rec.labelY);
}

void CBendHandler::WriteSegments(const CBend& bend, CChunkStream& stream)
{
    const int segments = bend.GetSegmentCount();
    for (int i = 0; i < segments; ++i) {
        const TBendSegment segment = bend.ReadSegment(i);
        stream.WriteByte(ToFileBits_2_3_3(segment.flags));
        stream.WriteByte(static_cast<uint8_t>(segment.amount));
        stream.WriteShort(segment.position);
        stream.WriteScaledShort(segment.y);
        stream.WriteScaledShort(segment.labelX);
        stream.WriteScaledShort(segment.labelY);
    }
    // Bytes behind the last segment are passed through as they are, so the body still fills the
    // record's length.
    const int end = bend.GetSegmentsOffset() + segments * CBend::kSegmentSize;
    const int length = bend.Header().length;
    if (length > end)
        stream.WriteBytes(bend.Bytes() + end, length - end);
}

void CBendHandler::ConvertBendFields(CBend& bend)
{
    ConvertCurveFields(bend);
    unsigned char* bytes = bend.Bytes();
    // Two shorts from segmentCount on cover reserved as well; the two scaled ones are labelX and
    // labelY. Type and amount are single bytes and need no swap.
    ByteSwapShorts(bytes + offsetof(TBendRec, segmentCount), 2);
    ByteSwapShortsX5(bytes + offsetof(TBendRec, labelX), 2);
}

// Brings the segments into memory form in place. The segment count must already have been swapped
// by ConvertBendFields, because the bounds check and the loop rely on it.
void CBendHandler::ConvertSegments(CBend& bend)
{
    // The raw field is used on purpose: GetSegmentCount would clamp a bad count and hide it. With
    // a length of 62 and segments from 42, a count of 3 needs 72 bytes and is refused before any
    // segment is touched.
    const int count = bend.Rec().segmentCount;
    const int offset = bend.GetSegmentsOffset();
    if (count < 0 || offset + count * CBend::kSegmentSize > bend.Header().length)
        RaiseError(kErrBadFormat);
    for (int i = 0; i < count; ++i) {
        unsigned char* bytes = bend.Bytes() + offset + i * CBend::kSegmentSize;
        FromFileBits_2_3_3(bytes[0]);
        ByteSwapShort(bytes + offsetof(TBendSegment, position));
        // Covers y, labelX and labelY, which are stored scaled; the position is in 1/1024 of the
        // bar and is just swapped.
        ByteSwapShortsX5(bytes + offsetof(TBendSegment, y), 3);
    }
}

void CBendHandler::WriteBody(const CScoreItem& item, CChunkStream& stream) const
{
    // A record too short for the bend fields is written in the base curve's form, as reading those
    // fields would go past its end.
    if (item.Header().length < CBend::kLength) {
        CTieTypeHandler::WriteBody(item, stream);
        return;
    }
    WriteBendFields(Bend(item), stream);
    WriteSegments(Bend(item), stream);
}

void CBendHandler::ConvertRaw(CScoreItem& item) const
{
    if (item.Header().length < CBend::kLength) {
        // The bend fields would lie outside so short a record, so it is marked deleted and nothing
        // in it is converted.
        Bend(item).Rec().curve.item.flags |= kItemDeleted;
        return;
    }
    ConvertBendFields(Bend(item));
    ConvertSegments(Bend(item));
}
