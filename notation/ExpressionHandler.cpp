/*
 * Draws, hit-tests, drags, plays and stores an expression item, all of whose state lies in the
 * item's own record. Drawing, bounds, hit tests and anchor points take their places from Measure,
 * so what is seen and what can be clicked agree. Measure reads the bar and staff from
 * gScoreContext, which has to be set for the item beforehand. A hit test leaves the part it found
 * in gHitPart, and DragBy reads it there to choose which offsets move. WriteBody and ConvertRaw
 * are the two directions of one stored layout and have to change together.
 */
#include "notation/ExpressionHandler.h"

#include "foundation/Input.h"
#include "model/Bar.h"
#include "model/BitOrder.h"
#include "model/ChunkStream.h"
#include "model/DragInfo.h"
#include "model/Midi.h"
#include "model/ScoreContext.h"
#include "model/Staff.h"
#include "notation/Artist.h"
#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "notation/Expression.h"
#include "notation/FontArray.h"
#include "notation/MarkHost.h"
#include "notation/StaffUnits.h"

#include <algorithm>
#include <limits>
#include <string>

namespace {

// The first byte after the common item record, 14 by the assertion on the offset of x.
constexpr int kBodyStart = sizeof(TBarItemRec);
constexpr int16_t kBodyPart = -32767;

CExpression& Expr(CScoreItem& item)
{
    return item.As<CExpression>();
}

const CExpression& Expr(const CScoreItem& item)
{
    return item.As<CExpression>();
}

int OffsetToY(const CScoreItem& item, int offset)
{
    const CStaff* staff = gScoreContext.staff;
    return staff ? staff->OffsetToY(offset) : StaffUnits(item, offset);
}

// The fallback of 6 keeps the end cap and the shortest drawn line from shrinking to nothing when
// there is no staff.
int LineSpacing()
{
    return gScoreContext.staff ? gScoreContext.staff->GetLineSpacing() : 6;
}

// Replaces the artist's current font, so callers push the font before and pop it after;
// gCurrentArtist must not be null.
void SelectSpec(const CScoreItem& item, const TFontSpec& spec)
{
    gCurrentArtist->SetFont(spec.font, item.ScaleSize(spec.size), spec.style);
}

// Built from single bytes, so the host's byte order and the alignment of p do not matter: FF 38
// gives -200.
int16_t BigShort(const unsigned char* p)
{
    return static_cast<int16_t>((p[0] << 8) | p[1]);
}

// Each high byte is widened to uint32_t before its shift; as a plain int, a first byte of 0x80 or
// more would be shifted into the sign bit.
int32_t BigLong(const unsigned char* p)
{
    return static_cast<int32_t>((uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) |
                                (uint32_t(p[2]) << 8) | p[3]);
}

// Undoes the division by 5 of the stored offsets: -72 becomes -360. The product is unsigned, so a
// damaged value wraps instead of overflowing a signed type: 7000 gives -30536.
int16_t TimesFive(int16_t v)
{
    return static_cast<int16_t>(static_cast<uint16_t>(v) * 5u);
}

// Where the expression lies: the text's start (its baseline), the line's end (never left of the
// text's right edge), the text's right edge, and the text font's ascent and descent.
struct TExprGeometry
{
    POINT start;
    POINT end;
    int textRight;
    int ascent;
    int descent;
};

// Measures with the text font selected; the artist's font is pushed and restored.
TExprGeometry Measure(CExpression& expr)
{
    const TExpressionRec& rec = expr.Rec();
    TExprGeometry g{};
    const CBar* bar = gScoreContext.bar;
    // Without a bar there is no position to start from, and the offset alone, in staff units,
    // serves as x.
    g.start.x = bar ? bar->PosToXOffset(rec.item.position, rec.x) : StaffUnits(expr, rec.x);
    g.start.y = OffsetToY(expr, rec.y);
    g.end.x =
        bar ? bar->SpanPosToX(rec.barSpan, rec.endPosition, rec.endX) : StaffUnits(expr, rec.endX);
    // The line's height is relative to the text's y, so moving the text up or down takes the line
    // with it. The sum is made as int and cannot wrap at 16 bits.
    g.end.y = OffsetToY(expr, int(rec.y) + rec.endY);
    // With no artist the text counts as having no width, and ascent and descent stay zero.
    g.textRight = g.start.x;
    if (gCurrentArtist) {
        CArtist& artist = *gCurrentArtist;
        artist.PushFont();
        SelectSpec(expr, rec.font);
        // The drawn text is measured, so an expression without own text is as wide as the name of
        // its playback kind.
        const std::string text = expr.GetDisplayText();
        g.textRight = g.start.x + artist.GetTextExtent(text.c_str()).cx;
        TFontMetrics metrics;
        artist.GetFontMetrics(metrics);
        g.ascent = metrics.ascent;
        g.descent = metrics.descent;
        artist.PopFont();
    }
    // An end stored left of the text is pulled to its right edge: text ending at 140 with an end
    // at 120 gives 140. Code that needs the unclamped end has to work it out again, as DragBy
    // does.
    g.end.x = std::max<int>(g.end.x, g.textRight);
    return g;
}

// The width reaches to the line's end, but the height comes from the text's font alone; endY does
// not stretch the box.
RECT Bounds(const TExprGeometry& g)
{
    return RECT{g.start.x, g.start.y - g.ascent, std::max<int>(g.end.x, g.textRight),
                g.start.y + g.descent};
}

} // namespace

