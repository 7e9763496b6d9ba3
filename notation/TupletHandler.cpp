/*
 * Draws, hit-tests, edits, deletes and stores tuplet marks. ComputePoints turns the record into
 * five points (hook end, corner, corner, hook end, number), and drawing, bounds and hits all work
 * from them. HitTest leaves the part it found in gHitPart, which DragBy reads to choose the fields
 * to move. Flip and MarkDeleted walk the current track-bar of gScoreContext to find the notes
 * concerned. WriteBody and ConvertRaw are counterparts and must keep the same field order.
 */
#include "notation/TupletHandler.h"

#include "foundation/ByteOrder.h"
#include "foundation/Geometry.h"
#include "model/BitOrder.h"
#include "model/ChunkStream.h"
#include "model/ScoreContext.h"
#include "model/Staff.h"
#include "model/TrkBar.h"
#include "notation/Artist.h"
#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "notation/FontChoices.h"
#include "notation/MarkHost.h"
#include "notation/RawHead.h"
#include "notation/Beam.h"
#include "notation/StaffUnits.h"
#include "notation/Tuplet.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kFlatSegments = 10;
constexpr int kCurvedPen = 15;
constexpr int kColonSize = 10; // points, the text font

CTuplet& Tuplet(CScoreItem& item)
{
    return item.As<CTuplet>();
}

const CTuplet& Tuplet(const CScoreItem& item)
{
    return item.As<CTuplet>();
}

// Erases the number's background: half its width plus a quarter space to each side, from a
// line spacing and a stem width above its y to a stem width below.
void EraseBehind(CArtist& artist, int left, int right, int y)
{
    const int spacing = curve::LineSpacing();
    const int stem = std::max<int>(gStemPixels, 1);
    artist.EraseRect(RECT{left, y - spacing - stem, right, y + stem});
}

int TextWidth(CArtist& artist, const char* text)
{
    return artist.GetTextExtent(text).cx;
}

int QuarterSpace()
{
    const CStaff* staff = gScoreContext.staff;
    return staff ? staff->SpaceFraction(1) : 2;
}

} // namespace

const CTupletHandler& TupletHandler()
{
    static const CTupletHandler handler;
    return handler;
}

// ---- points and drawing
// --------------------------------------------------------------------------

int CTupletHandler::ComputePoints(CTieType& curve, POINT* points) const
{
    // The anchors are the bracket's corners, and the hook ends lie d from them. For a curved
    // bracket the corners become Bezier control points, moved a quarter of the width inwards and d
    // away from the hook ends. With anchors (100, 50) and (180, 50) and d = 6 the points are (100,
    // 56), (120, 44), (160, 44) and (180, 56).
    POINT a{};
    POINT b{};
    curve.GetAnchorPoints(a, b);
    const TTupletRec& rec = curve.As<CTuplet>().Rec();
    const int d = StaffUnits(curve, rec.hook);
    points[0] = POINT{a.x, a.y + d};
    points[1] = a;
    points[2] = b;
    points[3] = POINT{b.x, b.y + d};
    int numberX = (a.x + b.x) / 2;
    if (rec.numberX != 0)
        numberX += curve.ToDeviceUnits(rec.numberX);
    const bool curved = (rec.style & kTupletCurved) != 0;
    if (curved) {
        const int q = (b.x - a.x) / 4;
        points[1].x += q;
        points[1].y -= d;
        points[2].x -= q;
        points[2].y -= d;
    }
    int numberY = InterpolateLinear(points[1].x, points[1].y, points[2].x, points[2].y, numberX);
    // The line between the control points lies beyond the curve itself: in the example above it is
    // at y 44 while the curve's middle is at 47. The 60 units bring the number back towards the
    // curve.
    if (curved)
        numberY += rec.hook < 1 ? -curve.ToDeviceUnits(60) : curve.ToDeviceUnits(60);
    numberY += StaffUnits(curve, int(rec.numberY) + 75);
    points[4] = POINT{numberX, numberY};
    return 5;
}

