/*
 * Draws, hit-tests, drags, deletes and stores octave lines, whose items lie one per bar. Each call
 * gets a single item, and work on the whole line first walks back to the first item and then
 * forward, making each track-bar current where its geometry is needed. HitTestPart leaves the part
 * it hit in gHitPart, and DragBy reads it to choose between the start and the end. A drag runs
 * from BeginDrag through DragBy and DrawDragged to EndDrag, which brings the positions back into
 * range. WriteBody and ConvertRaw are the two halves of the stored form.
 */
#include "notation/OttavaHandler.h"

#include "foundation/ByteOrder.h"
#include "foundation/Input.h"
#include "model/Bar.h"
#include "model/BitOrder.h"
#include "model/ChunkStream.h"
#include "model/DragInfo.h"
#include "model/Line.h"
#include "model/Page.h"
#include "model/Score.h"
#include "model/ScoreContext.h"
#include "model/ScoreContextSaver.h"
#include "model/Staff.h"
#include "model/TrkBar.h"
#include "notation/Artist.h"
#include "notation/DrawingState.h"
#include "notation/GlyphFigures.h"
#include "notation/MarkHost.h"
#include "notation/Ottava.h"
#include "notation/StaffUnits.h"

#include <algorithm>

namespace {

constexpr int kOttavaBodyStart = sizeof(TBarItemRec);
constexpr int kMinOneBarLength = 128; // positions a one-bar line keeps between start and end

COttava& Ottava(CScoreItem& item)
{
    return item.As<COttava>();
}

const COttava& Ottava(const CScoreItem& item)
{
    return item.As<COttava>();
}

// A shorter record lacks some of the line's fields, and reading them would run into the bytes
// after it. Code that uses those fields checks this first.
bool IsWhole(const CScoreItem& item)
{
    return item.Header().length >= COttava::kLength;
}

int Spacing()
{
    return gScoreContext.staff ? gScoreContext.staff->GetLineSpacing() : 6;
}

// The line's y in the current bar: its offset, plus the extra offset on a later system.
int LineY(const COttava& ottava)
{
    const TOttavaRec& rec = ottava.Rec();
    int offset = rec.y;
    if (ottava.StartedOnEarlierSystem())
        offset += rec.extraY;
    // With a staff the result is a y coordinate on that staff; without one it is only the scaled
    // offset.
    const CStaff* staff = gScoreContext.staff;
    return staff ? staff->OffsetToY(offset) : StaffUnits(ottava, offset);
}

// Calls visit(item, trkBar) for each item of the line from this one on (forward) up to the last.
template <class TVisit> void ForEachFollowing(COttava& ottava, CTrkBar& trkBar, TVisit visit)
{
    // The visit comes before the test for the last item, so the starting item is visited even when
    // it is the only one. Visitors may change the current track-bar, because the lookup counts
    // from the one passed in.
    COttava* item = &ottava;
    CTrkBar* at = &trkBar;
    for (int n = 0; item && n < COttava::kMaxBars; ++n) {
        visit(*item, *at);
        if (item->IsLast())
            break;
        CTrkBar* next = nullptr;
        // When an item is found, next is set as well, so the next visit has a valid track-bar. A
        // bar without an item of the line ends the walk.
        item = ottava.FindLinkedIn(trkBar, n + 1, &next);
        at = next;
    }
}

// The first item of the line and its track-bar, walking back from this one.
COttava* FindFirst(COttava& ottava, CTrkBar& trkBar, CTrkBar*& firstTrkBar)
{
    // If the chain is broken before the first item, the result is the earliest item that could be
    // reached, so callers cannot rely on its first flag. firstTrkBar is set in every case and
    // matches the returned item.
    COttava* item = &ottava;
    firstTrkBar = &trkBar;
    for (int back = 1; item && !item->IsFirst() && back < COttava::kMaxBars; ++back) {
        CTrkBar* previous = nullptr;
        COttava* found = ottava.FindLinkedIn(trkBar, -back, &previous);
        if (!found)
            break;
        item = found;
        firstTrkBar = previous;
    }
    return item;
}

} // namespace

