/*
 * Creates, draws, hit-tests, drags and stores the guitar barre mark. HitTestPart records in
 * gHitPart which end was hit, and DragBy and AdjustHitSegment later read it to decide what a drag
 * changes. Drawing is not read-only: it may first lengthen a barre that is too short within its
 * bar. In the stored form the fret and style bytes sit between the bend fields and the segments,
 * and writing and converting both follow that order.
 */
#include "notation/BarreHandler.h"

#include "foundation/Input.h"
#include "model/BitOrder.h"
#include "model/ChunkStream.h"
#include "model/ScoreContext.h"
#include "model/ScorePos.h"
#include "model/Staff.h"
#include "notation/Artist.h"
#include "notation/Barre.h"
#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "notation/FontChoices.h"
#include "notation/FontMetrics.h"
#include "notation/MarkHost.h"
#include "notation/StaffUnits.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr int kBodyStart = sizeof(TBarItemRec);
constexpr int kPenWidth = 10;
constexpr int kFractionSize = 8; // points, the text font
constexpr int kFretSize = 12;
constexpr int kSpan = 256;

CBarre& Barre(CScoreItem& item)
{
    return item.As<CBarre>();
}

int16_t Moved(int16_t value, int64_t delta)
{
    return ClampShort(int64_t(value) + delta);
}

// A barre within its own bar reaches at least kMinLength positions.
void KeepMinimumLength(TBarreRec& rec)
{
    // From position 100 an end at 150 is moved to 180. When the barre ends in another bar the two
    // positions belong to different bars and cannot be compared, so it is left alone.
    if (rec.bend.curve.endBarOffset == 0 &&
        rec.bend.curve.endPosition < rec.bend.curve.item.position + CBarre::kMinLength)
        rec.bend.curve.endPosition = Moved(rec.bend.curve.item.position, CBarre::kMinLength);
}

} // namespace

const CBarreHandler& BarreHandler()
{
    static const CBarreHandler handler;
    return handler;
}

void CBarreHandler::Edit(CScoreItem&, int32_t, int32_t) const
{
    GetMarkHost().PostDocumentCommand(kCmdEditBarre);
}

void CBarreHandler::InitFromEntry(CBarItem& item, const TScorePos& entry) const
{
    CBarre& barre = Barre(item);
    // Read now because the memset below clears the whole body, the type included.
    const uint8_t type = barre.Rec().bend.type; // the tool's variant
    item.Header().kind = CBarre::kKind;
    item.InitAt(entry.voice, static_cast<int16_t>(entry.time), entry.position);
    // Clearing starts after the common item record, so the kind and the position just set by
    // InitAt survive.
    std::memset(item.Bytes() + kBodyStart, 0, CBarre::kLength - kBodyStart);
    TBarreRec& rec = barre.Rec();
    rec.bend.type = type;
    rec.bend.curve.linkFlags |= kCurveUp;
    // Amount 3 is the fraction 1/2.
    rec.bend.amount = 3;
    // Both ends get the same staff line, so a new barre starts out level.
    const auto line = static_cast<int8_t>(entry.staffStep);
    rec.bend.curve.startLine = line;
    rec.bend.curve.endLine = line;
    rec.bend.curve.endPosition = static_cast<int16_t>(entry.position + kSpan);
    rec.bend.labelY = -45;
    barre.SetFret(1);
    // Hook, dashed line and the letter "B"; the fret-number form also shows its label.
    rec.style = type == kBarreContinue ? 37 : 39;
}

int CBarreHandler::ComputePoints(CTieType& curve, POINT* points) const
{
    curve.GetAnchorPoints(points[0], points[1]);
    return (curve.As<CBarre>().Rec().style & kBarreHook) != 0 ? 2 : 1;
}