void CTupletHandler::DrawShape(CTieType& curve, POINT* points, int count) const
{
    CArtist* artist = gCurrentArtist;
    if (!artist || count < 5)
        return;
    const TTupletRec& rec = curve.As<CTuplet>().Rec();
    const CStaff* staff = gScoreContext.staff;
    if ((rec.style & kTupletStraight) != 0) {
        if (staff)
            staff->SetPen(gLineGlyphWidth);
        artist->DrawLine(points[0].x, points[0].y, points[0].x, points[1].y);
        artist->DrawLine(points[1].x, points[1].y, points[2].x, points[2].y);
        artist->DrawLine(points[2].x, points[2].y, points[2].x, points[3].y);
        artist->SetLineWidth(20);
    } else if ((rec.style & kTupletCurved) != 0) {
        if (staff)
            staff->SetPen(kCurvedPen);
        artist->DrawCurve(points, kCurvedPen, true, PS_SOLID);
    }
    // A first number of 0 means a bracket without a number; GetBounds tests the same field.
    if (rec.first == 0)
        return;
    // The bracket is already drawn here, so erasing cuts the gap into it, and the digits must
    // follow the erasing. While drag feedback is drawn nothing is erased.
    const bool erase = (rec.style & kTupletBroken) != 0 && !gDragFeedback;
    const int x = points[4].x;
    const int y = points[4].y;
    const int quarter = QuarterSpace();
    char first[4];
    CTuplet::NumberGlyphs(rec.first, first);
    if ((rec.style & kTupletRatio) == 0) {
        if (erase) {
            const int half = TextWidth(*artist, first) / 2 + quarter;
            EraseBehind(*artist, x - half, x + half, y);
        }
        artist->DrawTextCentered(x, y, first);
        return;
    }
    char second[4];
    CTuplet::NumberGlyphs(rec.second, second);
    // The two numbers stand a quarter space either side of x, and their erased areas meet at x.
    // With x = 140, a quarter space of 2 and widths 6 and 5, the first area runs from 130 to 140
    // and the second from 140 to 149.
    const int firstRight = x - quarter;
    const int secondLeft = x + quarter;
    if (erase) {
        EraseBehind(*artist, firstRight - TextWidth(*artist, first) - quarter, firstRight + quarter,
                    y);
        EraseBehind(*artist, secondLeft - quarter,
                    secondLeft + TextWidth(*artist, second) + quarter, y);
    }
    artist->DrawTextRight(firstRight, y, first);
    artist->DrawText(secondLeft, y, second);
    // The digits are glyphs of the music font, so the switch to the text font waits until both are
    // drawn. The music font is selected again afterwards for whatever is drawn next.
    artist->SetFont(gTextFont.font, curve.ScaleSize(kColonSize), 0);
    artist->DrawText(x + 1, y - curve.ScaleSize(1), ":");
    if (staff)
        artist->SetMusicFont(staff->GetStaffHeight());
}

// A hook of 0 counts as up, in line with Setup, which also gives it the offsets of the upper side.
bool CTupletHandler::IsCurveUp(const CTieType& curve) const
{
    return curve.As<CTuplet>().Rec().hook >= 0;
}

// ---- bounds and hits
// -----------------------------------------------------------------------------

void CTupletHandler::GetBounds(CScoreItem& item, RECT& bounds) const
{
    POINT points[kMaxCurvePoints];
    const int count = Tuplet(item).ComputePoints(points);
    bounds = PointBounds(points, count);
    // The number's point is already among the points united, but its digits extend beyond it, so
    // each side moves out by a line spacing. With a spacing of 6, a top of 40 becomes 34, and 32
    // after the final margin.
    if (count >= 5 && Tuplet(item).Rec().first != 0) {
        const int spacing = curve::LineSpacing();
        const POINT number = points[4];
        bounds.top = std::min<int>(number.y, bounds.top - spacing);
        bounds.left = std::min<int>(number.x, bounds.left - spacing);
        bounds.bottom = std::max<int>(number.y, bounds.bottom + spacing);
        bounds.right = std::max<int>(number.x, bounds.right + spacing);
    }
    bounds.left -= 2;
    bounds.top -= 2;
    bounds.right += 2;
    bounds.bottom += 2;
}

