/*
 * Gives curves their common behaviour: anchors turned into page points, hit tests, bounds, stored
 * form, deletion and the drop after a drag. Drawing, bounds and hits each start from
 * ComputePoints, which a class may extend, and which here rests on GetAnchorPoints. The links to
 * notes are kept as marks on the notes, so deleting or dropping a curve must also clear or set
 * those marks. Bar, staff, track-bar and score come from the shared gScoreContext, which helpers
 * change for a moment and must put back. EndDrag reads the part that HitTestPart left in gHitPart.
 */
#include "notation/TieTypeHandler.h"

#include "foundation/ByteOrder.h"
#include "foundation/Geometry.h"
#include "foundation/Input.h"
#include "model/Bar.h"
#include "model/BitOrder.h"
#include "model/ChunkStream.h"
#include "model/LiveItems.h"
#include "model/DragInfo.h"
#include "model/ScoreContext.h"
#include "model/ScoreContextSaver.h"
#include "model/ScorePos.h"
#include "model/Score.h"
#include "model/Staff.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "notation/Artist.h"
#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "notation/MarkHost.h"
#include "notation/RawHead.h"
#include "notation/RawHeadHandler.h"
#include "notation/RawNote.h"
#include "notation/StaffUnits.h"
#include "notation/TieType.h"
#include "notation/Tuplet.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

constexpr int kTieTypeBodyStart = sizeof(TBarItemRec);
constexpr int kSlashLine = 0; // the staff step rhythm-slash notes sit on
constexpr int kPositions = 1024;

CTieType& Curve(CScoreItem& item)
{
    return item.As<CTieType>();
}

const CTieType& Curve(const CScoreItem& item)
{
    return item.As<CTieType>();
}

// The y of a staff step and an offset on the staff; without a staff the middle line lies at 0
// with a 6-point spacing.
int StepY(const CScoreItem& item, const CStaff* staff, int step, int offset)
{
    if (staff)
        return staff->StepOffsetToY(step, offset);
    // Steps count upward while y grows downward, hence the minus: step 4 with no offset gives -12.
    return -step * 3 + StaffUnits(item, offset);
}

// The x of a position of the current bar and an offset measured on the staff.
int PositionX(const CScoreItem& item, CStaff* staff, int barOffset, int position, int offset)
{
    const CBar* bar = gScoreContext.bar;
    if (barOffset != 0 || !bar)
        return curve::SpanX(item, staff, barOffset, position, offset);
    // The bar call takes no staff argument, so the staff is handed over through the shared context
    // and put back right after; leaving it changed would shift the context for later callers.
    CStaff* saved = gScoreContext.staff;
    gScoreContext.staff = staff;
    const int x = bar->PosToXOffset(position, offset);
    gScoreContext.staff = saved;
    return x;
}

bool Inside(const RECT& r, const POINT& p)
{
    // The right and bottom edges are outside: in a rectangle from 0 to 10, x = 0 is in and x = 10
    // is out.
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

} // namespace

namespace curve {

int StaffPoints(const CScoreItem& item, int layoutUnits)
{
    return StaffUnits(item, layoutUnits);
}

int16_t StaffLayout(const CScoreItem& item, int points)
{
    return LayoutStep(item, points);
}

int SpanX(const CScoreItem& item, CStaff* staff, int barOffset, int position, int offset)
{
    const CBar* bar = gScoreContext.bar;
    // Without a bar the position itself serves as x and the bar offset has no effect.
    if (!bar)
        return position + StaffUnits(item, offset);
    CStaff* saved = gScoreContext.staff;
    gScoreContext.staff = staff;
    const int x = bar->SpanPosToX(barOffset, position, offset);
    gScoreContext.staff = saved;
    return x;
}

int LineSpacing()
{
    // The fallback of 6 agrees with StepY, which counts 3 a step when there is no staff.
    return gScoreContext.staff ? gScoreContext.staff->GetLineSpacing() : 6;
}

bool NearSegment(const POINT& a, const POINT& b, int x, int y)
{
    const int left = std::min(a.x, b.x);
    const int right = std::max(a.x, b.x);
    // The x range has no tolerance; the one unit of slack below is vertical.
    if (x < left || x > right)
        return false;
    int lineY;
    // A vertical segment has no single y for its x, so the whole stretch between its ends is
    // accepted, with one unit more at each end.
    if (a.x == b.x) {
        const int top = std::min(a.y, b.y);
        const int bottom = std::max(a.y, b.y);
        return y >= top - 1 && y <= bottom + 1;
    }
    // From (0, 0) to (10, 20), x = 5 gives a line y of 10, so y from 9 to 11 is a hit.
    lineY = InterpolateLinear(a.x, a.y, b.x, b.y, x);
    return std::abs(y - lineY) <= 1;
}

} // namespace curve