const COttavaHandler& OttavaHandler()
{
    static const COttavaHandler handler;
    return handler;
}

// ---- drawing ----

void COttavaHandler::Draw(CScoreItem& item) const
{
    item.As<CBarItem>().DrawInContext();
}

void COttavaHandler::DrawInContext(CBarItem& item) const
{
    CArtist* artist = gCurrentArtist;
    const CBar* bar = gScoreContext.bar;
    if (!artist || !bar || !IsWhole(item))
        return;
    COttava& ottava = Ottava(item);
    const TOttavaRec& rec = ottava.Rec();
    const int h = Spacing() / 2;
    const int y = LineY(ottava);
    int x;
    if (ottava.IsFirst()) {
        x = bar->PosToX(rec.item.position);
        const bool selected = (rec.item.flags & kItemSelected) != 0 && !gDragFeedback;
        // Only the label shows the selection, and the colour goes back to black before the line is
        // drawn.
        if (selected)
            artist->SetTextColorIndex(kColorRed);
        POINT anchor{};
        if (gDragFeedback && GetDragAnchor(item, anchor))
            artist->DrawStyledLine(x, y, anchor.x, anchor.y, 1);
        artist->DrawMappedGlyph(x, y, ottava.GetLabelGlyph());
        if (selected)
            artist->SetTextColorIndex(kColorBlack);
        x += artist->GetMappedGlyphWidth(ottava.GetLabelGlyph()) + h;
    } else {
        x = bar->GetLeft();
        // A continuing part repeats the label only in the first bar of a system, and only when the
        // line asks for brackets.
        if (bar->IsFirstInLine() && (rec.flags & kOttavaBrackets) != 0) {
            const CStaff* staff = gScoreContext.staff;
            const int top = y - (staff ? staff->GetStaffHeight() / 2 : 12);
            x = DrawBracketFigure(x, top, y, true);
            artist->DrawMappedGlyph(x, y, ottava.GetLabelGlyph());
            x += artist->GetMappedGlyphWidth(ottava.GetLabelGlyph());
            x = DrawBracketFigure(x, top, y, false) + h;
        }
    }
    if (!ottava.ShowsLine())
        return;
    // Parts before the last run to the bar's right edge, where the next bar's part takes over from
    // its left edge.
    const int end = ottava.IsLast() ? bar->PosToX(rec.endPosition) : bar->GetRight();
    const int lineY = y - h;
    artist->SetLineWidth(ottava.ScaleSize(15));
    const int style = ottava.IsDashed() ? 1 : 2;
    artist->DrawStyledLine(x, lineY, end, lineY, style);
    if (ottava.IsLast()) {
        // Setting the lowest bit makes the hook length odd: a spacing of 6 or 7 gives 7. The hook
        // then ends 7 below the line for kinds 0 and 2, and 7 above it for kind 1.
        const int g = Spacing() | 1;
        const int hookEnd = lineY + ottava.GetHookDirection() * g;
        // The corner of a dashed line is drawn with solid strokes, so that it stays closed
        // wherever the dashes happen to fall.
        if (ottava.IsDashed()) {
            artist->DrawLine(end - g, lineY, end, lineY);
            artist->DrawLine(end, lineY, end, hookEnd);
        } else {
            artist->DrawStyledLine(end, lineY, end, hookEnd, 2);
        }
    }
    artist->SetLineWidth(20);
    if (gScoreContext.showHandles && !gDragFeedback)
        artist->DrawHandle(end, lineY, false);
}

// ---- geometry and hits ----