bool CTupletHandler::HitTest(CScoreItem& item, int x, int y) const
{
    CTuplet& tuplet = Tuplet(item);
    // A hidden tuplet can still be hit while it is selected.
    if (!tuplet.IsShown() && (tuplet.Rec().curve.item.flags & kItemSelected) == 0)
        return false;
    POINT points[kMaxCurvePoints];
    const int count = tuplet.ComputePoints(points);
    if (count < 5)
        return false;
    const int spacing = curve::LineSpacing();
    // The points are tried before the bracket's body, and the lowest index wins where they
    // overlap. The number also takes hits in a box standing on its point: with a spacing of 6,
    // from x - 3 to x + 3 and from y - 6 to y.
    for (int i = 0; i < 5; ++i) {
        bool hit = IsNearPoint(x, y, points[i].x, points[i].y);
        if (i == CTuplet::kNumberPart)
            hit = hit || (x >= points[4].x - spacing / 2 && x <= points[4].x + spacing / 2 &&
                          y >= points[4].y - spacing && y <= points[4].y);
        if (hit) {
            gHitPart = static_cast<int16_t>(i);
            return true;
        }
    }
    if (x < std::min(points[0].x, points[3].x) || x > std::max(points[0].x, points[3].x))
        return false;
    bool onBracket = false;
    if ((tuplet.Rec().style & kTupletCurved) != 0) {
        POINT flat[kFlatSegments + 2];
        const int flatCount = FlattenBezier(points, flat, kFlatSegments);
        for (int i = 1; i < flatCount && !onBracket; ++i)
            onBracket = curve::NearSegment(flat[i - 1], flat[i], x, y);
    } else {
        // A tuplet without a bracket also comes here, so the line between its corners can be
        // grabbed although nothing is drawn there. The hooks respond only at their ends.
        onBracket = curve::NearSegment(points[1], points[2], x, y);
    }
    if (onBracket)
        gHitPart = kCurveBodyPart;
    return onBracket;
}

// ---- editing
// -------------------------------------------------------------------------------------

void CTupletHandler::DragBy(CScoreItem& item, CDragTask* task) const
{
    int dx = 0;
    int dy = 0;
    // A record shorter than kLength has no complete hook and number fields, so it must not be
    // written through Rec().
    if (!GetMarkHost().GetDragStep(task, dx, dy) || item.Header().length < CTuplet::kLength)
        return;
    TTupletRec& rec = Tuplet(item).Rec();
    const int stepX = LayoutStep(item, dx);
    const int stepY = LayoutStep(item, dy);
    switch (gHitPart) {
    // Both ends move by the same step, and the number follows without a change of its own because
    // its place is derived from the corners.
    case kCurveBodyPart:
        rec.curve.startX = ClampShort(int64_t(rec.curve.startX) + stepX);
        rec.curve.endX = ClampShort(int64_t(rec.curve.endX) + stepX);
        rec.curve.startY = ClampShort(int64_t(rec.curve.startY) + stepY);
        rec.curve.endY = ClampShort(int64_t(rec.curve.endY) + stepY);
        break;
    case 0:
        rec.curve.startX = ClampShort(int64_t(rec.curve.startX) + stepX);
        // Both hooks share this one length, so dragging either end changes the other too. Dragging
        // past zero changes the bracket's side: a hook of 40 with a step of -60 becomes -20.
        rec.hook = ClampShort(int64_t(rec.hook) + stepY);
        break;
    case 1:
        rec.curve.startX = ClampShort(int64_t(rec.curve.startX) + stepX);
        rec.curve.startY = ClampShort(int64_t(rec.curve.startY) + stepY);
        break;
    case 2:
        rec.curve.endX = ClampShort(int64_t(rec.curve.endX) + stepX);
        rec.curve.endY = ClampShort(int64_t(rec.curve.endY) + stepY);
        break;
    case 3:
        rec.curve.endX = ClampShort(int64_t(rec.curve.endX) + stepX);
        rec.hook = ClampShort(int64_t(rec.hook) + stepY);
        break;
    case CTuplet::kNumberPart:
        // numberX is held in page units and numberY in layout units, hence the two conversions;
        // ComputePoints applies the matching ones.
        rec.numberX = ClampShort(int64_t(rec.numberX) + item.FromDeviceUnits(dx));
        rec.numberY = ClampShort(int64_t(rec.numberY) + stepY);
        break;
    default:
        break;
    }
}

