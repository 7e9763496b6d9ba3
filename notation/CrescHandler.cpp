/*
 * Draws, hit-tests, edits and stores hairpins through one shared handler that keeps no data of its
 * own: the fields live in each item's TCrescRec, the surroundings in globals such as gScoreContext
 * and gCurrentArtist. Drawing, bounds and hit tests all start from Measure, which turns the record
 * into points. HitTestPart leaves the part it found in gHitPart, and DragBy later reads it to
 * choose which fields move, so a hit test has to come before a drag. WriteBody and ConvertRaw are
 * two halves of one format and must change together.
 */
#include "notation/CrescHandler.h"

#include "foundation/Geometry.h"
#include "foundation/Input.h"
#include "model/Bar.h"
#include "model/BitOrder.h"
#include "model/ChunkStream.h"
#include "model/DragInfo.h"
#include "model/ScoreContext.h"
#include "model/Staff.h"
#include "notation/Artist.h"
#include "notation/Cresc.h"
#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "notation/MarkHost.h"
#include "notation/RawHead.h"
#include "notation/StaffUnits.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <utility>

namespace {

constexpr int kBodyStart = sizeof(TBarItemRec);
constexpr int16_t kBodyPart = -32767;
// Upper limit for the search in Nudge, which could otherwise run forever once clamped openings
// stop changing.
constexpr int kMaxSearch = 1 << 16;

CCresc& Cresc(CScoreItem& item)
{
    return item.As<CCresc>();
}

const CCresc& Cresc(const CScoreItem& item)
{
    return item.As<CCresc>();
}

int LineSpacing()
{
    return gScoreContext.staff ? gScoreContext.staff->GetLineSpacing() : 6;
}

// High byte first; the cast restores the sign, so FF FE gives -2.
int16_t BigShort(const unsigned char* p)
{
    return static_cast<int16_t>((p[0] << 8) | p[1]);
}

// Undoes the division by 5 of the stored form: 12 becomes 60. The product wraps modulo 65536
// instead of clamping, so 7000 becomes -30536.
int16_t TimesFive(int16_t v)
{
    return static_cast<int16_t>(static_cast<uint16_t>(v) * 5u);
}

// The hairpin's drawn points.
struct TWedge
{
    // x0 belongs to the start and x1 to the end, in that order even when the span runs backwards,
    // so x0 may be the larger.
    int x0;
    int x1;
    int middle;
    int top;
    int bottom;
};

// Takes a non-const hairpin because GetSpanX may cut back a span that passes the last bar. Drawing
// or hit-testing can therefore change the record.
TWedge Measure(CCresc& cresc)
{
    TWedge w{};
    cresc.GetSpanX(w.x0, w.x1);
    cresc.GetSpanY(w.middle, w.top, w.bottom);
    return w;
}

// The text form's box: from the start to the text's end or the span's end, 7 points (scaled)
// high on the middle line. The artist's font is left on the text style.
RECT TextBounds(const CCresc& cresc, const TWedge& w)
{
    const char* text = nullptr;
    const int textEnd = cresc.MeasureText(w.x0, text);
    // The larger x wins: with the text ending at 140 and the span at 120, the box reaches 140.
    return RECT{w.x0, w.middle - cresc.ScaleSize(7), std::max(w.x1, textEnd), w.middle};
}

// Left and top edges count as inside, right and bottom edges do not.
bool Inside(const RECT& r, int x, int y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// The open end's top and bottom must not cross: when they have, they change places.
void Uncross(TCrescRec& rec)
{
    // Crossed means upper + lower is below zero. With upper -30 and lower 10 the top lies at y +
    // 30 and the bottom at y + 10; the exchange gives upper -10 and lower 30, so the same two
    // edges swap roles. Negating in int keeps -32768 from overflowing before the clamp.
    if (-int(rec.lower) > rec.upper) {
        const int16_t upper = rec.upper;
        rec.upper = ClampShort(-int(rec.lower));
        rec.lower = ClampShort(-int(upper));
    }
}

// Gives null for a missing note as well as for an item of another kind, so the link methods below
// need just one test.
CRawHead* Head(CBarItem* note)
{
    return note && note->IsRawHead() ? &note->As<CRawHead>() : nullptr;
}

const CRawHead* Head(const CBarItem* note)
{
    return note && note->IsRawHead() ? &note->As<CRawHead>() : nullptr;
}

} // namespace

const CCrescHandler& CrescHandler()
{
    static const CCrescHandler handler;
    return handler;
}

// ---- drawing -----------------------------------------------------------------------------------

void CCrescHandler::Draw(CScoreItem& item) const
{
    item.As<CBarItem>().DrawInContext();
}

void CCrescHandler::DrawInContext(CBarItem& item) const
{
    CCresc& cresc = Cresc(item);
    // A record shorter than kLength lacks some of the fields read below, so it is not drawn.
    if (!gCurrentArtist || item.Header().length < CCresc::kLength)
        return;
    CArtist& artist = *gCurrentArtist;
    const bool selected = (cresc.Rec().item.flags & kItemSelected) != 0;
    // Set once and tested again at the end, so that the normal colour comes back exactly when the
    // selection colour was used. A return added in between would leave the colour switched.
    const bool selectionColour = selected && !gDragFeedback && !gPrinting;
    if (selectionColour)
        item.UseSelectionColour();
    TWedge w = Measure(cresc);
    // Direction and start x are kept here because the single decrescendo below exchanges x0 and
    // x1, while the drag line must still begin at the true start.
    const bool forwards = w.x0 < w.x1;
    const int tetherX = w.x0;

    if (cresc.IsTextForm()) {
        // MeasureText selects the text style in the artist, so the font is saved before it and
        // restored after the dashes.
        artist.PushFont();
        const char* text = nullptr;
        const int textEnd = cresc.MeasureText(w.x0, text);
        artist.DrawText(w.x0, w.middle, text);
        if (textEnd < w.x1) {
            // At least 1, or the loop would never advance when the dash has no width. Dashes start
            // one dash width after the text and repeat every three: with d = 5, text end 140 and
            // span end 180 they stand at 145, 160 and 175.
            const int d = std::max(1, artist.GetTextExtent("-").cx);
            for (int x = textEnd + d; x < w.x1; x += 3 * d)
                artist.DrawText(x, w.middle, "-");
        }
        artist.PopFont();
    } else {
        if (gScoreContext.staff)
            gScoreContext.staff->SetPen(15);
        else
            artist.SetLineWidth(15);
        if (cresc.IsDouble()) {
            // Each wedge gets half of what remains after one line spacing, which becomes the gap
            // between them. From 100 to 206 with spacing 6, h is 50: the first wedge covers
            // 100-150, the second 156-206.
            const int h = (w.x1 - w.x0 - LineSpacing()) / 2;
            // Here the wedge closes first and then opens again; a crescendo does the reverse. A
            // span running backwards takes this form whatever its direction bits say.
            if (cresc.IsDecrescendo() || w.x0 > w.x1) {
                artist.DrawLine(w.x0, w.top, w.x0 + h, w.middle);
                artist.DrawLine(w.x0, w.bottom, w.x0 + h, w.middle);
                artist.DrawLine(w.x1 - h, w.middle, w.x1, w.top);
                artist.DrawLine(w.x1 - h, w.middle, w.x1, w.bottom);
            } else {
                artist.DrawLine(w.x0, w.middle, w.x0 + h, w.top);
                artist.DrawLine(w.x0, w.middle, w.x0 + h, w.bottom);
                artist.DrawLine(w.x1 - h, w.top, w.x1, w.middle);
                artist.DrawLine(w.x1 - h, w.bottom, w.x1, w.middle);
            }
        } else {
            // After the exchange x0 is the closed point, so one pair of lines serves both
            // directions. The handles drawn further down rely on it too.
            if (cresc.IsDecrescendo())
                std::swap(w.x0, w.x1);
            artist.DrawLine(w.x0, w.middle, w.x1, w.top);
            artist.DrawLine(w.x0, w.middle, w.x1, w.bottom);
        }
        artist.SetLineWidth(20);
    }

    POINT dragAnchor{};
    if (gDragFeedback && forwards && GetDragAnchor(item, dragAnchor))
        artist.DrawStyledLine(tetherX, w.middle, dragAnchor.x, dragAnchor.y, 1);
    if (selected && !gPrinting && !cresc.IsTextForm()) {
        artist.DrawHandle(w.x0, w.middle, false);
        artist.DrawHandle(w.x1, w.top, false);
        artist.DrawHandle(w.x1, w.bottom, false);
    }
    if (selectionColour)
        item.UseNormalColour();
}

// ---- geometry and hits -------------------------------------------------------------------------

void CCrescHandler::GetBoundsOn(CScoreItem& item, RECT& bounds, int16_t) const
{
    CCresc& cresc = Cresc(item);
    // Must come before Measure and the OffsetToY calls, which depend on the staff in
    // gScoreContext.
    cresc.SetStaffContext();
    if (item.Header().length < CCresc::kLength) {
        bounds = RECT{0, 0, 0, 0};
        return;
    }
    const TWedge w = Measure(cresc);
    if (cresc.IsTextForm()) {
        if (gCurrentArtist)
            gCurrentArtist->PushFont();
        bounds = TextBounds(cresc, w);
        if (gCurrentArtist)
            gCurrentArtist->PopFont();
        return;
    }
    const TCrescRec& rec = cresc.Rec();
    const CStaff* staff = gScoreContext.staff;
    // A negative opening counts as 0, so the box always takes in the middle line: upper -10 and
    // lower 30 give y to y + 30, not y + 10 to y + 30.
    const int upper = rec.upper < 1 ? 0 : rec.upper;
    const int lower = rec.lower < 1 ? 0 : rec.lower;
    const int top = staff ? staff->OffsetToY(rec.y - upper) : w.middle;
    const int bottom = staff ? staff->OffsetToY(rec.y + lower) : w.middle;
    MakeRect(w.x0, top, w.x1, bottom, bounds);
}

bool CCrescHandler::HitTestPart(CBarItem& item, int x, int y) const
{
    CCresc& cresc = Cresc(item);
    if (item.Header().length < CCresc::kLength)
        return false;
    const TWedge w = Measure(cresc);
    if (cresc.IsTextForm()) {
        RECT bounds;
        item.GetBounds(bounds);
        const bool nearEnd = std::abs(x - bounds.right) <= item.ScaleSize(8);
        // The right edge of the text drags the span's end. DragBy moves endX for part 0 of a
        // decrescendo and for part 2 of a crescendo, hence the choice. gHitPart is written before
        // the box is tested, so it means something only when the result is true.
        gHitPart = nearEnd ? (cresc.IsDecrescendo() ? 0 : 2) : kBodyPart;
        return Inside(bounds, x, y);
    }
    int closedX = w.x0;
    int openX = w.x1;
    if (cresc.IsDecrescendo())
        std::swap(closedX, openX);
    // Points are tested before the body, so a handle wins where the two overlap, and the closed
    // point wins over the open end.
    if (IsNearPoint(x, y, closedX, w.middle)) {
        gHitPart = 0;
        return true;
    }
    if (IsNearPoint(x, y, openX, w.top)) {
        gHitPart = 1;
        return true;
    }
    if (IsNearPoint(x, y, openX, cresc.IsDouble() ? w.middle : w.bottom)) {
        gHitPart = 2;
        return true;
    }
    // The strict comparison rules out x0 equal to x1, which would leave nothing to interpolate
    // over; a backwards span has no body to hit. With the closed point at (100, 50) and the open
    // end at 30 and 70 on x 200, the edges at x 150 are 40 and 60, so y 41 to 59 hits.
    if (w.x0 < x && x < w.x1) {
        const int upper = InterpolateLinear(closedX, w.middle, openX, w.top, x);
        const int lower = InterpolateLinear(closedX, w.middle, openX, w.bottom, x);
        if (std::min(upper, lower) < y && y < std::max(upper, lower)) {
            gHitPart = kBodyPart;
            return true;
        }
    }
    return false;
}

// ---- editing -----------------------------------------------------------------------------------

void CCrescHandler::Edit(CScoreItem&, int32_t, int32_t) const
{
    // Only posts the command; the record is not touched here.
    GetMarkHost().PostDocumentCommand(kCmdEditHairpin);
}

void CCrescHandler::DragBy(CScoreItem& item, TDragInfo* drag) const
{
    int dx = 0;
    int dy = 0;
    if (!GetDragStep(drag, dx, dy) || item.Header().length < CCresc::kLength)
        return;
    CCresc& cresc = Cresc(item);
    TCrescRec& rec = cresc.Rec();
    const int stepX = LayoutStep(item, dx);
    const int stepY = LayoutStep(item, dy);
    const bool decrescendo = cresc.IsDecrescendo();
    // With Ctrl down any part moves the whole hairpin. The openings stay as they are because they
    // are measured from y.
    if (gHitPart == kBodyPart || gCtrlDown) {
        rec.startX = ClampShort(int64_t(rec.startX) + stepX);
        rec.endX = ClampShort(int64_t(rec.endX) + stepX);
        rec.y = ClampShort(int64_t(rec.y) + stepY);
    } else if (gHitPart == 0) {
        // The closed point moves; the open end stays where it is.
        if (decrescendo)
            rec.endX = ClampShort(int64_t(rec.endX) + stepX);
        else
            rec.startX = ClampShort(int64_t(rec.startX) + stepX);
        // The openings take up the step so that both edges stay put: from y 0 and openings 20/20,
        // a step of 5 gives y 5 and 25/15, with the edges still at -20 and 20.
        rec.y = ClampShort(int64_t(rec.y) + stepY);
        rec.upper = ClampShort(int64_t(rec.upper) + stepY);
        rec.lower = ClampShort(int64_t(rec.lower) - stepY);
    } else if (gHitPart == 1 || gHitPart == 2) {
        // Alt moves just the edge that was hit. During drag feedback both openings change alike, a
        // step of 5 turning 20/20 into 15/15. Otherwise y moves and the openings keep their size.
        if (gAltDown) {
            if (gHitPart == 1)
                rec.upper = ClampShort(int64_t(rec.upper) - stepY);
            else
                rec.lower = ClampShort(int64_t(rec.lower) + stepY);
        } else if (gDragFeedback) {
            rec.upper = ClampShort(int64_t(rec.upper) - stepY);
            rec.lower = ClampShort(int64_t(rec.lower) - stepY);
        } else {
            rec.y = ClampShort(int64_t(rec.y) + stepY);
        }
        if (decrescendo)
            rec.startX = ClampShort(int64_t(rec.startX) + stepX);
        else
            rec.endX = ClampShort(int64_t(rec.endX) + stepX);
    }
    // Any branch that changes an opening may have crossed the edges, so the order is put right
    // after every step.
    Uncross(rec);
}

void CCrescHandler::Nudge(CScoreItem& item, int horizontalSteps, int verticalSteps) const
{
    if (item.Header().length < CCresc::kLength)
        return;
    TCrescRec& rec = Cresc(item).Rec();
    const CStaff* staff = gScoreContext.staff;
    if (verticalSteps != 0 && staff) {
        // The drawn edges are noted before y changes, as the loop below compares against them.
        const int oldTop = staff->OffsetToY(int(rec.y) - rec.upper);
        const int oldBottom = staff->OffsetToY(int(rec.y) + rec.lower);
        rec.y = ClampShort(staff->NextDistinctOffset(rec.y, -verticalSteps));
        const int unit = verticalSteps > 0 ? 1 : -1;
        // Moving y to another drawn position may still leave an edge rounding to its old one. The
        // openings shift one unit at a time in the nudge's direction until both edges have moved.
        // What one gains the other loses, so the height stays the same unless a value clamps.
        for (int n = 0; n < kMaxSearch; ++n) {
            if (staff->OffsetToY(int(rec.y) - rec.upper) != oldTop &&
                staff->OffsetToY(int(rec.y) + rec.lower) != oldBottom)
                break;
            rec.upper = ClampShort(int64_t(rec.upper) + unit);
            rec.lower = ClampShort(int64_t(rec.lower) - unit);
        }
    }
    const CBar* bar = gScoreContext.bar;
    if (horizontalSteps != 0 && bar) {
        // Moves the musical positions and leaves the x offsets alone. The end position counts
        // within the end bar, so its step is looked up there, or in the start bar if no end bar is
        // found.
        rec.item.position = ClampShort(bar->NextDistinctPos(rec.item.position, horizontalSteps));
        const CBar* endBar = bar->GetRelativeBar(rec.barSpan);
        if (!endBar)
            endBar = bar;
        rec.endPosition = ClampShort(endBar->NextDistinctPos(rec.endPosition, horizontalSteps));
    }
}

// A span dropped backwards turns around once the drag tasks give the drop its end point; the
// drop itself is the shared one.
CBarItem* CCrescHandler::DropAt(CBarItem& item, TScorePos& dropPlace, TScorePos& endPlace) const
{
    return CBarItemHandler::DropAt(item, dropPlace, endPlace);
}

void CCrescHandler::Flip(CBarItem& item, int) const
{
    TCrescRec& rec = Cresc(item).Rec();
    // Any non-zero direction counts as decrescendo and becomes 0, while 0 becomes 1; the other
    // bits stay, so 0x24 turns into 0x25.
    const uint8_t direction = (rec.shape & kCrescDirection) != 0 ? 0 : 1;
    rec.shape = static_cast<uint8_t>((rec.shape & ~kCrescDirection) | direction);
}

// ---- links to notes ----------------------------------------------------------------------------

bool CCrescHandler::IsEndOn(const CBarItem&, const CBarItem* note, int) const
{
    // The link is a flag on the note head, so the hairpin itself is not consulted; a missing note
    // or another kind of item answers false.
    const CRawHead* head = Head(note);
    return head && head->HasLineEnd();
}

bool CCrescHandler::IsStartOn(const CBarItem&, const CBarItem* note, int) const
{
    const CRawHead* head = Head(note);
    return head && head->HasLineStart();
}

void CCrescHandler::SetEndOn(CBarItem&, CBarItem* note, bool on, int) const
{
    if (CRawHead* head = Head(note))
        head->SetLineEnd(on);
}

void CCrescHandler::SetStartOn(CBarItem&, CBarItem* note, bool on, int) const
{
    if (CRawHead* head = Head(note))
        head->SetLineStart(on);
}

// ---- fields ------------------------------------------------------------------------------------

int16_t CCrescHandler::GetEndPosition(const CBarItem& item) const
{
    // This and the accessors below do not check the record's length; callers must pass a
    // full-length hairpin.
    return Cresc(item).Rec().endPosition;
}

int16_t CCrescHandler::GetXOffset(const CBarItem& item) const
{
    return Cresc(item).Rec().startX;
}

int16_t CCrescHandler::GetYOffset(const CBarItem& item) const
{
    return Cresc(item).Rec().y;
}

int16_t CCrescHandler::GetBarSpan(const CBarItem& item) const
{
    return Cresc(item).Rec().barSpan;
}

void CCrescHandler::SetEndPosition(CBarItem& item, int16_t position) const
{
    Cresc(item).Rec().endPosition = position;
}

void CCrescHandler::SetXOffset(CBarItem& item, int16_t offset) const
{
    Cresc(item).Rec().startX = offset;
}

void CCrescHandler::SetYOffset(CBarItem& item, int16_t offset) const
{
    Cresc(item).Rec().y = offset;
}

void CCrescHandler::SetEndXOffset(CBarItem& item, int16_t offset) const
{
    Cresc(item).Rec().endX = offset;
}

void CCrescHandler::SetSpanEnd(CBarItem& item, int16_t bars, int16_t endPosition) const
{
    TCrescRec& rec = Cresc(item).Rec();
    // Both values are set together because the end position is a fraction of the bar that the span
    // selects. Neither is range-checked here.
    rec.barSpan = bars;
    rec.endPosition = endPosition;
}

// ---- stored forms ------------------------------------------------------------------------------

int16_t CCrescHandler::ComputeLength(const CScoreItem& item) const
{
    // Extra bytes beyond the known fields are dropped, while a short record keeps its own length,
    // in step with what WriteBody writes.
    return std::min(item.Header().length, CCresc::kLength);
}

void CCrescHandler::WriteBody(const CScoreItem& item, CChunkStream& stream) const
{
    if (item.Header().length < CCresc::kLength) {
        // A short record goes out byte for byte after its header, without conversion: length 20
        // writes 6 bytes, length 14 or less writes none.
        if (item.Header().length > kBodyStart)
            stream.WriteBytes(item.Bytes() + kBodyStart, item.Header().length - kBodyStart);
        return;
    }
    const TCrescRec& rec = Cresc(item).Rec();
    // The order must follow the layout of TCrescRec, since ConvertRaw finds each field by its
    // offset. Bar span and end position are not layout units and go unscaled.
    stream.WriteByte(ToFileBits_2_1_1_1_3(rec.shape));
    stream.WriteByte(rec.carried);
    stream.WriteScaledShort(rec.y);
    stream.WriteScaledShort(rec.upper);
    stream.WriteScaledShort(rec.lower);
    stream.WriteShort(rec.barSpan);
    stream.WriteShort(rec.endPosition);
    stream.WriteScaledShort(rec.startX);
    stream.WriteScaledShort(rec.endX);
    stream.WriteBytes(rec.levels, 4);
}

void CCrescHandler::ConvertRaw(CScoreItem& item) const
{
    CCresc& cresc = Cresc(item);
    if (item.Header().length < CCresc::kLength) {
        // Too short to hold all the fields, so it is marked deleted rather than converted.
        cresc.MarkDeleted();
        return;
    }
    TCrescRec& rec = cresc.Rec();
    const unsigned char* bytes = item.Bytes();
    uint8_t shape = rec.shape;
    FromFileBits_2_1_1_1_3(shape);
    rec.shape = shape;
    // Each field is read from the same two bytes it then overwrites, so converting in place loses
    // nothing: bytes 00 0C become 60. Run it once per load, as a second pass would swap and
    // multiply again. The carried byte and the levels are single bytes and need no change.
    rec.y = TimesFive(BigShort(bytes + offsetof(TCrescRec, y)));
    rec.upper = TimesFive(BigShort(bytes + offsetof(TCrescRec, upper)));
    rec.lower = TimesFive(BigShort(bytes + offsetof(TCrescRec, lower)));
    rec.barSpan = BigShort(bytes + offsetof(TCrescRec, barSpan));
    rec.endPosition = BigShort(bytes + offsetof(TCrescRec, endPosition));
    rec.startX = TimesFive(BigShort(bytes + offsetof(TCrescRec, startX)));
    rec.endX = TimesFive(BigShort(bytes + offsetof(TCrescRec, endX)));
}