const CTieTypeHandler& TieTypeHandler()
{
    static const CTieTypeHandler handler;
    return handler;
}

// ---- points
// --------------------------------------------------------------------------------------

void CTieTypeHandler::GetAnchorPoints(CBarItem& item, POINT& start, POINT& end) const
{
    CTieType& curve = Curve(item);
    TTieTypeRec& rec = curve.Rec();
    // Must come before the reads of gScoreContext below: the bar, and the track and line behind
    // GetAnchorStaff, are taken from there.
    item.SetStaffContext();
    if (const CBar* bar = gScoreContext.bar; bar && rec.endBarOffset != 0) {
        const TBarScoreLinks* links = CBar::GetScoreLinks();
        // Without the link to the score the item's own bar counts as the last one, so a positive
        // bar offset is then cut back.
        const int barCount =
            links && links->getBarCount ? links->getBarCount() : bar->GetIndex() + 1;
        // In a score of 10 bars, an item in bar index 8 with offset 3 reaches 11, so its end
        // becomes position 1023 of bar 8. The record itself is changed, so code that reads
        // endBarOffset afterwards, such as the handle test in DrawInContext, sees the new value.
        if (bar->GetIndex() + rec.endBarOffset >= barCount) {
            rec.endBarOffset = 0;
            rec.endPosition = CTieType::kLastPosition;
        }
    }
    // Each end is measured on its own staff, which lets a curve run from one staff to another.
    CStaff* startStaff = curve.GetAnchorStaff(0);
    CStaff* endStaff = curve.GetAnchorStaff(1);
    start.x = PositionX(item, startStaff, 0, rec.item.position, rec.startX);
    // The step comes from GetHeadLine and not straight from startLine, because a curve that
    // follows its notes takes its height from them.
    start.y = StepY(item, startStaff, curve.GetHeadLine(0), rec.startY);
    end.x = PositionX(item, endStaff, rec.endBarOffset, rec.endPosition, rec.endX);
    end.y = StepY(item, endStaff, curve.GetHeadLine(1), rec.endY);
}

int CTieTypeHandler::ComputePoints(CTieType& curve, POINT* points) const
{
    // The start goes to index 0 and the end to index 1. EndDrag takes the first and last points as
    // the ends, so a class that adds points must keep its end last for the drop to work.
    curve.GetAnchorPoints(points[0], points[1]);
    return 2;
}

RECT CTieTypeHandler::PointBounds(const POINT* points, int count)
{
    RECT bounds{};
    // No points give an empty rectangle at the origin.
    if (count <= 0)
        return bounds;
    // With a single point the min picks index 0 again, so the box is built from that point alone
    // and then widened by one unit on each side.
    MakeRect(points[0].x, points[0].y, points[std::min(count - 1, 1)].x,
             points[std::min(count - 1, 1)].y, bounds);
    bounds.left -= 1;
    bounds.top -= 1;
    bounds.right += 1;
    bounds.bottom += 1;
    // Later points are joined in segment by segment without the extra unit. Starting at 2 is
    // enough, as points 0 and 1 are already in the box.
    for (int i = 2; i < count; ++i) {
        RECT span;
        MakeRect(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y, span);
        bounds.left = std::min(bounds.left, span.left);
        bounds.top = std::min(bounds.top, span.top);
        bounds.right = std::max(bounds.right, span.right);
        bounds.bottom = std::max(bounds.bottom, span.bottom);
    }
    return bounds;
}

void CTieTypeHandler::GetBounds(CScoreItem& item, RECT& bounds) const
{
    POINT points[kMaxCurvePoints];
    // The bounds cover the control points; what DrawShape paints beyond them is not measured here.
    const int count = Curve(item).ComputePoints(points);
    bounds = PointBounds(points, count);
}

