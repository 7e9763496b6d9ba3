/*
 * Places, draws, hit-tests, drags and stores a multi-measure rest. GetAnchorPoints is the base of
 * drawing, bounds and hit testing: it sets the staff context, which Draw and HitTest read from
 * gScoreContext right after calling it, and it may shrink the stored inset. HitTest leaves the
 * part it found in gHitPart, and DragBy and EndDrag act on that part. WriteBody and ConvertRaw are
 * opposite conversions between the units and style bits in memory and those of the file.
 */
#include "notation/MultiRestHandler.h"

#include "foundation/ByteOrder.h"
#include "foundation/Input.h"
#include "model/Bar.h"
#include "model/BitOrder.h"
#include "model/ChunkStream.h"
#include "model/DragInfo.h"
#include "model/Line.h"
#include "model/LiveItems.h"
#include "model/Score.h"
#include "model/ScoreContext.h"
#include "model/ScoreContextSaver.h"
#include "model/Staff.h"
#include "model/TrkBar.h"
#include "notation/Artist.h"
#include "notation/ClefKeyHost.h"
#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "notation/FontMetrics.h"
#include "notation/MultiRest.h"
#include "notation/RawHeadHandler.h"
#include "platform/gdi/DC.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kRestBarHeaderSize = sizeof(TBarItemRec);
// Mix modes of the device context that change how the end strokes are filled.
constexpr int kMixWhite = 16;
constexpr int kMixNot = 6;

CMultiRest& MultiRest(CScoreItem& item)
{
    return item.As<CMultiRest>();
}

const CMultiRest& MultiRest(const CScoreItem& item)
{
    return item.As<CMultiRest>();
}

// Undoes the file's division by 5. The product is formed unsigned and cut to 16 bits, which keeps
// the sign: the bytes FF FE (-2) give 327670, whose low 16 bits are -10.
int16_t BigShortTimesFive(const unsigned char* p)
{
    return static_cast<int16_t>(static_cast<uint16_t>(ReadBigU16(p)) * 5u);
}

int Spacing()
{
    return gScoreContext.staff ? gScoreContext.staff->GetLineSpacing() : 6;
}

// The system's staff space in points (the current staff's spacing without a system).
int SystemSpace()
{
    const CLine* line = gScoreContext.line;
    if (line && line->Rec().staffSpace > 0)
        return line->Rec().staffSpace;
    return Spacing();
}

// The y of the number's reference point: its baseline above the staff, or its top below it.
int NumberY(const CMultiRest& rest, int middleY, int spacing)
{
    // With spacing 6 and no stored offset the distance is 18, one spacing beyond the outer line of
    // a five-line staff.
    const int distance = 3 * spacing + rest.ToDeviceUnits(rest.Rec().numberOffset);
    return rest.IsNumberBelow() ? middleY + distance : middleY - distance;
}

} // namespace

const CMultiRestHandler& MultiRestHandler()
{
    static const CMultiRestHandler handler;
    return handler;
}

// Gives the left and right end of the thick bar at the height of the staff's middle. Without a
// current staff or bar both points are zero, so callers that go on to use the context test it
// again.
void CMultiRestHandler::GetAnchorPoints(CBarItem& item, POINT& start, POINT& end) const
{
    CMultiRest& rest = MultiRest(item);
    rest.SetStaffContext();
    const CStaff* staff = gScoreContext.staff;
    CBar* bar = gScoreContext.bar;
    if (!staff || !bar) {
        start = end = POINT{0, 0};
        return;
    }
    const int s = staff->GetLineSpacing();
    const TBarRec& barRec = bar->Rec();
    // A span of 0 counts as 1, so the bar asked for next is this bar itself; a span of 4 asks for
    // the one three bars on.
    const int span = std::max<int>(barRec.multiRestSpan, 1);
    const CBar* lastBar = bar->GetRelativeBar(span - 1);
    if (!lastBar)
        lastBar = bar;
    // This room for a special end barline is taken off on the right, and also on the left when the
    // bar has no key signature width.
    const int r = lastBar->GetEndBarline() != kBarlineStandard ? SystemSpace() : 0;

    int left = bar->GetLeft() + (barRec.scaledKeyWidth != 0 ? barRec.scaledKeyWidth : r);
    if ((barRec.barFlags & kBarShowMeter) != 0)
        left += barRec.scaledMeterWidth - SystemSpace();
    int right = bar->GetRight() - r;

    // The ends come inwards by the inset, but the bar between them keeps at least one spacing.
    TMultiRestRec& rec = rest.Rec();
    int inset = rest.ToDeviceUnits(rec.inset);
    // The loop writes the reduced inset into the record, so merely drawing or hit-testing a rest
    // can change it. With 20 units between the edges, a spacing of 6 and an inset that converts to
    // 9, it counts down until the inset converts to 7, which leaves 20 - 14 = 6. It stops at inset
    // 0 even if the bar is still shorter than a spacing.
    while (rec.inset > 0 && right - left - 2 * inset < s) {
        --rec.inset;
        inset = rest.ToDeviceUnits(rec.inset);
    }
    left += inset;
    right -= inset;

    const int y = staff->GetMiddleY();
    start = POINT{left, y};
    end = POINT{right, y};
    if (rest.IsSlanted()) {
        start.y += s;
        end.y -= s;
    }
}