void COttavaHandler::GetBoundsOn(CScoreItem& item, RECT& bounds, int16_t part) const
{
    // The bounds stay empty for a part this item does not have, such as the label of a later item,
    // and HitTestPart can then never hit it.
    bounds = RECT{0, 0, 0, 0};
    const CBar* bar = gScoreContext.bar;
    if (!bar || !IsWhole(item))
        return;
    COttava& ottava = Ottava(item);
    // Spacing and LineY read the staff from the context, so it has to be set before either is
    // called.
    ottava.SetStaffContext();
    const TOttavaRec& rec = ottava.Rec();
    const int s = Spacing();
    const int h = s / 2;
    const int y = LineY(ottava);
    const int left = ottava.IsFirst() ? bar->PosToX(rec.item.position) : bar->GetLeft();
    const int right = ottava.IsLast() ? bar->PosToX(rec.endPosition) + h : bar->GetRight();
    if (part == kOttavaLabel) {
        if (!ottava.IsFirst())
            return;
        const int glyph = ottava.GetOttavaKind() == 3 ? 184 : 180;
        const int width = gCurrentArtist ? gCurrentArtist->GetMappedGlyphWidth(glyph) : s;
        bounds = RECT{left, y - s, left + width, y + s};
        return;
    }
    if (part == kOttavaEnd) {
        // The box is one spacing wide and centred on the end. With a spacing of 6 and an end at x
        // 200, right is 203 and left is 197.
        if (ottava.IsLast())
            bounds = RECT{right - s, y - h - 1, right, y};
        return;
    }
    bounds = RECT{left, y - h - 1, right, y};
}

bool COttavaHandler::HitTest(CScoreItem& item, int x, int y) const
{
    return item.As<CBarItem>().HitTestPart(x, y);
}

bool COttavaHandler::HitTestPart(CBarItem& item, int x, int y) const
{
    auto inside = [&](int16_t part) {
        RECT r;
        item.GetBoundsOn(r, part);
        return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
    };
    // The body reaches under the label and the end, so it is tried last; tried first, it would
    // take hits meant for them. After a miss gHitPart keeps its former value.
    for (int16_t part : {kOttavaLabel, kOttavaEnd, kOttavaBody}) {
        if (inside(part)) {
            gHitPart = part;
            return true;
        }
    }
    return false;
}

bool COttavaHandler::IntersectsRect(CBarItem& item, const RECT& rect) const
{
    // The end needs no test of its own, since it has the body's height and right edge.
    for (int16_t part : {kOttavaBody, kOttavaLabel}) {
        RECT r;
        item.GetBoundsOn(r, part);
        if (r.left < rect.right && rect.left < r.right && r.top < rect.bottom &&
            rect.top < r.bottom)
            return true;
    }
    return false;
}

// Every bar of the line gets the band the line takes in its first bar, at the same height above
// the bar's staff.
void COttavaHandler::Invalidate(CScoreItem& item) const
{
    COttava& ottava = Ottava(item);
    CScore* score = gScoreContext.score;
    CTrkBar* trkBar = gScoreContext.trkBar;
    // Only the first item redraws, and it does so for the whole line. For a later item nothing
    // happens here, which is why InvalidateLine looks up the first one.
    if (!IsWhole(item) || !ottava.IsFirst() || !score || !trkBar) {
        if (IsWhole(item) && ottava.IsFirst())
            CBarItemHandler::Invalidate(item);
        return;
    }
    CScoreContextSaver saver;
    RECT label;
    RECT band;
    ottava.GetBoundsOn(label, kOttavaLabel);
    ottava.GetBoundsOn(band, kOttavaBody);
    // Heights are kept relative to the staff so that they can be used on other systems. With the
    // staff top at 100, a label top at 80 becomes -20, and on a system whose staff starts at 400
    // the band begins at 380.
    const int staffTop = gScoreContext.staff ? gScoreContext.staff->GetTop() : 0;
    const int top = std::min(label.top, band.top) - staffTop;
    const int bottom = std::max(label.bottom, band.bottom) - staffTop;
    ForEachFollowing(ottava, *trkBar, [&](COttava& part, CTrkBar& at) {
        at.MakeCurrent();
        const CBar* bar = gScoreContext.bar;
        // The page is looked up for each bar because a line may run on to another page.
        CPage* page = bar ? bar->GetPage() : nullptr;
        if (!bar || !page || !gScoreContext.staff)
            return;
        RECT r;
        part.GetBoundsOn(r, kOttavaBody);
        // The first part starts at its label and ends where its own body ends; later parts mark
        // the full width of their bar.
        const int left = &part == &ottava ? label.left : bar->GetLeft();
        const int right = &part == &ottava ? r.right : bar->GetRight();
        const int base = gScoreContext.staff->GetTop();
        AddWidenedDirtyRect(*score, *page, bar->GetPageIndex(),
                            RECT{left, base + top, right, base + bottom});
    });
}