// Mode -1 keeps the side and only fits the bracket's lines to the notes again; other modes turn it
// over first. The marks are collected in list order from live notes of the voice between the
// tuplet's two positions, both included; rests do not count.
void CTupletHandler::Flip(CBarItem& item, int mode) const
{
    CTuplet& tuplet = Tuplet(item);
    TTupletRec& rec = tuplet.Rec();
    const bool flipping = mode != -1;
    const bool above = flipping ? rec.hook < 0 : rec.hook > 0; // the side after the flip
    std::vector<int> marks;
    if (CTrkBar* trkBar = gScoreContext.trkBar) {
        const int voice = tuplet.GetVoice();
        const int first = rec.curve.item.position;
        const int last = rec.curve.endPosition;
        for (CBarItem* note = trkBar->GetItems(); note && !note->IsEnd(); note = note->GetNext()) {
            if (note->IsDeleted() || !note->IsNote() || note->GetVoice() != voice)
                continue;
            const int position = note->Rec().position;
            if (position >= first && position <= last)
                marks.push_back(note->As<CRawHead>().GetMarkPosition(above));
        }
    }
    // This check comes before any change, so with fewer than two notes, or without a current
    // track-bar, even a requested flip leaves the record as it was.
    if (marks.size() < 2)
        return;
    if (flipping) {
        rec.hook = ClampShort(-int64_t(rec.hook));
        rec.numberY = ClampShort(-int64_t(rec.numberY));
        rec.curve.startY = ClampShort(-int64_t(rec.curve.startY));
        rec.curve.endY = ClampShort(-int64_t(rec.curve.endY));
    }
    rec.curve.startLine = ClampShort(marks.front());
    rec.curve.endLine = ClampShort(marks.back());
    const int first = rec.curve.item.position;
    const int last = rec.curve.endPosition;
    for (std::size_t i = 1; i + 1 < marks.size(); ++i) {
        const int middle = InterpolateLinear(first, rec.curve.startLine, last, rec.curve.endLine,
                                             (first + last) / 2);
        const int mark = marks[i];
        int shift = 0;
        if (rec.hook <= 0 && mark < middle)
            shift = mark - middle;
        else if (rec.hook > 0 && mark > middle)
            shift = mark - middle;
        rec.curve.startLine = ClampShort(int64_t(rec.curve.startLine) + shift);
        rec.curve.endLine = ClampShort(int64_t(rec.curve.endLine) + shift);
    }
    const int line = rec.curve.startLine;
    // A level bracket at -4, -2, 0, 2 or 4 moves one step away from the notes: 2 becomes 3 with a
    // positive hook and 1 otherwise. A sloping bracket stays where it is.
    if (line == rec.curve.endLine && line >= -4 && line <= 4 && line % 2 == 0) {
        rec.curve.startLine = static_cast<int16_t>(line + (rec.hook > 0 ? 1 : -1));
        rec.curve.endLine = rec.curve.startLine;
    }
}

