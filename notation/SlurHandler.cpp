/*
 * Works out a slur's four Bezier points from its record, draws and hits the curve, and reshapes it
 * by dragging, flipping or pushing it clear of notes. The inner points are kept relative to the
 * ends, with heights in sixtieths of a staff step and down positive, so lines and heights are
 * converted by 60. HitTestPart leaves the grabbed part in gHitPart, where DragBy reads it. Flip
 * sets a first height from the notes' anchors and then has KeepSlurClearOfNotes correct it note by
 * note.
 */
#include "notation/SlurHandler.h"

#include "foundation/ByteOrder.h"
#include "foundation/Geometry.h"
#include "foundation/Input.h"
#include "model/Bar.h"
#include "model/ChunkStream.h"
#include "model/DragInfo.h"
#include "model/ScoreContext.h"
#include "model/Staff.h"
#include "model/TrkBar.h"
#include "notation/Artist.h"
#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "notation/MarkHost.h"
#include "notation/RawHead.h"
#include "notation/RawNote.h"
#include "notation/Slur.h"
#include "notation/StaffUnits.h"

#include "platform/MulDiv.h"

#include <algorithm>
#include <cmath>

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

// How far from its line an accidental's glyph reaches up and down (staff steps).
int AccidentalReach(int code, bool up)
{
    if (code == kAccDoubleSharp)
        return 1;
    if (up)
        return 3;
    return code == kAccSharp || code == kAccNatural ? 3 : 1;
}

// The line a slur's curve must not come nearer to at a note it passes over (or under): the
// note's mark anchor on that side, which stands clear of its heads, stem and beam, and a step
// beyond any accidental that reaches further.
int ClearLine(CRawHead& note, bool over, bool grace)
{
    int line = note.GetMarkAnchorLine(over, grace);
    const CRawNote& chord = note.As<CRawNote>();
    for (int n = 0; n < chord.GetHeadCount(); ++n) {
        const THeadRec h = chord.GetHead(n);
        // Heads shown on another staff count their lines there, so they are left out, as are
        // hidden heads and accidentals that are not shown.
        if (!CRawNote::IsAccidentalShown(h) || CRawNote::GetStaffOffset(h) != 0 ||
            CRawNote::IsHeadHidden(h))
            continue;
        const int reach = AccidentalReach(CRawNote::GetAccidental(h), over);
        line = over ? std::max(line, h.line + reach + 1) : std::min(line, h.line - reach - 1);
    }
    return line;
}

// The curve's parameter where it stands at `across` (0-1) of its width, with its inner control
// points at `first` and `second` of the width.
double CurveParameterAt(double across, double first, double second)
{
    // With both inner points inside the width, x grows steadily with the parameter and halving
    // finds it. Outside, the curve may turn back on itself, so the share of the width is taken as
    // an estimate.
    if (first < 0 || first > 1 || second < 0 || second > 1)
        return across;
    double low = 0;
    double high = 1;
    // Forty halvings narrow the range to about 1e-12. With inner points at one third and two
    // thirds x equals t, so 0.5 gives 0.5.
    for (int i = 0; i < 40; ++i) {
        const double t = (low + high) / 2;
        const double s = 1 - t;
        const double x = 3 * s * s * t * first + 3 * s * t * t * second + t * t * t;
        (x < across ? low : high) = t;
    }
    return (low + high) / 2;
}

} // namespace