// ---- drawing and hits
// ----------------------------------------------------------------------------

void CTieTypeHandler::DrawInContext(CBarItem& item) const
{
    CTieType& curve = Curve(item);
    POINT points[kMaxCurvePoints];
    const int count = curve.ComputePoints(points);
    // When a tie's point 2 lies left of its point 0, the two x values are exchanged and each y
    // stays. This touches the local array alone: the record, the bounds and the hit tests keep the
    // computed order.
    if (item.IsTie() && count >= 3 && points[2].x < points[0].x)
        std::swap(points[0].x, points[2].x);
    curve.DrawShape(points, count);
    const bool selected = (curve.Rec().item.flags & kItemSelected) != 0;
    // Handles are left out on paper, during drag feedback and without an artist, and also for a
    // curve whose end lies one bar before its own.
    if (selected && curve.Rec().endBarOffset != -1 && !gPrinting && !gDragFeedback &&
        gCurrentArtist)
        for (int i = 0; i < count; ++i)
            gCurrentArtist->DrawHandle(points[i].x, points[i].y, false);
}

bool CTieTypeHandler::HitTestPart(CBarItem& item, int x, int y) const
{
    POINT points[kMaxCurvePoints];
    const int count = Curve(item).ComputePoints(points);
    // The lowest index wins where points overlap. The index left in gHitPart tells EndDrag which
    // point was taken: 0 is the start and count - 1 the end. On a miss gHitPart keeps its old
    // value.
    for (int i = 0; i < count; ++i)
        if (IsNearPoint(x, y, points[i].x, points[i].y)) {
            gHitPart = static_cast<int16_t>(i);
            return true;
        }
    return false;
}

bool CTieTypeHandler::IntersectsRect(CBarItem& item, const RECT& rect) const
{
    POINT points[kMaxCurvePoints];
    const int count = Curve(item).ComputePoints(points);
    // Only the control points count: a rectangle crossed by the line between two points, with
    // neither inside, does not select the curve.
    for (int i = 0; i < count; ++i)
        if (Inside(rect, points[i]))
            return true;
    return false;
}

// ---- the link to the notes
// -----------------------------------------------------------------------

bool CTieTypeHandler::DeleteIfDangling(CTieType& curve, bool markDeleted) const
{
    const int voice = curve.GetVoice();
    const int first = curve.Rec().item.position;
    // The end is counted in positions of this bar, so an end in a later bar passes 1023. A curve
    // from 256 to position 0 of the next bar has the range 256 to 1024, and a note from 256 to the
    // end of this bar keeps it.
    const int last = curve.GetRangeEnd();
    // Notes are sought in the current track-bar alone, not in the later bars of a long curve.
    // Without a track-bar none is found and the curve counts as dangling.
    if (CTrkBar* trkBar = gScoreContext.trkBar) {
        for (CBarItem* item = trkBar->GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
            if (item->IsDeleted() || !item->IsNoteOrRawNote() || item->GetVoice() != voice)
                continue;
            const int position = item->Rec().position;
            if (position >= first && position <= last)
                return false;
        }
    }
    // With markDeleted false this is a pure question; the answer is the same either way.
    if (markDeleted)
        curve.MarkDeleted();
    return true;
}

bool CTieTypeHandler::IsCurveUp(const CTieType& curve) const
{
    return (curve.Rec().linkFlags & kCurveUp) != 0;
}

int16_t CTieTypeHandler::GetHeadLine(const CBarItem& item, int end) const
{
    const CTieType& curve = Curve(item);
    if (!curve.FollowsNotes())
        return end == 0 ? curve.Rec().startLine : curve.Rec().endLine;
    // The length is checked before hook is read, since a shorter record does not hold that field.
    // Other kinds that follow their notes rest on the middle line.
    if (!item.IsTuplet() || item.Header().length < CTuplet::kLength)
        return kSlashLine;
    // A tuplet follows its first note: just outside it on the bracket's side.
    const bool above = item.As<CTuplet>().Rec().hook > 0;
    if (CTrkBar* trkBar = gScoreContext.trkBar) {
        const int voice = curve.GetVoice();
        const int first = curve.Rec().item.position;
        const int last = curve.GetRangeEnd();
        for (CBarItem* note = trkBar->GetItems(); note && !note->IsEnd(); note = note->GetNext()) {
            if (note->IsDeleted() || !note->IsNoteOrRawNote() || note->GetVoice() != voice)
                continue;
            const int position = note->Rec().position;
            // Both ends of the range are included, and the first note in list order that passes
            // decides the height for the start and the end alike.
            if (position < first || position > last)
                continue;
            const int mark = note->As<CRawHead>().GetMarkPosition(above);
            // One step further out than the note's mark position: 6 above becomes 7, and -6 below
            // becomes -7.
            return ClampShort(above ? mark + 1 : mark - 1);
        }
    }
    // With no note in range the bracket gets a fixed height: step 3 above or step -6 below.
    return above ? kSlashLine + 3 : kSlashLine - 6;
}

