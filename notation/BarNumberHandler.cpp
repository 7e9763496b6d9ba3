/*
 * Draws, measures, drags and stores the bar-numbering item for whichever bar is current in
 * gScoreContext. Drawing and bounds follow the same path: choose a visible staff, save the font,
 * let Place find the position, then restore the font. Dragging changes the offsets of the current
 * bar, not those of the rule, and the end of a drag relinks the numbering. ReadBody and WriteBody
 * must keep the same field order and sizes, since the stored body carries no field tags.
 */
#include "notation/BarNumberHandler.h"

#include "model/Bar.h"
#include "model/ChunkStream.h"
#include "model/DragInfo.h"
#include "model/ItemArray.h"
#include "model/Line.h"
#include "model/Score.h"
#include "model/ScoreContext.h"
#include "model/Staff.h"
#include "notation/Artist.h"
#include "notation/BarNumber.h"
#include "notation/DrawingState.h"
#include "notation/FontArray.h"
#include "notation/FontMetrics.h"
#include "notation/MarkHost.h"
#include "notation/StaffUnits.h"

#include <algorithm>
#include <cstring>

namespace {

CBarNumber& Number(CScoreItem& item)
{
    return item.As<CBarNumber>();
}

bool IsWhole(const CScoreItem& item)
{
    // Rec() overlays the full record on the item's bytes, so on a shorter item the later fields
    // would lie beyond its end. Methods that use those fields test this first.
    return item.Header().length >= CBarNumber::kLength;
}

} // namespace

const CBarNumberHandler& BarNumberHandler()
{
    static const CBarNumberHandler handler;
    return handler;
}

// The staff named by the item (held to the last track); when it is hidden, the next visible staff
// below it, or else the nearest visible one above.
void CBarNumberHandler::SetStaffContext(CBarItem& item) const
{
    const CLine* line = gScoreContext.line;
    if (!line || !IsWhole(item) || line->GetStaffCount() <= 0)
        return;
    const int count = line->GetStaffCount();
    // A staff number of 5 in a line of 3 staves becomes index 2.
    int index = std::min<int>(Number(item).Rec().staff, count - 1);
    auto visible = [&](int i) {
        const CStaff* staff = line->GetStaff(int16_t(i));
        return staff && staff->IsVisible();
    };
    if (!visible(index)) {
        int found = -1;
        for (int i = index + 1; i < count && found < 0; ++i)
            if (visible(i))
                found = i;
        for (int i = index - 1; i >= 0 && found < 0; --i)
            if (visible(i))
                found = i;
        // When no staff is visible at all, the named one is kept although it is hidden.
        if (found >= 0)
            index = found;
    }
    CStaff* staff = line->GetStaff(int16_t(index));
    if (!staff)
        return;
    // The chosen staff stays in the context after the call; Place and GetBounds then read it from
    // there.
    gScoreContext.staff = staff;
    if (CArtist* artist = gCurrentArtist)
        artist->SetMusicFont(staff->GetStaffHeight());
}

void CBarNumberHandler::Draw(CScoreItem& item) const
{
    item.As<CBarItem>().DrawInContext();
}

void CBarNumberHandler::DrawDragged(CScoreItem& item) const
{
    Draw(item);
}

void CBarNumberHandler::DrawInContext(CBarItem& item) const
{
    CArtist* artist = gCurrentArtist;
    if (!artist || !IsWhole(item))
        return;
    CBarNumber& number = Number(item);
    // The staff must be chosen before Place, which takes the vertical position and the clef
    // clearance from the context's staff.
    number.SetStaffContext();
    // Place selects the number's font and leaves it selected for the text and metrics below; the
    // matching PopFont comes after the frame.
    artist->PushFont();
    int x = 0;
    int y = 0;
    int width = 0;
    number.Place(x, y, width);
    const CBar* bar = gScoreContext.bar;
    const TBarNumberRec& rec = number.Rec();
    const std::string text =
        number.GetText(bar ? number.GetCount(*bar) : 0, bar ? bar->Rec().countedNumber : 0);
    artist->DrawText(x, y, text.c_str());
    if (number.IsFramed()) {
        TFontMetrics metrics{};
        artist->GetFontMetrics(metrics);
        // The frame normally ends just below the baseline. With a prefix it goes down by nearly
        // the whole descent as well, which leaves room for characters that hang below the line.
        int bottom = y + number.ScaleSize(1);
        if (rec.prefix[0] != 0)
            bottom += metrics.descent - 1;
        TBarNumberRec& live = number.Rec();
        number.DrawFrameRect(x - number.ScaleSize(1), y - metrics.ascent + number.ScaleSize(2),
                             x + width + number.ScaleSize(1), bottom, live.frameStart);
    }
    artist->PopFont();
}