void KeepSlurClearOfNotes(CSlur& slur, CTrkBar& trkBar)
{
    TSlurRec& rec = slur.Rec();
    if (rec.curve.item.item.length < CSlur::kLength)
        return;
    // The walk makes other bars current, so the caller's bar is kept here and put back afterwards
    // if there was one.
    CTrkBar* const saved = gScoreContext.trkBar;
    trkBar.MakeCurrent();
    CRawHead* start = trkBar.FindTieStartNote(slur);
    CRawHead* end = start ? trkBar.FindTieEndNote(slur) : nullptr;
    const int startPosition = rec.curve.item.position;
    // Positions run on at 1024 a bar: from 768 to 256 in the next bar is 1024 + 256 - 768 = 512.
    const int width =
        1024 * std::max<int>(rec.curve.endBarOffset, 0) + rec.curve.endPosition - startPosition;
    // A missing end note does not stop the work, as the width comes from the record; the start
    // note is needed for its voice and grace state.
    if (!start || width <= 0) {
        if (saved)
            saved->MakeCurrent();
        return;
    }
    const bool over = (rec.curve.linkFlags & kCurveUp) != 0;
    const bool grace = start->IsGrace();
    const int voice = start->GetVoice();
    const double first = rec.controlPosition[0] / 1024.0;
    const double second = rec.controlPosition[1] / 1024.0;
    // Heights in staff steps, up positive: the ends and the two inner control points.
    const double startHeight = rec.curve.startLine - rec.curve.startY / 60.0;
    // Sixty units make a staff step and y grows downward, so a line of 4 with a y of -30 stands at
    // 4.5.
    const double endHeight = rec.curve.endLine - rec.curve.endY / 60.0;
    const double firstHeight = startHeight - rec.controlHeight[0] / 60.0;
    const double secondHeight = startHeight - rec.controlHeight[1] / 60.0;

    double lift = 0; // steps both inner points move away from the notes
    const TBarScoreLinks* links = CBar::GetScoreLinks();
    // Without the score links the count ends at the slur's own bar, and the walk stops there.
    const int barCount =
        links && links->getBarCount ? links->getBarCount() : trkBar.GetBarIndex() + 1;
    for (int b = 0; b <= std::max<int>(rec.curve.endBarOffset, 0); ++b) {
        const int index = trkBar.GetBarIndex() + b;
        if (index >= barCount)
            break;
        CTrkBar* bar =
            b == 0 ? &trkBar
                   : (links && links->getTrkBar
                          ? links->getTrkBar(int16_t(trkBar.GetTrackIndex()), int16_t(index))
                          : nullptr);
        if (!bar)
            break;
        bar->MakeCurrent();
        for (CBarItem* item = bar->GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
            // Notes of other voices do not push the slur, nor do its own end notes, which it has
            // to reach.
            if (item->IsDeleted() || !item->IsNote() || item->GetVoice() != voice ||
                item == start || item == end)
                continue;
            const int at = 1024 * b + item->Rec().position - startPosition;
            if (at <= 0 || at >= width)
                continue;
            const double t = CurveParameterAt(double(at) / width, first, second);
            const double s = 1 - t;
            // Moving both inner points by one step moves the curve here by this share of a step,
            // 0.75 at the middle.
            const double inner = 3 * s * s * t + 3 * s * t * t; // the inner points' pull
            // Near an end the curve follows its end: moving the middle cannot clear a note there.
            if (inner < 0.3)
                continue;
            const double height = s * s * s * startHeight + 3 * s * s * t * firstHeight +
                                  3 * s * t * t * secondHeight + t * t * t * endHeight;
            const int clear = ClearLine(item->As<CRawHead>(), over, grace);
            // This is negative where the curve already clears the note, which leaves lift alone.
            // If 1.5 steps are missing at the middle, the inner points must move 1.5 / 0.75 = 2
            // steps; the largest need along the slur wins.
            const double missing = over ? clear - height : height - clear;
            lift = std::max(lift, missing / inner);
        }
    }
    if (saved)
        saved->MakeCurrent();
    if (lift <= 0)
        return;
    // Rounding up keeps the curve from stopping just short. A lift of 2 gives 120 units,
    // subtracted for a slur over the notes because y grows downward.
    const int units = int(std::ceil(lift * 60));
    for (int i = 0; i < 2; ++i)
        rec.controlHeight[i] = ClampShort(int64_t(rec.controlHeight[i]) + (over ? -units : units));
}

