#include "notation/SlurHandler.h"

#include "foundation/ByteOrder.h"
#include "foundation/Geometry.h"
#include "foundation/Input.h"
#include "model/ChunkStream.h"
#include "model/ScoreContext.h"
#include "model/Staff.h"
#include "notation/Artist.h"
#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "notation/MarkHost.h"
#include "notation/RawHead.h"
#include "notation/Slur.h"
#include "notation/StaffUnits.h"

#include "platform/MulDiv.h"

namespace {

constexpr int kThickness = 20;
constexpr int kFlatSegments = 10;

CSlur& Slur(CScoreItem& item)
{
    return item.As<CSlur>();
}

const CSlur& Slur(const CScoreItem& item)
{
    return item.As<CSlur>();
}

CRawHead* Head(CBarItem* note)
{
    return note && note->IsRawHead() ? &note->As<CRawHead>() : nullptr;
}

const CRawHead* Head(const CBarItem* note)
{
    return note && note->IsRawHead() ? &note->As<CRawHead>() : nullptr;
}

} // namespace

const CSlurHandler& SlurHandler()
{
    static const CSlurHandler handler;
    return handler;
}

int CSlurHandler::ComputePoints(CTieType& curve, POINT* points) const
{
    curve.GetAnchorPoints(points[0], points[3]);
    const TSlurRec& rec = curve.As<CSlur>().Rec();
    const int span = points[3].x - points[0].x;
    for (int i = 0; i < 2; ++i) {
        points[i + 1].x = points[0].x + MulDiv(span, rec.controlPosition[i], 1024);
        points[i + 1].y = points[0].y + StaffUnits(curve, rec.controlHeight[i]);
    }
    return 4;
}

void CSlurHandler::DrawShape(CTieType& curve, POINT* points, int count) const
{
    if (!gCurrentArtist || count < 4)
        return;
    const int style = curve.IsDotted() ? int(PS_DOT) : int(PS_SOLID);
    if (gDragFeedback)
        gCurrentArtist->DrawCurve(points, 1, false, style);
    else
        gCurrentArtist->DrawCurve(points, curve.ScaleSize(kThickness), true, style);
}

bool CSlurHandler::HitTestPart(CBarItem& item, int x, int y) const
{
    POINT points[kMaxCurvePoints];
    const int count = Slur(item).ComputePoints(points);
    for (int i = 0; i < count; ++i)
        if (IsNearPoint(x, y, points[i].x, points[i].y)) {
            gHitPart = static_cast<int16_t>(i);
            return true;
        }
    if (count < 4)
        return false;
    POINT flat[kFlatSegments + 2];
    const int flatCount = FlattenBezier(points, flat, kFlatSegments);
    for (int i = 1; i < flatCount; ++i)
        if (curve::NearSegment(flat[i - 1], flat[i], x, y)) {
            gHitPart = CSlur::kCurvePart;
            return true;
        }
    return false;
}

void CSlurHandler::DragBy(CScoreItem& item, CDragTask* task) const
{
    int dx = 0;
    int dy = 0;
    if (!GetMarkHost().GetDragStep(task, dx, dy) || item.Header().length < CSlur::kLength)
        return;
    int positions = 0;
    GetMarkHost().GetDragPositionStep(task, positions);
    TSlurRec& rec = Slur(item).Rec();
    const int stepX = LayoutStep(item, dx);
    const int stepY = LayoutStep(item, dy);
    if (gAltDown || gCtrlDown) {
        rec.curve.startX = ClampShort(int64_t(rec.curve.startX) + stepX);
        rec.curve.endX = ClampShort(int64_t(rec.curve.endX) + stepX);
        rec.curve.startY = ClampShort(int64_t(rec.curve.startY) + stepY);
        rec.curve.endY = ClampShort(int64_t(rec.curve.endY) + stepY);
    } else if (gHitPart == 0) {
        rec.curve.startX = ClampShort(int64_t(rec.curve.startX) + stepX);
        rec.curve.startY = ClampShort(int64_t(rec.curve.startY) + stepY);
    } else if (gHitPart == 1 || gHitPart == 2) {
        const int i = gHitPart - 1;
        rec.controlPosition[i] = ClampShort(int64_t(rec.controlPosition[i]) + positions / 2);
        rec.controlHeight[i] = ClampShort(int64_t(rec.controlHeight[i]) + stepY);
    } else if (gHitPart == 3) {
        rec.curve.endX = ClampShort(int64_t(rec.curve.endX) + stepX);
        rec.curve.endY = ClampShort(int64_t(rec.curve.endY) + stepY);
    } else if (gHitPart == CSlur::kCurvePart) {
        for (int i = 0; i < 2; ++i) {
            rec.controlPosition[i] = ClampShort(int64_t(rec.controlPosition[i]) + positions);
            rec.controlHeight[i] = ClampShort(int64_t(rec.controlHeight[i]) + stepY);
        }
    }
}

bool CSlurHandler::IsEndOn(const CBarItem&, const CBarItem* note, int) const
{
    const CRawHead* head = Head(note);
    return head && head->HasSlurEnd();
}

bool CSlurHandler::IsStartOn(const CBarItem&, const CBarItem* note, int) const
{
    const CRawHead* head = Head(note);
    return head && head->HasSlurStart();
}

void CSlurHandler::SetEndOn(CBarItem&, CBarItem* note, bool on, int) const
{
    if (CRawHead* head = Head(note))
        head->SetSlurEnd(on);
}

void CSlurHandler::SetStartOn(CBarItem&, CBarItem* note, bool on, int) const
{
    if (CRawHead* head = Head(note))
        head->SetSlurStart(on);
}

void CSlurHandler::Flip(CBarItem&, int) const {}

void CSlurHandler::WriteBody(const CScoreItem& item, CChunkStream& stream) const
{
    const int length = item.Header().length;
    if (length < CSlur::kLength) {
        CTieTypeHandler::WriteBody(item, stream);
        return;
    }
    const TSlurRec& rec = Slur(item).Rec();
    WriteCurveFields(Slur(item), stream);
    stream.WriteShort(rec.controlPosition[0]);
    stream.WriteShort(rec.controlPosition[1]);
    stream.WriteScaledShort(rec.controlHeight[0]);
    stream.WriteScaledShort(rec.controlHeight[1]);
    if (length > CSlur::kLength)
        stream.WriteBytes(item.Bytes() + CSlur::kLength, length - CSlur::kLength);
}

void CSlurHandler::ConvertRaw(CScoreItem& item) const
{
    if (item.Header().length < CSlur::kLength) {
        Slur(item).Rec().curve.item.flags |= kItemDeleted;
        return;
    }
    ConvertCurveFields(Slur(item));
    ByteSwapShorts(item.Bytes() + offsetof(TSlurRec, controlPosition), 2);
    ByteSwapShortsX5(item.Bytes() + offsetof(TSlurRec, controlHeight), 2);
}