// ---- fields
// --------------------------------------------------------------------------------------

int16_t CTieTypeHandler::GetEndPosition(const CBarItem& item) const
{
    return Curve(item).Rec().endPosition;
}

int16_t CTieTypeHandler::GetBarSpan(const CBarItem& item) const
{
    return Curve(item).Rec().endBarOffset;
}

int16_t CTieTypeHandler::GetStaffOffset(const CBarItem& item) const
{
    return static_cast<int16_t>(Curve(item).GetStartStaffField());
}

int16_t CTieTypeHandler::GetEndStaffOffset(const CBarItem& item) const
{
    return static_cast<int16_t>(Curve(item).GetEndStaffField());
}

void CTieTypeHandler::SetEndPosition(CBarItem& item, int16_t position) const
{
    Curve(item).Rec().endPosition = position;
}

void CTieTypeHandler::SetStaffOffset(CBarItem& item, int16_t offset) const
{
    Curve(item).SetStartStaffField(offset);
}

void CTieTypeHandler::SetEndStaffOffset(CBarItem& item, int16_t offset) const
{
    Curve(item).SetEndStaffField(offset);
}

void CTieTypeHandler::SetXOffset(CBarItem& item, int16_t offset) const
{
    Curve(item).Rec().startX = offset;
}

void CTieTypeHandler::SetYOffset(CBarItem& item, int16_t offset) const
{
    Curve(item).Rec().startY = offset;
}

void CTieTypeHandler::SetEndXOffset(CBarItem& item, int16_t offset) const
{
    Curve(item).Rec().endX = offset;
}

void CTieTypeHandler::SetEndYOffset(CBarItem& item, int16_t offset) const
{
    Curve(item).Rec().endY = offset;
}

void CTieTypeHandler::SetSpanEnd(CBarItem& item, int16_t bars, int16_t endPosition) const
{
    TTieTypeRec& rec = Curve(item).Rec();
    // The two fields together name one place, so they are set as a pair; a new position with an
    // old bar offset would point into the wrong bar.
    rec.endBarOffset = bars;
    rec.endPosition = endPosition;
}

bool CTieTypeHandler::IsCrossStaff(const CBarItem& item) const
{
    const CTieType& curve = Curve(item);
    // Two ends on the same neighbouring staff also count, as each offset is measured from the
    // item's own track.
    return curve.GetStartStaffField() != 0 || curve.GetEndStaffField() != 0;
}

// ---- stored form
// ---------------------------------------------------------------------------------

void CTieTypeHandler::WriteCurveFields(const CTieType& curve, CChunkStream& stream)
{
    const TTieTypeRec& rec = curve.Rec();
    // The order of these writes is the stored layout and must match the record's field order,
    // because ConvertCurveFields converts the bytes in place. The flag bytes go through a bit
    // reordering that FromFileBits undoes on reading.
    stream.WriteByte(ToFileBits_1_1_3_3(rec.linkFlags));
    stream.WriteByte(ToFileBits_1_7(rec.anchorFlags));
    stream.WriteShort(rec.startLine);
    stream.WriteShort(rec.endLine);
    stream.WriteShort(rec.endBarOffset);
    stream.WriteShort(rec.endPosition);
    // The four offsets are stored scaled, unlike the lines and positions before them;
    // ByteSwapShortsX5 is the reading side.
    stream.WriteScaledShort(rec.startX);
    stream.WriteScaledShort(rec.startY);
    stream.WriteScaledShort(rec.endX);
    stream.WriteScaledShort(rec.endY);
}