const CSlurHandler& SlurHandler()
{
    static const CSlurHandler handler;
    return handler;
}

// The array must hold four points: the anchors go to 0 and 3, the inner points between them. Both
// inner heights count from the start, whatever the height of the end. With a span of 200, a
// control position of 256 puts its point 50 from the start.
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
    // The four points are tried before the curve, because the end points lie on it and would
    // otherwise be taken for the curve itself. The index becomes the part that DragBy moves.
    for (int i = 0; i < count; ++i)
        if (IsNearPoint(x, y, points[i].x, points[i].y)) {
            gHitPart = static_cast<int16_t>(i);
            return true;
        }
    if (count < 4)
        return false;
    POINT flat[kFlatSegments + 2];
    const int flatCount = FlattenBezier(points, flat, kFlatSegments);
    // The curve is tested as a chain of straight pieces, so nearness is measured to these and not
    // to the exact curve.
    for (int i = 1; i < flatCount; ++i)
        if (curve::NearSegment(flat[i - 1], flat[i], x, y)) {
            gHitPart = CSlur::kCurvePart;
            return true;
        }
    return false;
}

void CSlurHandler::DragBy(CScoreItem& item, TDragInfo* drag) const
{
    int dx = 0;
    int dy = 0;
    if (!GetDragStep(drag, dx, dy) || item.Header().length < CSlur::kLength)
        return;
    int positions = 0;
    GetDragPositionStep(drag, positions);
    TSlurRec& rec = Slur(item).Rec();
    const int stepX = LayoutStep(item, dx);
    const int stepY = LayoutStep(item, dy);
    // With Alt or Ctrl down both ends move, and the inner points follow because they are kept
    // relative to them. The sums are made in 64 bits and then clamped, so they cannot wrap round.
    if (gAltDown || gCtrlDown) {
        rec.curve.startX = ClampShort(int64_t(rec.curve.startX) + stepX);
        rec.curve.endX = ClampShort(int64_t(rec.curve.endX) + stepX);
        rec.curve.startY = ClampShort(int64_t(rec.curve.startY) + stepY);
        rec.curve.endY = ClampShort(int64_t(rec.curve.endY) + stepY);
    } else if (gHitPart == 0) {
        // Moving the start takes both inner points up or down with it, as their heights count from
        // it; moving the end does not.
        rec.curve.startX = ClampShort(int64_t(rec.curve.startX) + stepX);
        rec.curve.startY = ClampShort(int64_t(rec.curve.startY) + stepY);
    } else if (gHitPart == 1 || gHitPart == 2) {
        // A single inner point takes half the position step, cut toward zero, so 5 gives 2.
        // Grabbing the curve gives both points the whole step.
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

// The slur itself is not looked at. The answer is the note's link bit, which tells that a slur
// ends there but not which one.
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

void CSlurHandler::Flip(CBarItem& item, int) const
{
    CTrkBar* trkBar = gScoreContext.trkBar;
    if (!trkBar || item.Header().length < CSlur::kLength)
        return;
    CSlur& slur = Slur(item);
    TSlurRec& rec = slur.Rec();
    CRawHead* start = trkBar->FindTieStartNote(item);
    if (!start)
        return;
    // The present side is judged from the start line against the note's head, and the stored bit
    // is brought into line with it first. If no end note is found below, the slur keeps that side.
    const bool over = start->GetHeadLine(0) < rec.curve.startLine;
    if (over)
        rec.curve.linkFlags |= kCurveUp;
    else
        rec.curve.linkFlags &= static_cast<uint8_t>(~kCurveUp);
    const bool above = !over; // the side the slur turns to
    const bool grace = start->IsGrace();
    const int startLine = start->GetMarkAnchorLine(above, grace);
    const int startPosition = start->Rec().item.position;
    const int voice = start->GetVoice();
    CRawHead* end = trkBar->FindTieEndNote(item);
    if (!end)
        return;
    // This must be read straight after the search for the end note, which leaves the bar of the
    // note it found in this global.
    const CTrkBar* endTrkBar = gFoundTrkBar;
    const int endTime = end->Rec().item.time;
    rec.curve.startLine = ClampShort(startLine);
    rec.curve.endLine = ClampShort(end->GetMarkAnchorLine(above, grace));
    // The bit set above is turned over here, once both end notes are known, and now agrees with
    // the new side.
    rec.curve.linkFlags ^= kCurveUp;

    // The notes under the slur: from the start note to the end of its last bar.
    int highest = -32768;
    int lowest = 32767;
    const TBarScoreLinks* links = CBar::GetScoreLinks();
    const int barCount =
        links && links->getBarCount ? links->getBarCount() : trkBar->GetBarIndex() + 1;
    for (int b = 0; b <= std::max<int>(rec.curve.endBarOffset, 0); ++b) {
        const int index = trkBar->GetBarIndex() + b;
        if (index >= barCount)
            break;
        CTrkBar* bar = b == 0
                           ? trkBar
                           : (links && links->getTrkBar
                                  ? links->getTrkBar(static_cast<int16_t>(trkBar->GetTrackIndex()),
                                                     static_cast<int16_t>(index))
                                  : nullptr);
        if (!bar)
            break;
        if (b > 0 && bar == endTrkBar && endTime == 0)
            break; // the following bar begins with the end note
        for (CBarItem* note = bar->GetItems(); note && !note->IsEnd(); note = note->GetNext()) {
            if (note->IsDeleted() || !note->IsNote() || note->GetVoice() != voice)
                continue;
            // Notes ahead of the start do not lie under the slur; the start note itself counts.
            if (b == 0 && note->Rec().position < startPosition)
                continue;
            auto& head = note->As<CRawHead>();
            highest = std::max(highest, head.GetMarkAnchorLine(true, grace));
            lowest = std::min(lowest, head.GetMarkAnchorLine(false, grace));
        }
    }
    trkBar->MakeCurrent();
    // A slur as wide as a bar or wider gets more room: from 512 to 512 in the next bar is 1024, so
    // it is long.
    const bool isLong =
        rec.curve.endPosition - rec.curve.item.position + rec.curve.endBarOffset * 1024 > 1023;
    const int clearance = isLong ? 4 : 2;
    int height;
    // Over the notes, a startLine of 4 and a highest anchor of 7 give 4 - 7 - 2 = -5 for a short
    // slur, which puts the inner points 300 units above the start. If the walk met no note, the
    // clearance alone bends the curve.
    if ((rec.curve.linkFlags & kCurveUp) != 0)
        height = highest > -32768 ? rec.curve.startLine - highest - clearance : -clearance;
    else
        height = lowest < 32767 ? rec.curve.startLine - lowest + clearance : clearance;
    rec.controlHeight[0] = ClampShort(int64_t(height) * 60);
    rec.controlHeight[1] = rec.controlHeight[0];
    // Shifts of the ends are cleared before the next call, which counts them into the curve's
    // heights.
    rec.curve.startY = 0;
    rec.curve.endY = 0;
    // The inner points now stand beyond the outermost anchor, but a Bezier curve does not reach
    // its inner points, so it may still pass too near a note.
    KeepSlurClearOfNotes(slur, *trkBar);
}

void CSlurHandler::WriteBody(const CScoreItem& item, CChunkStream& stream) const
{
    const int length = item.Header().length;
    // A record without room for the inner points is written by the base class, as reading them
    // would run past its end.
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
    // The positions are plain shorts and just change byte order. The heights were written by
    // WriteScaledShort, so they go through the swap that scales as well.
    ByteSwapShorts(item.Bytes() + offsetof(TSlurRec, controlPosition), 2);
    ByteSwapShortsX5(item.Bytes() + offsetof(TSlurRec, controlHeight), 2);
}