void CTupletHandler::MarkDeleted(CBarItem& item) const
{
    CTrkBar* trkBar = gScoreContext.trkBar;
    if (!trkBar) {
        item.Rec().flags |= kItemDeleted;
        return;
    }
    trkBar->MakeCurrent();
    CTuplet& tuplet = Tuplet(item);
    const int voice = tuplet.GetVoice();
    const int first = tuplet.Rec().curve.item.position;
    const int last = tuplet.Rec().curve.endPosition;
    // The notes are this tuplet's while it is the last tuplet of the voice seen; a note that ends
    // a tuplet nested in it hands the walk back.
    const CBarItem* lastSeen = nullptr;
    // Keeps the end of an earlier tuplet from handing the walk to this one before it has been
    // reached in the list.
    bool seen = false;
    for (CBarItem* other = trkBar->GetItems(); other && !other->IsEnd(); other = other->GetNext()) {
        if (other->IsDeleted() || other->GetVoice() != voice)
            continue;
        if (other->IsTuplet()) {
            lastSeen = other;
            seen = seen || other == &item;
            continue;
        }
        if (!other->IsNoteOrRest())
            continue;
        const int position = other->Rec().position;
        if (lastSeen == &item) {
            // The walk can also come back from a tuplet that follows this one, so the position
            // range is what protects the notes after its end.
            if (position < first || position > last)
                continue;
            auto& head = other->As<CRawHead>();
            head.Rec().rhythm &= static_cast<uint8_t>(~kRhythmInTuplet);
            // The bit just cleared enters into the beaming, so the note's beam has to be laid out
            // again.
            if (head.IsBeamed())
                if (CBeam* beam = trkBar->FindBeamOf(head))
                    beam->Rec().item.workFlags |= kWorkRelayout;
        } else if (seen && lastSeen && lastSeen->IsTuplet() &&
                   position == lastSeen->As<CTuplet>().Rec().curve.endPosition) {
            // The nested tuplet's last note keeps its own bit, and only the notes after it are
            // cleared. With a tuplet from 0 to 360 and a nested one from 120 to 240, the notes at
            // 0 and 360 lose the bit while those at 120, 180 and 240 keep it.
            lastSeen = &item;
        }
    }
    // Set only after the walk, because the loop skips deleted items and would otherwise never
    // recognise this tuplet. The relinking follows so that it finds the tuplet already deleted.
    item.Rec().flags |= kItemDeleted;
    trkBar->RelinkTuplets(voice);
}

// ---- stored form
// ---------------------------------------------------------------------------------

void CTupletHandler::WriteBody(const CScoreItem& item, CChunkStream& stream) const
{
    const int length = item.Header().length;
    if (length < CTuplet::kLength) {
        CTieTypeHandler::WriteBody(item, stream);
        return;
    }
    const TTupletRec& rec = Tuplet(item).Rec();
    WriteCurveFields(Tuplet(item), stream);
    stream.WriteByte(ToFileBits_1_1_1_1_1_3(rec.style));
    stream.WriteByte(rec.spare);
    stream.WriteScaledShort(rec.hook);
    stream.WriteByte(rec.first);
    stream.WriteByte(rec.second);
    stream.WriteScaledShort(rec.numberX);
    stream.WriteScaledShort(rec.numberY);
    // Bytes beyond the known record are written out unchanged.
    if (length > CTuplet::kLength)
        stream.WriteBytes(item.Bytes() + CTuplet::kLength, length - CTuplet::kLength);
}

void CTupletHandler::ConvertRaw(CScoreItem& item) const
{
    // A stored record that ends before the number fields cannot be converted as a tuplet, so it is
    // only marked deleted and its other fields stay as read.
    if (item.Header().length < CTuplet::kLength) {
        Tuplet(item).Rec().curve.item.flags |= kItemDeleted;
        return;
    }
    TTupletRec& rec = Tuplet(item).Rec();
    ConvertCurveFields(Tuplet(item));
    uint8_t style = rec.style;
    FromFileBits_1_1_1_1_1_3(style);
    rec.style = style;
    // The two single-byte numbers lie between the hook and numberX and need no swapping, hence two
    // calls. Each value is also multiplied by 5, so a stored 24 becomes a hook of 120; a second
    // conversion of the same record would spoil it.
    ByteSwapShortX5(item.Bytes() + offsetof(TTupletRec, hook));
    ByteSwapShortsX5(item.Bytes() + offsetof(TTupletRec, numberX), 2);
}