void CTieTypeHandler::ConvertCurveFields(CTieType& curve)
{
    TTieTypeRec& rec = curve.Rec();
    uint8_t linkFlags = rec.linkFlags;
    uint8_t anchorFlags = rec.anchorFlags;
    FromFileBits_1_1_3_3(linkFlags);
    FromFileBits_1_7(anchorFlags);
    rec.linkFlags = linkFlags;
    rec.anchorFlags = anchorFlags;
    unsigned char* bytes = curve.Bytes();
    // Four shorts from startLine to endPosition are swapped alone, and the four from startX to
    // endY are swapped and multiplied by 5. Both calls count on the fields lying next to each
    // other in the record, so a field put between them would be converted wrongly.
    ByteSwapShorts(bytes + offsetof(TTieTypeRec, startLine), 4);
    ByteSwapShortsX5(bytes + offsetof(TTieTypeRec, startX), 4);
}

void CTieTypeHandler::WriteBody(const CScoreItem& item, CChunkStream& stream) const
{
    const int length = item.Header().length;
    // A record shorter than the curve base has no complete fields to convert, so what follows the
    // bar item goes out as plain bytes: a length of 20 writes 20 - 14 = 6 bytes.
    if (length < CTieType::kBaseLength) {
        if (length > kTieTypeBodyStart)
            stream.WriteBytes(item.Bytes() + kTieTypeBodyStart, length - kTieTypeBodyStart);
        return;
    }
    WriteCurveFields(Curve(item), stream);
    // Bytes a class adds after the base are written as they lie in memory, so a class with fields
    // that need conversion must write them itself.
    if (length > CTieType::kBaseLength)
        stream.WriteBytes(item.Bytes() + CTieType::kBaseLength, length - CTieType::kBaseLength);
}

void CTieTypeHandler::ConvertRaw(CScoreItem& item) const
{
    if (item.Header().length < CTieType::kBaseLength) {
        Curve(item).Rec().item.flags |= kItemDeleted; // too short to be read as a curve
        return;
    }
    // Converts the base fields alone; a class with further fields has to convert those in its own
    // override.
    ConvertCurveFields(Curve(item));
}

// ---- deletion, nudge and drop ------------------------------------------------------------------

namespace {

// Whether the note is met by a live slur (a line, for a line) of its voice other than the item:
// one starting at it (atEnd false) or ending at it. The note lies in the store. A note carries
// one slur mark and one line mark of each end for all such items.
bool OtherCurveMeets(const CBarItem& item, CTrkBar& store, const CRawHead& note, bool atEnd)
{
    constexpr int kMaxReach = 255; // an end bar offset is one byte
    auto isLine = [](const CBarItem& curve) {
        const uint8_t kind = curve.Header().kind;
        return curve.IsBendType() || (kind >= 33 && kind <= 36) || curve.IsCresc();
    };
    const bool slur = item.IsSlur();
    // For other kinds, ties among them, no sharing is looked for, so MarkDeleted clears their
    // marks without this check.
    if (!slur && !isLine(item))
        return false;
    const int bar = store.GetBarIndex();
    const int16_t position = note.Rec().item.position;
    // A curve that starts at the note lies in the note's own bar, while one that ends there may
    // have begun earlier, so for ends the search goes back: from bar 300 as far as bar 45.
    const int first = atEnd ? std::max(0, bar - kMaxReach) : bar;
    for (int b = bar; b >= first; --b) {
        // The note's bar is read from the store passed in, not fetched from the score again. A
        // missing track-bar ends the search.
        CTrkBar* holder =
            b == bar ? &store
                     : (gScoreContext.score ? gScoreContext.score->GetTrkBar(
                                                  int16_t(store.GetTrackIndex()), int16_t(b))
                                            : nullptr);
        if (!holder)
            break;
        CLiveItems items(*holder);
        while (CBarItem* other = items.Next()) {
            if (other == &item || other->GetVoice() != note.GetVoice() ||
                (slur ? !other->IsSlur() : !isLine(*other)))
                continue;
            // For a note in bar 7 at position 512, a slur in bar 5 with a span of 2 and end
            // position 512 matches, since 5 + 2 = 7.
            if (atEnd ? b + other->GetBarSpan() == bar && other->GetEndPosition() == position
                      : other->Rec().position == position)
                return true;
        }
    }
    return false;
}

} // namespace