void CBarNumberHandler::GetBounds(CScoreItem& item, RECT& bounds) const
{
    // Cleared first, so a record that is too short reports an empty rectangle.
    bounds = RECT{0, 0, 0, 0};
    if (!IsWhole(item))
        return;
    CBarNumber& number = Number(item);
    number.SetStaffContext();
    int x = 0;
    int y = 0;
    int width = 0;
    if (gCurrentArtist)
        gCurrentArtist->PushFont();
    number.Place(x, y, width);
    if (gCurrentArtist)
        gCurrentArtist->PopFont();
    // The height is taken from the scaled font size, not from font metrics, and the bottom is the
    // baseline. Parts of characters below it are not included.
    bounds = RECT{x, y - number.ScaleSize(number.Rec().font.size), x + width, y};
    if (number.IsFramed()) {
        // A framed number grows only sideways, by a third of the line spacing, or by 2 when there
        // is no staff.
        const int grow = gScoreContext.staff ? gScoreContext.staff->GetLineSpacing() / 3 : 2;
        bounds.left -= grow;
        bounds.right += grow;
    }
}

void CBarNumberHandler::Edit(CScoreItem&, int32_t, int32_t) const
{
    GetMarkHost().PostDocumentCommand(kCmdBarNumbers);
}

void CBarNumberHandler::SetPenWidth(CScoreItem& item, int16_t width) const
{
    if (IsWhole(item))
        Number(item).Rec().framePen = width;
}

// The current bar's own offsets move; the rule itself stays.
void CBarNumberHandler::DragBy(CScoreItem& item, TDragInfo* drag) const
{
    int dx = 0;
    int dy = 0;
    CBar* bar = gScoreContext.bar;
    if (!bar || !IsWhole(item) || !GetDragStep(drag, dx, dy))
        return;
    TBarRec& rec = bar->Rec();
    // Place subtracts the offset when the number is anchored to the bar's right edge, so the step
    // is negated there: a drag to the right lowers the offset and the number still follows the
    // mouse.
    const int stepX = PageStep(Number(item).GetAnchor() == 2 ? -dx : dx);
    // The sum is formed in 64 bits before ClampShort narrows it, so a long drag cannot overflow
    // the addition.
    rec.numberXOffset = ClampShort(int64_t(rec.numberXOffset) + stepX);
    rec.numberYOffset = ClampShort(int64_t(rec.numberYOffset) + LayoutStep(item, dy));
}

// The number shows again. While it was hidden for the drag, a bar made current (any drawing of
// it) found no number in its list, and the later bars that show it forgot their source when they
// were drawn: the bar takes its number back and numbering links the later bars to it again.
void CBarNumberHandler::EndDrag(CScoreItem& item, TDragInfo*) const
{
    // The deleted flag has to go before the bar's cache is refreshed, or the refresh would again
    // find no number.
    item.As<CBarItem>().Rec().flags &= static_cast<uint8_t>(~kItemDeleted);
    CScore* score = gScoreContext.score;
    if (!score)
        return;
    for (int16_t b = 0; b < score->GetBarCount(); ++b) {
        CBar* bar = score->GetBar(b);
        const CItemArray* list = bar ? bar->GetItems() : nullptr;
        if (!list)
            continue;
        const auto* first = static_cast<const unsigned char*>(list->GetData());
        // The owning bar is found by address: the item's bytes lie inside the data block of that
        // bar's list. This works only for an item still in its list, not for a copy; if no bar
        // matches, only the renumbering is done.
        if (item.Bytes() >= first && item.Bytes() < first + list->GetDataSize()) {
            bar->RefreshItemCache();
            break;
        }
    }
    score->Renumber();
}

// ---- stored form ----

int16_t CBarNumberHandler::ComputeLength(const CScoreItem&) const
{
    return CBarNumber::kLength;
}