// ---- deleting, range and drags ----

void COttavaHandler::MarkDeleted(CBarItem& item) const
{
    CTrkBar* trkBar = gScoreContext.trkBar;
    // If the current track-bar does not lead back to this very record, its neighbours cannot be
    // trusted to be its chain, and only the record itself is marked.
    if (!IsWhole(item) || !trkBar || Ottava(item).FindLinked(*trkBar) != &Ottava(item)) {
        item.Rec().flags |= kItemDeleted;
        return;
    }
    // The walk goes forward only, so the whole line is marked when the call is made on its first
    // item.
    ForEachFollowing(Ottava(item), *trkBar,
                     [](COttava& part, CTrkBar&) { part.Rec().item.flags |= kItemDeleted; });
}

int COttavaHandler::GetBarRange(CBarItem& item, int& first, int& last, const CTrkBar& trkBar) const
{
    // The range starts at the given track-bar, not at the line's first bar. For a line over bars 4
    // to 6, a call from bar 4 gives 4, 6 and the result 2, while a call from bar 5 gives 5, 6 and
    // 1.
    first = last = trkBar.GetBarIndex();
    if (!IsWhole(item))
        return 0;
    const COttava& ottava = Ottava(item);
    if (ottava.IsLast())
        return 0;
    for (int n = 1; n < COttava::kMaxBars; ++n) {
        const COttava* next = ottava.FindLinkedIn(trkBar, n);
        if (!next)
            break;
        last = first + n;
        if (next->IsLast())
            break;
    }
    return last - first;
}

namespace {

// Redraws every bar of the line (through its first item).
void InvalidateLine(CScoreItem& item)
{
    CTrkBar* trkBar = gScoreContext.trkBar;
    if (!trkBar || !IsWhole(item))
        return;
    CTrkBar* firstTrkBar = nullptr;
    COttava* first = FindFirst(Ottava(item), *trkBar, firstTrkBar);
    if (first && firstTrkBar) {
        CScoreContextSaver saver;
        // Invalidate takes its starting track-bar from the context, so the first item's must be
        // current.
        firstTrkBar->MakeCurrent();
        first->Invalidate();
    }
}

} // namespace

void COttavaHandler::BeginDrag(CScoreItem& item, TDragInfo* drag) const
{
    // This has to run before any drag step, while the line's fields still describe the place it is
    // leaving.
    InvalidateLine(item);
    CBarItemHandler::BeginDrag(item, drag);
}