void CTieTypeHandler::MarkDeleted(CBarItem& item) const
{
    if (CTrkBar* trkBar = gScoreContext.trkBar) {
        // The start mark goes only when no other live curve of the same sort begins at this note;
        // otherwise that curve would lose its mark.
        if (CRawHead* start = trkBar->FindTieStartNote(item))
            if (!OtherCurveMeets(item, *trkBar, *start, false))
                item.SetStartOn(start, false, 0);
        CRawHead* end = trkBar->FindTieEndNote(item);
        if (end && gFoundTrkBar && gFoundTrkBar != trkBar) {
            // The end's note lies in a later bar: that bar is kept for undo before its mark goes.
            PrepareLinkedStore(gFoundTrkBar);
            // The note is looked up again so that the pointer used below, and gFoundTrkBar with
            // it, date from after the store was prepared.
            end = trkBar->FindTieEndNote(item);
        }
        // The check for other curves must run on the bar that holds the end's note, which may not
        // be the item's bar.
        CTrkBar* endStore = gFoundTrkBar ? gFoundTrkBar : trkBar;
        if (end && !OtherCurveMeets(item, *endStore, *end, true))
            item.SetEndOn(end, false, 0);
    }
    // The item is flagged and stays in its list, so list walks have to skip deleted items, and
    // EndDrag can bring it back by clearing the flag.
    item.Rec().flags |= kItemDeleted;
}

namespace {

// True when the head at either end of the item is selected: the notes move, not the item.
bool EndHeadSelected(CBarItem& item)
{
    CTrkBar* trkBar = gScoreContext.trkBar;
    if (!trkBar)
        return false;
    // Both ends are tried, and FindTieTarget fills in which head of the note is meant, so another
    // selected head of the same chord does not count.
    for (bool atStart : {true, false}) {
        int head = 0;
        CRawHead* note = trkBar->FindTieTarget(item, head, atStart);
        if (note && note->IsNoteOrRawNote() &&
            CRawNote::IsHeadSelected(note->As<CRawNote>().GetHead(head)))
            return true;
    }
    return false;
}

} // namespace

void CTieTypeHandler::Nudge(CScoreItem& item, int horizontalSteps, int verticalSteps) const
{
    TTieTypeRec& rec = Curve(item).Rec();
    const CStaff* staff = gScoreContext.staff;
    // If a head at one end is selected, that note takes the nudge; moving the curve's offsets as
    // well would shift it twice.
    if (!staff || EndHeadSelected(item.As<CBarItem>()))
        return;
    if (horizontalSteps != 0) {
        // Just the offsets change, so the curve keeps its bars, positions and lines. Start and end
        // are stepped separately, each from its own offset, and clamped to the 16-bit fields.
        rec.startX = ClampShort(staff->NextDistinctOffset(rec.startX, horizontalSteps));
        rec.endX = ClampShort(staff->NextDistinctOffset(rec.endX, horizontalSteps));
    }
    if (verticalSteps != 0) {
        // The step is negated because y offsets grow down the page, as StepY adds them to y.
        rec.startY = ClampShort(staff->NextDistinctOffset(rec.startY, -verticalSteps));
        rec.endY = ClampShort(staff->NextDistinctOffset(rec.endY, -verticalSteps));
    }
}