void CBarNumberHandler::ReadBody(CScoreItem& item, CChunkStream& stream) const
{
    TBarNumberRec& rec = Number(item).Rec();
    uint8_t fields[5];
    stream.ReadBytes(fields, 5);
    // Each field arrives in a byte of its own and is masked before packing, so stray high bits
    // cannot spill into a neighbour. The bytes 0, 0, 1, 1, 0 give 4 | 8 = 12, the style
    // InitDefaults sets.
    rec.style = static_cast<uint8_t>((fields[0] & 1) | (fields[1] & 1) << 1 | (fields[2] & 1) << 2 |
                                     (fields[3] & 3) << kBarNumberJustifyShift |
                                     (fields[4] & 3) << kBarNumberAnchorShift);
    rec.staff = stream.ReadByte();
    uint8_t unused[2];
    // These two bytes are skipped to keep the stream in step; WriteBody puts zeros in their place.
    stream.ReadBytes(unused, 2);
    rec.mode = stream.ReadByte();
    rec.firstLetter = stream.ReadByte();
    rec.x = stream.ReadScaledShort();
    rec.y = stream.ReadScaledShort();
    rec.numberOffset = stream.ReadShort();
    rec.width = stream.ReadShort();
    rec.interval = stream.ReadShort();
    stream.ReadBytes(rec.prefix, 2);
    stream.ReadFontSpec(&rec.font);
    stream.ReadBytes(rec.frameStart, 2);
    rec.frameValues[0] = stream.ReadScaledShort();
    rec.frameValues[1] = stream.ReadScaledShort();
    rec.frameMarginH = stream.ReadScaledShort();
    rec.frameMarginV = stream.ReadScaledShort();
    // Quarter points become twentieths: a stored 4 gives 20.
    rec.framePen = static_cast<int16_t>(int(stream.ReadShort()) * 20 / 4);
    // Setting the full length is what makes IsWhole accept the item from now on.
    item.Header().length = CBarNumber::kLength;
}

void CBarNumberHandler::WriteBody(const CScoreItem& item, CChunkStream& stream) const
{
    // Starting from a zeroed record, a shorter item is written with zeros for the fields it lacks,
    // and the body keeps its full size. The clamp also turns a negative length into 0 before the
    // copy.
    TBarNumberRec rec{};
    const int length = std::clamp<int>(item.Header().length, 0, CBarNumber::kLength);
    std::memcpy(&rec, item.Bytes(), static_cast<std::size_t>(length));
    stream.WriteByte(rec.style & 1);
    stream.WriteByte((rec.style >> 1) & 1);
    stream.WriteByte((rec.style >> 2) & 1);
    stream.WriteByte((rec.style >> kBarNumberJustifyShift) & 3);
    stream.WriteByte((rec.style >> kBarNumberAnchorShift) & 3);
    stream.WriteByte(rec.staff);
    stream.WriteByte(0);
    stream.WriteByte(0);
    stream.WriteByte(rec.mode);
    stream.WriteByte(rec.firstLetter);
    stream.WriteScaledShort(rec.x);
    stream.WriteScaledShort(rec.y);
    stream.WriteShort(rec.numberOffset);
    stream.WriteShort(rec.width);
    stream.WriteShort(rec.interval);
    stream.WriteBytes(rec.prefix, 2);
    stream.WriteFontSpec(&rec.font);
    stream.WriteBytes(rec.frameStart, 2);
    stream.WriteScaledShort(rec.frameValues[0]);
    stream.WriteScaledShort(rec.frameValues[1]);
    stream.WriteScaledShort(rec.frameMarginH);
    stream.WriteScaledShort(rec.frameMarginV);
    // The division drops what is not a whole quarter point: a pen of 7 is stored as 1 and reads
    // back as 5.
    stream.WriteShort(static_cast<int16_t>(int(rec.framePen) * 4 / 20));
}

void CBarNumberHandler::UpdateFonts(CScoreItem& item, const CFontArray* fontTable) const
{
    if (!fontTable || !IsWhole(item))
        return;
    auto* table = const_cast<CFontArray*>(fontTable);
    // The font is mapped in a local copy and put back whole, so the table is not handed a
    // reference into the packed record.
    TFontSpec font = Number(item).Rec().font;
    table->MapToSystemFont(font.font);
    Number(item).Rec().font = font;
}