void CBarreHandler::DrawShape(CTieType& curve, POINT*, int) const
{
    CArtist* artist = gCurrentArtist;
    if (!artist)
        return;
    CBarre& barre = curve.As<CBarre>();
    TBarreRec& rec = barre.Rec();
    // This must come before the anchor points are computed, so that they reflect the corrected
    // end.
    KeepMinimumLength(rec);
    POINT start{};
    POINT end{};
    curve.GetAnchorPoints(start, end);
    const CStaff* staff = gScoreContext.staff;
    if (staff)
        staff->SetPen(kPenWidth);
    else
        artist->SetLineWidth(kPenWidth);
    int x = start.x;
    if ((rec.style & kBarreLabel) != 0) {
        artist->PushFont();
        if (rec.bend.amount != 0) {
            int numerator = 0;
            int denominator = 0;
            // The large font is selected only to measure how far the fraction must be raised; the
            // small one, set last, stays selected for drawing it. With a large ascent of 15 the
            // numerator's baseline lies (15 + 1) / 2 = 8 above the start.
            CBarre::GetFraction(rec.bend.amount, numerator, denominator);
            TFontMetrics large{};
            artist->SetFont(gTextFont.font, curve.ScaleSize(kFretSize), 0);
            artist->GetFontMetrics(large);
            TFontMetrics small{};
            artist->SetFont(gTextFont.font, curve.ScaleSize(kFractionSize), 0);
            artist->GetFontMetrics(small);
            const int y = start.y - (large.ascent + 1) / 2;
            const std::string top = std::to_string(numerator);
            const std::string bottom = std::to_string(denominator);
            artist->DrawText(x, y, top.c_str());
            // The underscore shares the numerator's baseline and serves as the fraction bar.
            artist->DrawText(x, y, "_");
            artist->DrawText(x, y + small.ascent + curve.ScaleSize(1), bottom.c_str());
            x += artist->GetTextExtent(bottom.c_str()).cx + curve.ScaleSize(1);
        }
        artist->SetFont(gTextFont.font, curve.ScaleSize(kFretSize), 0);
        std::string text;
        // Letter 1 gives "A" + 1 = "B", so fret 5 is labelled "BV".
        if (barre.GetLetter() != 0)
            text += static_cast<char>('A' + barre.GetLetter());
        text += CBarre::RomanNumber(barre.GetFret());
        artist->DrawText(x, start.y, text.c_str());
        x += artist->GetTextExtent(text.c_str()).cx;
        artist->PopFont();
    }
    // A barre of exactly the minimum length shows no line: starting at 100, an end at 180 draws
    // only the label, an end at 181 the line too.
    const bool reaches =
        rec.bend.curve.endBarOffset != 0 ||
        rec.bend.curve.endPosition > rec.bend.curve.item.position + CBarre::kMinLength;
    if (x < end.x && reaches) {
        const bool continues = rec.bend.type == kBarreContinue;
        // x has already moved past the label, so the line begins where the text ends. A continuing
        // barre may slope from start to end, while the fret-number form runs level at the end's
        // height.
        artist->DrawStyledLine(x, continues ? start.y : end.y, end.x, end.y, barre.GetLineStyle());
        if ((rec.style & kBarreHook) != 0) {
            const int half = curve::LineSpacing() / 2;
            // The hook is centred on the line for a continuing barre and hangs below it otherwise.
            if (continues)
                artist->DrawLine(end.x, end.y - half, end.x, end.y + half);
            else
                artist->DrawLine(end.x, end.y, end.x, end.y + half);
        }
    }
    // Puts the line width at 20 for whatever is drawn next, instead of leaving the barre's 10.
    artist->SetLineWidth(20);
}

bool CBarreHandler::HitTestPart(CBarItem& item, int x, int y) const
{
    POINT start{};
    POINT end{};
    item.GetAnchorPoints(start, end);
    const int spacing = curve::LineSpacing();
    // The start is caught by a box one line spacing wide and high, to the right of and above the
    // anchor, where the label stands. It is tested before the end, so it wins when the two
    // overlap.
    if (x >= start.x && x <= start.x + spacing && y >= start.y - spacing && y <= start.y) {
        gHitPart = 0;
        return true;
    }
    if (IsNearPoint(x, y, end.x, end.y)) {
        gHitPart = 1;
        return true;
    }
    return false;
}