void CTieTypeHandler::EndDrag(CScoreItem& item, TDragInfo* drag) const
{
    CTieType& curve = Curve(item);
    // Done before the test for movement, so a drag that went nowhere also leaves the item live.
    curve.Rec().item.flags &= static_cast<uint8_t>(~kItemDeleted);
    if (!HasDragMoved(drag))
        return;
    // The drag may have moved the item's ends before the drop: the starts and ends it leaves on
    // notes of the bars it spanned, or spans now, go when no item is there any more.
    struct TMarkSweep
    {
        CScore* score = gScoreContext.score;
        CTrkBar* holder = gScoreContext.trkBar;
        int voice = 0;
        int first = 0;
        int last = 0;
        CTieType* placed = nullptr;
        // As a destructor this runs on each return below its declaration, so the early exits clean
        // up the notes too.
        ~TMarkSweep()
        {
            if (!score || !holder)
                return;
            const int track = holder->GetTrackIndex();
            if (CTrkBar* now = gScoreContext.trkBar; placed && now) {
                // The range grows to take in the item's new place: bars 3 to 5 before and a drop
                // in bar 6 with a span of 2 give a sweep from 3 to 8.
                first = std::min(first, now->GetBarIndex());
                last = std::max(last, now->GetBarIndex() + std::max<int>(placed->GetBarSpan(), 0));
            }
            CTrkBar* current = gScoreContext.trkBar;
            for (int b = std::max(first, 0); b <= last && b < score->GetBarCount(); ++b)
                if (CTrkBar* trkBar = score->GetTrkBar(int16_t(track), int16_t(b)))
                    trkBar->ClearLostLineMarks(voice);
            // The track-bar that was current before the sweep is made current again for the
            // caller.
            if (current)
                current->MakeCurrent();
        }
    } sweep;
    // Voice and bars are noted before the drop changes the record. A negative span counts as 0, so
    // the sweep starts no earlier than the item's bar.
    sweep.voice = curve.GetVoice();
    sweep.first = sweep.holder ? sweep.holder->GetBarIndex() : 0;
    sweep.last = sweep.first + std::max<int>(curve.GetBarSpan(), 0);
    item.Invalidate();
    if (!item.IsMovable())
        return;
    POINT points[kMaxCurvePoints];
    const int count = curve.ComputePoints(points);
    if (count <= 0)
        return;
    // Dragging an inner point does not move the anchors, so without Ctrl it ends here; the start,
    // the end and the whole body go on.
    if (gHitPart != 0 && gHitPart != count - 1 && gHitPart != kCurveBodyPart && !gCtrlDown)
        return;
    // The page points are taken before the drop, and the anchors are rebuilt from them afterwards,
    // so the curve stays where it was seen when its bar or notes change.
    const POINT start = points[0];
    const POINT end = points[count - 1];
    TTieTypeRec& rec = curve.Rec();
    // Kept for the classes whose end does not take its height, or its place, from the drop.
    const int16_t oldEndLine = rec.endLine;
    const int16_t oldEndX = rec.endX;
    const int16_t oldEndY = rec.endY;

    // Without Ctrl the curve leaves its old notes, so their marks are cleared first. This has to
    // precede DropOnStaff, as the look-up goes by the old positions in the record.
    if (!gCtrlDown) {
        if (CTrkBar* trkBar = gScoreContext.trkBar) {
            if (CRawHead* note = trkBar->FindTieStartNote(curve))
                curve.SetStartOn(note, false, 0);
            CRawHead* note = trkBar->FindTieEndNote(curve);
            // The end mark is cleared only if the note found lies in the bar the record names.
            if (note && gFoundTrkBar &&
                gFoundTrkBar->GetBarIndex() == trkBar->GetBarIndex() + rec.endBarOffset)
                curve.SetEndOn(note, false, 0);
        }
    }

    TScorePos dropPlace;
    TScorePos endPlace;
    CBarItem* dropped = curve.DropOnStaff(dropPlace, endPlace);
    // The drop may give back a different item; from here on changes go to placed and its record.
    // With no item returned, work goes on with the curve itself.
    CTieType& placed = dropped ? dropped->As<CTieType>() : curve;
    sweep.placed = &placed;
    TTieTypeRec& place = placed.Rec();
    const CBar* bar = gScoreContext.bar;
    // The nearest notes of the item's voice become its ends.
    if (CTrkBar* trkBar = gScoreContext.trkBar; bar && trkBar) {
        const auto startPosition = static_cast<int16_t>(bar->XToPos(start.x));
        // If the voice has no note here, the position stays as the drop left it and no mark is
        // set.
        if (CRawHead* note = trkBar->FindNearestNote(placed.GetVoice(), startPosition)) {
            placed.SetStartOn(note, true, 0);
            place.item.position = note->Rec().item.position;
            placed.SetStartStaffField(note->GetHeadStaffOffset(0));
        }
        if (placed.AttachesEndToNote()) {
            // The end's note is looked for in the bar the end point lies in now: the point is
            // carried over the bars it passes.
            const CBar* endBar = bar;
            CTrkBar* endTrkBar = trkBar;
            // Measured from the left edge of the bar, so that bar widths can be taken off it in
            // the loop below.
            int endX = end.x - bar->GetLeft();
            int barsOn = 0;
            CScore* score = gScoreContext.score;
            // (Over a system break the end keeps its bar: the points of the two systems do not
            // line up.)
            const int oldEndBar = bar->GetIndex() + place.endBarOffset;
            // Only an end in a later bar within the score can lie across a system break; a null
            // here means the end is sought by its page point.
            const CBar* kept = score && place.endBarOffset > 0 && oldEndBar < score->GetBarCount()
                                   ? score->GetBar(int16_t(oldEndBar))
                                   : nullptr;
            const bool overBreak = kept && kept->GetLineIndex() != bar->GetLineIndex();
            if (overBreak) {
                endBar = kept;
                endTrkBar = score->GetTrkBar(int16_t(trkBar->GetTrackIndex()), int16_t(oldEndBar));
                endX = endBar->PosToX(place.endPosition) - endBar->GetLeft();
                barsOn = place.endBarOffset;
            }
            // With bar widths 200 and 180 and an endX of 450, the loop leaves 250 and then 70, two
            // bars on. It stops at the last bar or at a missing track-bar.
            while (!overBreak && score && endX > endBar->GetWidth() &&
                   endBar->GetIndex() + 1 < score->GetBarCount()) {
                CTrkBar* next = score->GetTrkBar(int16_t(trkBar->GetTrackIndex()),
                                                 int16_t(endBar->GetIndex() + 1));
                if (!next)
                    break;
                endX -= endBar->GetWidth();
                endBar = score->GetBar(int16_t(endBar->GetIndex() + 1));
                endTrkBar = next;
                ++barsOn;
            }
            // A point left of the bar or beyond the last bar still gives a position within the
            // bar.
            const auto endPosition =
                static_cast<int16_t>(std::clamp(endBar->XToPos(endBar->GetLeft() + endX), 0, 1023));
            CRawHead* note =
                !endTrkBar ? nullptr : endTrkBar->FindNearestNote(placed.GetVoice(), endPosition);
            // A note in a later bar may be marked only after that bar has been prepared for the
            // change. If this is refused, the end is not joined to the note and its span stays as
            // it was.
            if (note && barsOn > 0 && gScoreContext.document &&
                !gScoreContext.document->PrepareChange(int16_t(endBar->GetIndex()), endTrkBar))
                note = nullptr;
            if (note) {
                placed.SetEndOn(note, true, 0);
                // The span and the staff must be set before endX is worked out, because the offset
                // is measured from the new endPosition on the new end staff.
                placed.SetSpanEnd(int16_t(barsOn), note->Rec().item.position);
                placed.SetEndStaffField(note->GetHeadStaffOffset(0));
                place.endX = ClampShort(endBar->XToStaffOffset(
                    endBar->GetLeft() + endX, place.endPosition, placed.GetAnchorStaff(1)));
            }
            // The search may have visited later bars; the anchor staffs below need the item's own
            // track-bar to be current.
            trkBar->MakeCurrent();
        }
    }
    // Worked out after the start has taken its note's position: the offset holds the distance left
    // between that note and the drop point, so the start does not jump to the note.
    if (bar)
        place.startX =
            ClampShort(bar->XToStaffOffset(start.x, place.item.position, placed.GetAnchorStaff(0)));
    if (const CStaff* staff = placed.GetAnchorStaff(0)) {
        int offset = 0;
        // The y is split into a staff step and the rest, which is the form that StepY joins again.
        place.startLine = ClampShort(staff->YToStepOffset(start.y, offset));
        place.startY = ClampShort(offset);
    }
    if (placed.AttachesEndToNote()) {
        if (const CStaff* staff = placed.GetAnchorStaff(1)) {
            int offset = 0;
            place.endLine = ClampShort(staff->YToStepOffset(end.y, offset));
            place.endY = ClampShort(offset);
        }
    } else {
        // An end that does not attach to notes is put at the start's position with its old x
        // offset, so it moves along with the start.
        place.endPosition = place.item.position;
        place.endX = oldEndX;
    }
    // Comes last because the block above may have written endLine and endY; such classes get back
    // the height they had before the drag.
    if (!placed.KeepsEndHeightOnDrop()) {
        place.endLine = oldEndLine;
        place.endY = oldEndY;
    }
}