const CExpressionHandler& ExpressionHandler()
{
    // Built on the first call and shared by every expression, which works because the handler
    // keeps no state of its own.
    static const CExpressionHandler handler;
    return handler;
}

// ---- drawing and geometry ----------------------------------------------------------------------

void CExpressionHandler::Draw(CScoreItem& item) const
{
    item.As<CBarItem>().DrawInContext();
}

void CExpressionHandler::DrawInContext(CBarItem& item) const
{
    CExpression& expr = Expr(item);
    // Repair comes before anything reads the text; a record that fails it is marked deleted and
    // not drawn.
    if (!gCurrentArtist || !expr.Repair())
        return;
    if (gPrinting && !expr.PrintsText())
        return;
    CArtist& artist = *gCurrentArtist;
    const TExpressionRec& rec = expr.Rec();
    // Kept in a variable because the same condition must decide at the end whether the normal
    // colour is put back.
    const bool selectionColour =
        (rec.item.flags & kItemSelected) != 0 && !gDragFeedback && !gPrinting;
    if (selectionColour)
        item.UseSelectionColour();
    const TExprGeometry g = Measure(expr);

    artist.PushFont();
    SelectSpec(expr, rec.font);
    artist.DrawText(g.start.x, g.start.y, expr.GetDisplayText().c_str());
    artist.PopFont();

    // Within one bar the line must be longer than one line spacing: with a spacing of 6 and text
    // ending at 100, an end at 106 draws nothing and 107 draws the line. A line into a later bar
    // is drawn at any length.
    if (expr.IsLineShown() && (g.end.x > g.textRight + LineSpacing() || rec.barSpan > 0)) {
        if (gScoreContext.staff)
            gScoreContext.staff->SetPen(10);
        else
            artist.SetLineWidth(10);
        // Both ends use the end's y, so the line is level even when endY sets it above or below
        // the text's baseline.
        artist.DrawStyledLine(g.textRight, g.end.y, g.end.x, g.end.y, expr.GetLineType());
        // The cap's arm is three quarters of a line spacing in whole numbers: a spacing of 6 gives
        // 4.
        const int c = LineSpacing() * 3 / 4;
        // Y grows downwards, so cap 1 (up) subtracts the arm. The field has three bits, and its
        // values 4 to 7 draw no cap, like 0.
        switch (expr.GetEndCap()) {
        case 1:
            artist.DrawLine(g.end.x, g.end.y, g.end.x, g.end.y - c);
            break;
        case 2:
            artist.DrawLine(g.end.x, g.end.y, g.end.x, g.end.y + c);
            break;
        case 3:
            artist.DrawLine(g.end.x, g.end.y - c, g.end.x, g.end.y + c);
            break;
        default:
            break;
        }
        // The width goes back to a fixed 20, not to a saved value, so this is what later drawing
        // starts with.
        artist.SetLineWidth(20);
    }

    POINT dragAnchor{};
    // During drag feedback a dashed line (type 1) ties the text's start to its anchor.
    if (gDragFeedback && GetDragAnchor(item, dragAnchor))
        artist.DrawStyledLine(g.start.x, g.start.y, dragAnchor.x, dragAnchor.y, 1);
    if (selectionColour)
        item.UseNormalColour();
}

