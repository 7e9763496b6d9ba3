/*
 * Draws, measures, drags and stores dynamic signs through one stateless handler. Drawing and
 * bounds share Anchor, so the glyph and its hit box start from the same point, which depends on
 * the bar and staff in gScoreContext. Loading and saving are a pair: WriteBody emits the fields in
 * file form, and ConvertRaw turns that form back into memory form inside the item itself.
 */
#include "notation/DynamicHandler.h"

#include "model/Bar.h"
#include "model/BitOrder.h"
#include "model/ChunkStream.h"
#include "model/DragInfo.h"
#include "model/ScoreContext.h"
#include "model/Staff.h"
#include "notation/Artist.h"
#include "notation/DrawingState.h"
#include "notation/Dynamic.h"
#include "notation/MarkHost.h"
#include "notation/StaffUnits.h"

#include <algorithm>
#include <limits>

namespace {

// Fields after the common bar-item record are the sign's own; the body written to a chunk starts
// here.
constexpr int kBodyStart = sizeof(TBarItemRec);

CDynamic& Dynamic(CScoreItem& item)
{
    return item.As<CDynamic>();
}

const CDynamic& Dynamic(const CScoreItem& item)
{
    return item.As<CDynamic>();
}

// The glyph's baseline origin. Bar and staff come from the score context, which must already
// describe this item; when either is null the offset alone is converted, giving a position
// relative to zero.
POINT Anchor(const CDynamic& dynamic)
{
    const TDynamicRec& rec = dynamic.Rec();
    const CBar* bar = gScoreContext.bar;
    const CStaff* staff = gScoreContext.staff;
    const int x = bar ? bar->PosToXOffset(rec.item.position, rec.x) : StaffUnits(dynamic, rec.x);
    const int y = staff ? staff->OffsetToY(rec.y) : StaffUnits(dynamic, rec.y);
    return POINT{x, y};
}

// Without a staff a space counts as six units, so 6 quarters become 6 * 6 / 4 = 9.
int QuarterSpaces(int quarters)
{
    const CStaff* staff = gScoreContext.staff;
    return staff ? staff->SpaceFraction(quarters) : quarters * 6 / 4;
}

int16_t BigShort(const unsigned char* p)
{
    return static_cast<int16_t>((p[0] << 8) | p[1]);
}

// Multiplies unsigned, so a damaged offset wraps instead of overflowing a signed type: 7000 * 5 =
// 35000 is stored as -30536.
int16_t TimesFive(int16_t v)
{
    return static_cast<int16_t>(static_cast<uint16_t>(v) * 5u);
}

} // namespace

const CDynamicHandler& DynamicHandler()
{
    static const CDynamicHandler handler;
    return handler;
}

void CDynamicHandler::Draw(CScoreItem& item) const
{
    item.As<CBarItem>().DrawInContext();
}

void CDynamicHandler::DrawInContext(CBarItem& item) const
{
    CDynamic& dynamic = Dynamic(item);
    const TDynamicSign* sign = CDynamic::GetSignInfo(dynamic.GetSign());
    // Signs 14 and 15 have no glyph, and a record shorter than the full length lacks some of the
    // fields used below.
    if (!gCurrentArtist || !sign || item.Header().length < CDynamic::kLength)
        return;
    CArtist& artist = *gCurrentArtist;
    const POINT at = Anchor(dynamic);
    // Selection colour is for normal screen drawing only; drag feedback and printed output keep
    // the ordinary colour. The flag is kept so that the colour is reset exactly when it was set.
    const bool selectionColour =
        (dynamic.Rec().item.flags & kItemSelected) != 0 && !gDragFeedback && !gPrinting;
    if (selectionColour)
        item.UseSelectionColour();
    POINT dragAnchor{};
    // While dragging, a line ties the sign to its anchor point, if it has one.
    if (gDragFeedback && GetDragAnchor(item, dragAnchor))
        artist.DrawStyledLine(at.x, at.y, dragAnchor.x, dragAnchor.y, 1);
    artist.DrawMappedGlyph(at.x, at.y, sign->glyph);
    if (selectionColour)
        item.UseNormalColour();
}