// Sideways the label moves the line's start and the end its end; up and down the whole line
// moves (with Ctrl, only where it continues on later systems).
void COttavaHandler::DragBy(CScoreItem& item, TDragInfo* drag) const
{
    int dx = 0;
    int dy = 0;
    CTrkBar* trkBar = gScoreContext.trkBar;
    const CBar* bar = gScoreContext.bar;
    if (!IsWhole(item) || !trkBar || !bar || !GetDragStep(drag, dx, dy))
        return;
    COttava& ottava = Ottava(item);
    if (IsDragHorizontal(drag)) {
        const int step = bar->WidthToPos(dx);
        if (gHitPart == kOttavaLabel && ottava.IsFirst()) {
            // The sum is made in 64 bits and then clamped, so a long drag cannot wrap the 16-bit
            // field. The position may leave the bar's range here; EndDrag deals with that.
            ottava.Rec().item.position = ClampShort(int64_t(ottava.Rec().item.position) + step);
        } else if (gHitPart == kOttavaEnd && ottava.IsLast()) {
            const int end = ottava.Rec().endPosition + step;
            // The minimum applies only when start and end are in the same bar. With a start of
            // 100, an end of 228 is refused and 229 is accepted. In a longer line the two
            // positions belong to different bars and cannot be compared.
            if (!ottava.IsFirst() || end > ottava.Rec().item.position + kMinOneBarLength)
                ottava.Rec().endPosition = ClampShort(end);
        }
        return;
    }
    const int stepY = LayoutStep(item, dy);
    CTrkBar* firstTrkBar = nullptr;
    COttava* first = FindFirst(ottava, *trkBar, firstTrkBar);
    if (!first || !firstTrkBar)
        return;
    // Each part stores its own copy of the offsets, so all of them must get the same step or the
    // line would break at a bar line. With Ctrl the step is also written to parts on the first
    // system, where LineY ignores it.
    ForEachFollowing(*first, *firstTrkBar, [&](COttava& part, CTrkBar&) {
        TOttavaRec& rec = part.Rec();
        if (gCtrlDown)
            rec.extraY = ClampShort(int64_t(rec.extraY) + stepY);
        else
            rec.y = ClampShort(int64_t(rec.y) + stepY);
    });
}

void COttavaHandler::DrawDragged(CScoreItem& item) const
{
    CTrkBar* trkBar = gScoreContext.trkBar;
    if (!trkBar || !IsWhole(item)) {
        CBarItemHandler::DrawDragged(item);
        return;
    }
    CTrkBar* firstTrkBar = nullptr;
    COttava* first = FindFirst(Ottava(item), *trkBar, firstTrkBar);
    if (!first || !firstTrkBar)
        return;
    CScoreContextSaver saver;
    ForEachFollowing(*first, *firstTrkBar, [](COttava& part, CTrkBar& at) {
        // Each part draws with the bar and staff in the context, so both are set again for every
        // bar; the saver restores them afterwards.
        at.MakeCurrent();
        part.SetStaffContext();
        part.DrawInContext();
    });
}

void COttavaHandler::EndDrag(CScoreItem& item, TDragInfo* drag) const
{
    if (!IsWhole(item)) {
        CBarItemHandler::EndDrag(item, drag);
        return;
    }
    // A line is not dropped as other items are: dropped at its anchor, its dragged item would move
    // into another bar or track away from the rest of its chain. It only shows again; a sideways
    // drag then builds it over its new bars.
    item.As<CBarItem>().Rec().flags &= static_cast<uint8_t>(~kItemDeleted);
    // A click that did not move the line changes nothing: a part that reaches its bar's end keeps
    // its end there (no task keeps the bar for a click).
    if (!HasDragMoved(drag)) {
        InvalidateLine(item);
        return;
    }
    COttava& ottava = Ottava(item);
    TOttavaRec& rec = ottava.Rec();
    // A true result finishes the drag, and the clamping below applies only when the line was not
    // rebuilt.
    if (GetMarkHost().RebuildOttava(ottava, drag))
        return;
    // Within its bars: the start and end stay in their bars, and an end that would come before
    // the start lies 16 positions after it, without a line.
    rec.item.position = std::clamp<int16_t>(rec.item.position, 0, 1023);
    rec.endPosition = std::clamp<int16_t>(rec.endPosition, 0, 1023);
    // Both values are already clamped, so the comparison works on positions inside the bar. A
    // start of 500 with an end of 505 gives 516; a start of 1015 gives 1023, because the bar's
    // limit wins over the distance of 16.
    if (ottava.IsFirst() && ottava.IsLast() && rec.endPosition < rec.item.position + 16) {
        rec.endPosition = static_cast<int16_t>(std::min(rec.item.position + 16, 1023));
        rec.flags &= static_cast<uint8_t>(~kOttavaLine);
    }
    InvalidateLine(item);
}