void CExpressionHandler::GetBoundsOn(CScoreItem& item, RECT& bounds, int16_t) const
{
    CExpression& expr = Expr(item);
    // Measure reads gScoreContext, so the context must be set for this item's staff first.
    expr.SetStaffContext();
    if (!expr.Repair()) {
        bounds = RECT{0, 0, 0, 0};
        return;
    }
    bounds = Bounds(Measure(expr));
}

// The end given here is the clamped one, never left of the text's right edge.
void CExpressionHandler::GetAnchorPoints(CBarItem& item, POINT& start, POINT& end) const
{
    CExpression& expr = Expr(item);
    const TExprGeometry g = Measure(expr);
    start = g.start;
    end = g.end;
}

bool CExpressionHandler::HitTestPart(CBarItem& item, int x, int y) const
{
    CExpression& expr = Expr(item);
    const bool selected = (expr.Rec().item.flags & kItemSelected) != 0;
    const CStaff* staff = gScoreContext.staff;
    // Without a visible staff only a selected expression can be hit.
    if (!expr.Repair() || (!(staff && staff->IsVisible()) && !selected))
        return false;
    const TExprGeometry g = Measure(expr);
    // The end point is tried before the text's box, since a clamped end lies on the edge of the
    // box and would otherwise be taken for the text.
    if (IsNearPoint(x, y, g.end.x, g.end.y)) {
        gHitPart = 1;
        return true;
    }
    // The condition covers both tests: a line beyond the text or into a later bar gives part 0,
    // else the body. The part is set even when the box test below fails, so it counts only after a
    // true result.
    gHitPart = g.end.x > g.textRight || expr.Rec().barSpan > 0 ? 0 : kBodyPart;
    const RECT r = Bounds(g);
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// ---- editing -----------------------------------------------------------------------------------

void CExpressionHandler::Edit(CScoreItem&, int32_t, int32_t) const
{
    GetMarkHost().PostDocumentCommand(kCmdEditExpression);
}

void CExpressionHandler::DragBy(CScoreItem& item, TDragInfo* drag) const
{
    int dx = 0;
    int dy = 0;
    CExpression& expr = Expr(item);
    // A record shorter than the fixed fields has no offsets to move.
    if (!GetDragStep(drag, dx, dy) || item.Header().length < CExpression::kFixedLength)
        return;
    TExpressionRec& rec = expr.Rec();
    const int stepX = LayoutStep(item, dx);
    const int stepY = LayoutStep(item, dy);
    int part = gHitPart;
    // Ctrl turns any part into the whole item. Alt does so only for the text, because on the
    // line's end it steps the line's looks.
    if ((part == 0 && gAltDown) || gCtrlDown)
        part = kBodyPart;
    if (part == kBodyPart) {
        // The sums are made in 64 bits, so they cannot overflow before ClampShort narrows them.
        // EndX moves along to keep the line's length; endY stays, being relative to y.
        rec.x = ClampShort(int64_t(rec.x) + stepX);
        rec.endX = ClampShort(int64_t(rec.endX) + stepX);
        rec.y = ClampShort(int64_t(rec.y) + stepY);
    } else if (part == 0) {
        // Only the text moves sideways here, so the line grows or shrinks; its height still
        // follows y.
        rec.x = ClampShort(int64_t(rec.x) + stepX);
        rec.y = ClampShort(int64_t(rec.y) + stepY);
    } else if (part == 1) {
        const bool horizontal = IsDragHorizontal(drag);
        // With Alt nothing moves: a horizontal drag steps the line type 0, 1, 2, 0 and any other
        // the cap 0, 1, 2, 3, 0, one step for each call.
        if (gAltDown) {
            if (horizontal)
                expr.SetLineType((expr.GetLineType() + 1) % 3);
            else
                expr.SetEndCap((expr.GetEndCap() + 1) % 4);
            return;
        }
        rec.endX = ClampShort(int64_t(rec.endX) + stepX);
        if (!horizontal)
            rec.endY = ClampShort(int64_t(rec.endY) + stepY);
        // The line shows exactly when its end lies at or beyond the text's right edge.
        const TExprGeometry g = Measure(expr);
        const CBar* bar = gScoreContext.bar;
        // Computed anew because g.end.x is already clamped and would pass the test below every
        // time: with text ending at 100 and the end at 90, g.end.x is 100 but this is 90, and the
        // line is hidden.
        const int endX = bar ? bar->SpanPosToX(rec.barSpan, rec.endPosition, rec.endX)
                             : StaffUnits(expr, rec.endX);
        if (endX >= g.textRight)
            rec.playback |= kExprLineShown;
        else
            rec.playback &= static_cast<uint8_t>(~kExprLineShown);
    }
}

CBarItem* CExpressionHandler::DropAt(CBarItem& item, TScorePos& dropPlace,
                                     TScorePos& endPlace) const
{
    return item.DropOnStaff(dropPlace, endPlace);
}

// ---- playback and values -----------------------------------------------------------------------

int16_t CExpressionHandler::GetTime(const CScoreItem& item) const
{
    const TExpressionRec& rec = Expr(item).Rec();
    // A negative offset makes the expression act before its written time.
    return static_cast<int16_t>(rec.item.time + rec.timeOffset);
}

bool CExpressionHandler::Perform(CScoreItem& item, int16_t port, int16_t channel) const
{
    const CExpression& expr = Expr(item);
    IMidi& midi = GetMidi();
    switch (expr.GetPlaybackKind()) {
    case kExprPlayTempo:
        return midi.SetTempo(expr.GetTempo());
    case kExprPlayPatch:
        return midi.SendPatch(static_cast<uint16_t>(port), static_cast<uint8_t>(channel),
                              expr.GetPlaybackValue(), 0);
    case kExprPlayController:
        // 176 is the MIDI control change status, with the channel in its low four bits: channel 3
        // sends 179.
        return midi.SendShortMessage(static_cast<uint16_t>(port),
                                     static_cast<uint8_t>(176 + (channel & 0x0F)),
                                     expr.GetControllerNumber(), expr.GetControllerValue());
    default:
        // An expression that plays nothing counts as performed.
        return true;
    }
}

int16_t CExpressionHandler::GetValue(const CBarItem& item) const
{
    const CExpression& expr = Expr(item);
    switch (expr.GetPlaybackKind()) {
    case kExprPlayTempo:
        return expr.GetTempo();
    case kExprPlayController:
        return expr.GetControllerValue();
    default:
        // Patches and silent expressions have no value to give; a controller value has seven bits,
        // so it is never mistaken for -1.
        return -1;
    }
}

int16_t CExpressionHandler::GetEndPosition(const CBarItem& item) const
{
    return Expr(item).Rec().endPosition;
}

int16_t CExpressionHandler::GetXOffset(const CBarItem& item) const
{
    return Expr(item).Rec().x;
}

int16_t CExpressionHandler::GetYOffset(const CBarItem& item) const
{
    return Expr(item).Rec().y;
}

int16_t CExpressionHandler::GetBarSpan(const CBarItem& item) const
{
    return Expr(item).Rec().barSpan;
}

void CExpressionHandler::SetEndPosition(CBarItem& item, int16_t position) const
{
    Expr(item).Rec().endPosition = position;
}

void CExpressionHandler::SetXOffset(CBarItem& item, int16_t offset) const
{
    Expr(item).Rec().x = offset;
}

void CExpressionHandler::SetYOffset(CBarItem& item, int16_t offset) const
{
    Expr(item).Rec().y = offset;
}

// Unlike a drag of the line's end, this leaves the kExprLineShown bit as it was.
void CExpressionHandler::SetEndXOffset(CBarItem& item, int16_t offset) const
{
    Expr(item).Rec().endX = offset;
}

void CExpressionHandler::SetSpanEnd(CBarItem& item, int16_t bars, int16_t endPosition) const
{
    // Span and position are set together because the position counts within the bar that the span
    // picks.
    TExpressionRec& rec = Expr(item).Rec();
    rec.barSpan = bars;
    rec.endPosition = endPosition;
}

void CExpressionHandler::UpdateFonts(CScoreItem& item, const CFontArray* fontTable) const
{
    if (!fontTable || item.Header().length < CExpression::kFixedLength)
        return;
    // The table collects the faces in use while saving, so it is changed through this call.
    auto* table = const_cast<CFontArray*>(fontTable);
    TExpressionRec& rec = Expr(item).Rec();
    // MapToSystemFont changes an int16_t through a reference, which should not be bound into the
    // packed record; a copy is mapped and stored back.
    TFontSpec spec = rec.font;
    table->MapToSystemFont(spec.font);
    rec.font = spec;
}

// ---- stored forms ------------------------------------------------------------------------------

int16_t CExpressionHandler::ComputeLength(const CScoreItem& item) const
{
    return Expr(item).GetNeededLength();
}

void CExpressionHandler::WriteBody(const CScoreItem& item, CChunkStream& stream) const
{
    const int length = item.Header().length;
    // A record too short for the fixed fields goes out byte for byte after its common part,
    // without scaling or bit reordering.
    if (length < CExpression::kFixedLength) {
        if (length > kBodyStart)
            stream.WriteBytes(item.Bytes() + kBodyStart, length - kBodyStart);
        return;
    }
    const TExpressionRec& rec = Expr(item).Rec();
    // Order and widths must follow the record exactly, since ConvertRaw finds each field at its
    // struct offset. Scaled offsets are stored divided by 5: -360 goes out as -72.
    stream.WriteScaledShort(rec.x);
    stream.WriteScaledShort(rec.y);
    stream.WriteShort(rec.barSpan);
    stream.WriteShort(rec.endPosition);
    stream.WriteScaledShort(rec.endX);
    stream.WriteScaledShort(rec.endY);
    stream.WriteByte(ToFileBits_1_1_1_1_4(rec.playback));
    stream.WriteByte(ToFileBits_1_1_3_3(rec.line));
    stream.WriteShort(rec.timeOffset);
    stream.WriteLong(rec.playbackValue);
    stream.WriteFontSpec(&rec.font);
    // The text's stored part as it lies in the record, so the raw reader takes back exactly the
    // record's length.
    if (length > CExpression::kFixedLength)
        stream.WriteBytes(item.Bytes() + CExpression::kFixedLength,
                          length - CExpression::kFixedLength);
}

void CExpressionHandler::ConvertRaw(CScoreItem& item) const
{
    CExpression& expr = Expr(item);
    // The fields would lie beyond the record's end, so it is marked deleted before any is touched.
    if (item.Header().length < CExpression::kFixedLength) {
        expr.MarkDeleted();
        return;
    }
    TExpressionRec& rec = expr.Rec();
    const unsigned char* bytes = item.Bytes();
    uint8_t playback = rec.playback;
    uint8_t line = rec.line;
    FromFileBits_1_1_1_1_4(playback);
    FromFileBits_1_1_3_3(line);
    rec.playback = playback;
    rec.line = line;
    // Each field is read from the same bytes it is then written to, so no step spoils one still to
    // be read. This must run once per record: a second pass would swap the bytes and multiply the
    // offsets again.
    rec.x = TimesFive(BigShort(bytes + offsetof(TExpressionRec, x)));
    rec.y = TimesFive(BigShort(bytes + offsetof(TExpressionRec, y)));
    rec.barSpan = BigShort(bytes + offsetof(TExpressionRec, barSpan));
    rec.endPosition = BigShort(bytes + offsetof(TExpressionRec, endPosition));
    rec.endX = TimesFive(BigShort(bytes + offsetof(TExpressionRec, endX)));
    rec.endY = TimesFive(BigShort(bytes + offsetof(TExpressionRec, endY)));
    rec.timeOffset = BigShort(bytes + offsetof(TExpressionRec, timeOffset));
    rec.playbackValue = BigLong(bytes + offsetof(TExpressionRec, playbackValue));
    const unsigned char* font = bytes + offsetof(TExpressionRec, font);
    // The whole value is built before it is stored over its own source bytes; the last byte
    // becomes 0 whatever the file held.
    rec.font = TFontSpec{BigShort(font), BigShort(font + 2), font[4], 0};
    // Comes last because the text check depends on the own-text bit, which is in place only after
    // the flag bytes are converted.
    expr.Repair();
}