void CDynamicHandler::GetBoundsOn(CScoreItem& item, RECT& bounds, int16_t) const
{
    CDynamic& dynamic = Dynamic(item);
    // Must precede Anchor and QuarterSpaces, which read the staff from the score context.
    // DrawInContext leaves this step out and relies on its caller.
    dynamic.SetStaffContext();
    const TDynamicSign* sign = CDynamic::GetSignInfo(dynamic.GetSign());
    const POINT at = Anchor(dynamic);
    const int width = sign && gCurrentArtist ? gCurrentArtist->GetMappedGlyphWidth(sign->glyph) : 0;
    const int ascent = sign ? QuarterSpaces(sign->ascent) : 0;
    const int descent = sign ? QuarterSpaces(sign->descent) : 0;
    // Ascent is subtracted because y grows downwards: without a staff, a forte has 9 units above
    // the baseline and 3 below. A sign without a glyph yields an empty box at the anchor.
    bounds = RECT{at.x, at.y - ascent, at.x + width, at.y + descent};
}

void CDynamicHandler::Edit(CScoreItem&, int32_t, int32_t) const
{
    GetMarkHost().PostDocumentCommand(kCmdEditDynamic);
}

void CDynamicHandler::DragBy(CScoreItem& item, TDragInfo* drag) const
{
    int dx = 0;
    int dy = 0;
    if (!GetDragStep(drag, dx, dy))
        return;
    TDynamicRec& rec = Dynamic(item).Rec();
    // The sum is formed in 64 bits and then clamped, so a long drag stops at the 16-bit limit
    // instead of jumping to the opposite side.
    rec.x = ClampShort(int64_t(rec.x) + LayoutStep(item, dx));
    rec.y = ClampShort(int64_t(rec.y) + LayoutStep(item, dy));
}

// The drop point is the glyph's top; the drop moves it down to the baseline by the sign's
// ascent before it drops like any staff item.
CBarItem* CDynamicHandler::DropAt(CBarItem& item, TScorePos& dropPlace, TScorePos& endPlace) const
{
    return item.DropOnStaff(dropPlace, endPlace);
}

int16_t CDynamicHandler::GetValue(const CBarItem& item) const
{
    return Dynamic(item).Rec().value;
}

void CDynamicHandler::SetValue(CBarItem& item, int16_t value) const
{
    // The cast keeps only the low eight bits, so 300 would be stored as 44.
    Dynamic(item).Rec().value = static_cast<uint8_t>(value);
}

int16_t CDynamicHandler::GetXOffset(const CBarItem& item) const
{
    return Dynamic(item).Rec().x;
}

int16_t CDynamicHandler::GetYOffset(const CBarItem& item) const
{
    return Dynamic(item).Rec().y;
}

void CDynamicHandler::SetXOffset(CBarItem& item, int16_t offset) const
{
    Dynamic(item).Rec().x = offset;
}

void CDynamicHandler::SetYOffset(CBarItem& item, int16_t offset) const
{
    Dynamic(item).Rec().y = offset;
}

int16_t CDynamicHandler::ComputeLength(const CScoreItem& item) const
{
    // Bytes beyond the known record are not counted, while a shorter item keeps its own length.
    return std::min(item.Header().length, CDynamic::kLength);
}

void CDynamicHandler::WriteBody(const CScoreItem& item, CChunkStream& stream) const
{
    // An incomplete record cannot be split into fields, so whatever follows the common part is
    // written as raw bytes.
    if (item.Header().length < CDynamic::kLength) {
        if (item.Header().length > kBodyStart)
            stream.WriteBytes(item.Bytes() + kBodyStart, item.Header().length - kBodyStart);
        return;
    }
    const TDynamicRec& rec = Dynamic(item).Rec();
    // The order and sizes here must match TDynamicRec from y onwards, because ConvertRaw finds
    // each field at its record offset.
    stream.WriteScaledShort(rec.y);
    stream.WriteByte(ToFileBits_1_1_1_1_4(rec.sign));
    stream.WriteByte(rec.value);
    stream.WriteScaledShort(rec.x);
}

// Run this once per loaded item: a second pass would reorder the bytes and scale the offsets
// again. The value is a single byte and needs no conversion.
void CDynamicHandler::ConvertRaw(CScoreItem& item) const
{
    CDynamic& dynamic = Dynamic(item);
    // Too short to hold all the fields, so the item is marked deleted before any of them is
    // converted.
    if (item.Header().length < CDynamic::kLength) {
        dynamic.MarkDeleted();
        return;
    }
    TDynamicRec& rec = dynamic.Rec();
    const unsigned char* bytes = item.Bytes();
    uint8_t sign = rec.sign;
    FromFileBits_1_1_1_1_4(sign);
    rec.sign = sign;
    // Both bytes are read before the field is overwritten, which makes converting in place work:
    // file bytes 0 and 10 read as 10 and become 50.
    rec.y = TimesFive(BigShort(bytes + offsetof(TDynamicRec, y)));
    rec.x = TimesFive(BigShort(bytes + offsetof(TDynamicRec, x)));
}