void COttavaHandler::Edit(CScoreItem& item, int32_t, int32_t) const
{
    // The command is posted only from the item that carries the label; the click position is not
    // used.
    if (IsWhole(item) && Ottava(item).IsFirst())
        GetMarkHost().PostDocumentCommand(kCmdOttava);
}

// ---- values and stored form ----

int16_t COttavaHandler::GetEndPosition(const CBarItem& item) const
{
    // A record too short to hold an end position is treated as ending where it starts.
    return IsWhole(item) ? Ottava(item).Rec().endPosition : item.Rec().position;
}

void COttavaHandler::SetEndPosition(CBarItem& item, int16_t position) const
{
    if (IsWhole(item))
        Ottava(item).Rec().endPosition = position;
}

int16_t COttavaHandler::GetYOffset(const CBarItem& item) const
{
    return IsWhole(item) ? Ottava(item).Rec().y : int16_t(0);
}

void COttavaHandler::SetYOffset(CBarItem& item, int16_t offset) const
{
    if (IsWhole(item))
        Ottava(item).Rec().y = offset;
}

int16_t COttavaHandler::ComputeLength(const CScoreItem& item) const
{
    // Bytes beyond the known fields are not counted, in step with WriteBody, which does not write
    // them either.
    return std::min(item.Header().length, COttava::kLength);
}

void COttavaHandler::WriteBody(const CScoreItem& item, CChunkStream& stream) const
{
    const int length = item.Header().length;
    if (length < COttava::kLength) {
        // A short record's remaining bytes go out unchanged: with a length of 20, the 6 bytes
        // after the 14 of the common part.
        if (length > kOttavaBodyStart)
            stream.WriteBytes(item.Bytes() + kOttavaBodyStart, length - kOttavaBodyStart);
        return;
    }
    const TOttavaRec& rec = Ottava(item).Rec();
    // The order and sizes must follow the record, because ConvertRaw works on the same layout in
    // place: two bytes and five shorts make the 12 bytes from offset 14 to 26.
    stream.WriteByte(ToFileBits_1_1_1_1_1_1_2(rec.flags));
    stream.WriteByte(rec.link);
    stream.WriteScaledShort(rec.y);
    stream.WriteScaledShort(rec.extraY);
    stream.WriteShort(rec.transposition);
    stream.WriteShort(rec.endPosition);
    stream.WriteShort(rec.endTime);
}

void COttavaHandler::ConvertRaw(CScoreItem& item) const
{
    COttava& ottava = Ottava(item);
    // Too short to convert, the record is marked deleted, and its fields are left untouched.
    if (item.Header().length < COttava::kLength) {
        ottava.Rec().item.flags |= kItemDeleted;
        return;
    }
    TOttavaRec& rec = ottava.Rec();
    uint8_t flags = rec.flags;
    // Until the bits are reordered, tests such as IsFirst and IsLast would read the wrong ones.
    // The conversion is done in place, so it may run only once on a record: a second pass would
    // swap the shorts back.
    FromFileBits_1_1_1_1_1_1_2(flags);
    rec.flags = flags;
    unsigned char* bytes = item.Bytes();
    // The two vertical offsets take the scaled conversion, matching WriteScaledShort; the other
    // three shorts are only swapped.
    ByteSwapShortX5(bytes + offsetof(TOttavaRec, y));
    ByteSwapShortX5(bytes + offsetof(TOttavaRec, extraY));
    ByteSwapShort(bytes + offsetof(TOttavaRec, transposition));
    ByteSwapShort(bytes + offsetof(TOttavaRec, endPosition));
    ByteSwapShort(bytes + offsetof(TOttavaRec, endTime));
}