void CBarreHandler::DragBy(CScoreItem& item, CDragTask* task) const
{
    int dx = 0;
    int dy = 0;
    if (!GetMarkHost().GetDragStep(task, dx, dy) || item.Header().length < CBarre::kLength)
        return;
    int positions = 0;
    GetMarkHost().GetDragPositionStep(task, positions);
    CBarre& barre = Barre(item);
    TBarreRec& rec = barre.Rec();
    const int stepY = LayoutStep(item, dy);
    // Ctrl moves the whole barre whichever part was hit, and it takes precedence over Alt.
    const bool whole = gCtrlDown || gHitPart == kCurveBodyPart;
    if (!whole && gAltDown) {
        barre.AdjustHitSegment(task);
        return;
    }
    // Dragging the start changes only its own position, but both heights move together, which
    // keeps the slope. The minimum length is not applied here; DrawShape does that.
    if (whole || gHitPart == 0) {
        rec.bend.curve.item.position = Moved(rec.bend.curve.item.position, positions);
        if (whole)
            rec.bend.curve.endPosition = Moved(rec.bend.curve.endPosition, positions);
        rec.bend.curve.startY = Moved(rec.bend.curve.startY, stepY);
        rec.bend.curve.endY = Moved(rec.bend.curve.endY, stepY);
    } else if (gHitPart == 1) {
        rec.bend.curve.endPosition = Moved(rec.bend.curve.endPosition, positions);
        KeepMinimumLength(rec);
        // The end's height follows only in the fret-number form, and only when the drag is not
        // mostly horizontal.
        if (rec.bend.type == kBarreAtFret && !GetMarkHost().IsMostlyHorizontal(task))
            rec.bend.curve.endY = Moved(rec.bend.curve.endY, stepY);
    }
}

void CBarreHandler::AdjustHitSegment(CBend& bend, CDragTask* task) const
{
    CBarre& barre = bend.As<CBarre>();
    TBarreRec& rec = barre.Rec();
    if (gHitPart == 1) {
        // Each call flips the hook, so a second one restores it.
        rec.style ^= kBarreHook;
        return;
    }
    if (rec.bend.type == kBarreContinue) {
        // Steps through solid, dashed and dotted and back to solid.
        barre.SetLineStyle((barre.GetLineStyle() + 1) % 3);
        return;
    }
    int dx = 0;
    int dy = 0;
    GetMarkHost().GetDragStep(task, dx, dy);
    if (GetMarkHost().IsMostlyHorizontal(task)) {
        // The integer division makes steps of -1, 0 and 1 count as no movement.
        if (dx / 2 == 0)
            return;
        // Held to 1..31, so stepping past either end stays there instead of wrapping in the
        // five-bit field.
        barre.SetFret(std::clamp(barre.GetFret() + (dx > 0 ? 1 : -1), 1, 31));
        return;
    }
    if (dy / 2 == 0)
        return;
    // The amount runs through 0..5 in a circle: up from 5 gives 0, down from 0 gives 5. At 0
    // DrawShape leaves the fraction out.
    int amount = rec.bend.amount + (dy < 0 ? 1 : -1); // dragged up: one more
    if (amount > 5)
        amount = 0;
    else if (amount < 0)
        amount = 5;
    rec.bend.amount = static_cast<int8_t>(amount);
}

void CBarreHandler::WriteBody(const CScoreItem& item, CChunkStream& stream) const
{
    // A record without the fret and style bytes is written in the base class's form, so those
    // bytes are not read beyond its end.
    if (item.Header().length < CBarre::kLength) {
        CTieTypeHandler::WriteBody(item, stream);
        return;
    }
    const CBarre& barre = item.As<CBarre>();
    WriteBendFields(barre, stream);
    stream.WriteByte(ToFileBits_3_5(barre.Rec().fret));
    stream.WriteByte(ToFileBits_1_1_3_3(barre.Rec().style));
    WriteSegments(barre, stream);
}

void CBarreHandler::ConvertRaw(CScoreItem& item) const
{
    CBarre& barre = Barre(item);
    if (item.Header().length < CBarre::kLength) {
        // A record too short to hold a barre's own bytes is marked deleted and not converted any
        // further.
        barre.Rec().bend.curve.item.flags |= kItemDeleted;
        return;
    }
    ConvertBendFields(barre);
    // Both bytes are brought from file bit order to the in-memory order that GetFret, GetLineStyle
    // and GetLetter expect; WriteBody does the reverse.
    uint8_t fret = barre.Rec().fret;
    uint8_t style = barre.Rec().style;
    FromFileBits_3_5(fret);
    FromFileBits_1_1_3_3(style);
    barre.Rec().fret = fret;
    barre.Rec().style = style;
    ConvertSegments(barre);
}