void CMultiRestHandler::Draw(CScoreItem& item) const
{
    CMultiRest& rest = MultiRest(item);
    CArtist* artist = gCurrentArtist;
    if (!artist)
        return;
    POINT start{};
    POINT end{};
    rest.GetAnchorPoints(start, end);
    const CStaff* staff = gScoreContext.staff;
    const CBar* bar = gScoreContext.bar;
    if (!staff || !bar)
        return;
    const int s = staff->GetLineSpacing();

    // The bar: an odd number of one-unit lines.
    const int t = (s - 1) | 1;
    // Division truncates towards zero, so an odd t stays symmetrical about the middle: spacing 5
    // and spacing 6 both give t = 5 and i from -2 to 2, five lines.
    for (int i = -t / 2; i <= t / 2; ++i)
        artist->DrawLine(start.x, start.y + i, end.x, end.y + i);

    // The number.
    artist->PushFont();
    artist->SetFontSpecZoomed(gMultiRestFont);
    TFontMetrics metrics{};
    artist->GetFontMetrics(metrics);
    int y = NumberY(rest, staff->GetMiddleY(), s);
    // NumberY gives the top of a number below the staff; adding the text's height turns it into
    // the baseline used for drawing.
    if (rest.IsNumberBelow())
        y += metrics.ascent + metrics.descent;
    const int span = std::max<int>(bar->Rec().multiRestSpan, 1);
    int middle = (start.x + end.x) / 2;
    if (rest.ShowsRange()) {
        // The bar index counts from 0: index 4 with a span of 3 shows 5 and 7.
        const int first = bar->GetIndex() + 1;
        const int last = bar->GetIndex() + span;
        middle = CMultiRest::GetRangeMiddle(middle, s, first, last);
        // The numbers end and begin one spacing from the middle while the dash reaches half a
        // spacing, which leaves a gap of half a spacing on each side of it.
        artist->DrawNumberRight(middle - s, y, static_cast<int16_t>(first));
        artist->DrawNumber(middle + s, y, static_cast<int16_t>(last));
        const int dashY = y - metrics.ascent / 2;
        artist->DrawLine(middle - s / 2, dashY, middle + s / 2, dashY);
    } else {
        artist->DrawNumberCentered(middle, y, static_cast<int16_t>(span));
    }
    // The font is restored before the early return for rests without strokes, so that each push
    // has its pop.
    artist->PopFont();

    // The end strokes.
    const int strokes = rest.GetStrokeStyle();
    if (strokes == kMultiRestNoStrokes)
        return;
    const int w = std::max(1, staff->ScaleSize(strokes == 0 ? 1 : 4));
    const int mix = gCurrentDC ? gCurrentDC->GetROP2() : 0;
    // The strokes are filled rectangles, so the mix mode is followed here by choosing between
    // erasing, inverting and filling. Without a device context the mode counts as 0 and they are
    // filled black.
    for (const POINT& p : {start, end}) {
        const RECT stroke{p.x, p.y - s, p.x + w, p.y + s};
        if (mix == kMixWhite)
            artist->EraseRect(stroke);
        else if (mix == kMixNot)
            artist->InvertRect(stroke);
        else
            artist->FillRectIndex(stroke, kColorBlack);
    }
}

void CMultiRestHandler::GetBounds(CScoreItem& item, RECT& bounds) const
{
    CMultiRest& rest = MultiRest(item);
    POINT start{};
    POINT end{};
    rest.GetAnchorPoints(start, end);
    const int s = Spacing();
    // The padding of one spacing matches the reach of the end strokes. A level rest gives a box
    // two spacings high, a slanted one four, since its ends already lie a spacing above and below
    // the middle.
    bounds = RECT{start.x, std::min(start.y, end.y) - s, end.x, std::max(start.y, end.y) + s};
}

bool CMultiRestHandler::HitTest(CScoreItem& item, int x, int y) const
{
    CMultiRest& rest = MultiRest(item);
    // A hidden rest can still be hit while it is selected.
    if (!rest.IsShown() && (rest.Rec().item.flags & kItemSelected) == 0)
        return false;
    POINT start{};
    POINT end{};
    rest.GetAnchorPoints(start, end);
    const CStaff* staff = gScoreContext.staff;
    const CBar* bar = gScoreContext.bar;
    if (!staff || !bar)
        return false;
    // The ends are tested before the number, so an end wins where they lie close together. A miss
    // leaves gHitPart as it was.
    if (IsNearPoint(x, y, start.x, start.y)) {
        gHitPart = kMultiRestLeftEnd;
        return true;
    }
    if (IsNearPoint(x, y, end.x, end.y)) {
        gHitPart = kMultiRestRightEnd;
        return true;
    }
    const int s = staff->GetLineSpacing();
    int numberY = NumberY(rest, staff->GetMiddleY(), s);
    if (rest.IsNumberBelow())
        numberY += s;
    if (IsNearPoint(x, y, bar->GetCenterX(), numberY)) {
        gHitPart = kMultiRestNumber;
        return true;
    }
    return false;
}

void CMultiRestHandler::DragBy(CScoreItem& item, TDragInfo* drag) const
{
    if (drag)
        MultiRest(item).DragPart(gHitPart, drag->unitDeltaX, drag->unitDeltaY);
}

void CMultiRestHandler::EndDrag(CScoreItem& item, TDragInfo* drag) const
{
    CMultiRest& rest = MultiRest(item);
    CTrkBar* store = CRawHeadHandler::StoreOf(rest);
    CScore* score = gScoreContext.score;
    if (gCtrlDown && store && score) {
        // MakeCurrent in the loop moves the score context to other tracks. The saver lives only in
        // this block, so the base class's drop runs after it has ended.
        CScoreContextSaver saver;
        const auto barIndex = static_cast<int16_t>(store->GetBarIndex());
        const TMultiRestRec& from = rest.Rec();
        for (int16_t t = 0; t < score->GetTrackCount(); ++t) {
            CTrkBar* trkBar = score->GetTrkBar(t, barIndex);
            if (!trkBar)
                continue;
            CLiveItems items(*trkBar);
            while (CBarItem* other = items.Next()) {
                if (!other->IsMultiRest() || other == &item)
                    continue;
                // The store is prepared before the record is written, so that undo keeps the old
                // values; the reference to the record is taken after that.
                PrepareLinkedStore(trkBar);
                TMultiRestRec& to = other->As<CMultiRest>().Rec();
                if (gHitPart == kMultiRestNumber) {
                    // The side is copied along with the offset, because the offset counts away
                    // from the staff on whichever side the number stands. The other style bits of
                    // the target stay.
                    to.style = static_cast<uint8_t>((to.style & ~kMultiRestNumberBelow) |
                                                    (from.style & kMultiRestNumberBelow));
                    to.numberOffset = from.numberOffset;
                } else {
                    to.inset = from.inset;
                }
                trkBar->MakeCurrent();
                other->Invalidate();
            }
        }
    }
    CBarItemHandler::EndDrag(item, drag);
}

void CMultiRestHandler::Edit(CScoreItem&, int32_t, int32_t) const
{
    GetClefKeyHost().PostDocumentCommand(kCmdEditMultiRest);
}

void CMultiRestHandler::WriteBody(const CScoreItem& item, CChunkStream& stream) const
{
    const int length = item.Header().length;
    // Counts the bytes of the record already accounted for; the header's 14 are not written here.
    // A length of 24 writes the six bytes of fields and then four raw bytes, a length of 17 just
    // three raw bytes.
    int written = kRestBarHeaderSize;
    if (length >= CMultiRest::kLength) {
        const TMultiRestRec& rec = MultiRest(item).Rec();
        stream.WriteByte(ToFileBits_1_1_1_2_3(rec.style));
        stream.WriteByte(rec.spare);
        stream.WriteScaledShort(rec.inset);
        stream.WriteScaledShort(rec.numberOffset);
        written = CMultiRest::kLength;
    }
    if (length > written)
        stream.WriteBytes(item.Bytes() + written, length - written);
}

void CMultiRestHandler::ConvertRaw(CScoreItem& item) const
{
    CMultiRest& rest = MultiRest(item);
    // The length is tested before the fields are touched, as a short record does not hold them.
    // The conversion must run once per record: a second pass would multiply the distances by 5
    // again.
    if (item.Header().length < CMultiRest::kLength) {
        rest.Rec().item.flags |= kItemDeleted;
        return;
    }
    TMultiRestRec& rec = rest.Rec();
    uint8_t style = rec.style;
    FromFileBits_1_1_1_2_3(style);
    rec.style = style;
    rec.inset = BigShortTimesFive(item.Bytes() + offsetof(TMultiRestRec, inset));
    rec.numberOffset = BigShortTimesFive(item.Bytes() + offsetof(TMultiRestRec, numberOffset));
}
