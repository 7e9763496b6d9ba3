/*
 * Adapts text jumps to the general item interface for drawing, hitting, dragging, dropping and
 * storing. Geometry comes from CTextJumper::Layout, and a drag changes only the stored offsets
 * that Layout reads. A hit test records the part in the shared gHitPart, and a later DragBy uses
 * it to decide which offsets to move. Records shorter than kLength are tolerated: the methods that
 * need the full record check first, then do nothing, answer zero or fall back on CJumperHandler.
 */
#include "notation/TextJumperHandler.h"

#include "model/Bar.h"
#include "model/ChunkStream.h"
#include "model/DragInfo.h"
#include "model/ScoreContext.h"
#include "model/ScorePos.h"
#include "model/Staff.h"
#include "notation/Artist.h"
#include "notation/DrawingState.h"
#include "notation/FontArray.h"
#include "notation/FontChoices.h"
#include "notation/MarkHost.h"
#include "notation/StaffUnits.h"
#include "notation/TextJumper.h"

#include <algorithm>
#include <cstring>

namespace {

CTextJumper& TextJumper(CScoreItem& item)
{
    return item.As<CTextJumper>();
}

const CTextJumper& TextJumper(const CScoreItem& item)
{
    return item.As<CTextJumper>();
}

// Guards access to the fields past the basic jumper record; longer records pass as well.
bool IsWholeJumper(const CScoreItem& item)
{
    return item.Header().length >= CTextJumper::kLength;
}

// Left and top edges are in, right and bottom out, so neighbouring boxes such as 10 to 16 and 16
// to 22 never both claim x = 16.
bool Inside(const RECT& r, int x, int y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

} // namespace

const CTextJumperHandler& TextJumperHandler()
{
    static const CTextJumperHandler handler;
    return handler;
}

// The item's memory must have room for kLength bytes, as the fields past the plain jumper are
// written here.
void CTextJumperHandler::Init(CJumper& jumper, uint8_t subtype) const
{
    CJumperHandler::Init(jumper, subtype);
    TTextJumperRec& rec = jumper.As<CTextJumper>().Rec();
    // Without the full length, IsWholeJumper would turn the new item away and it would not be
    // drawn.
    jumper.SetLength(CTextJumper::kLength);
    rec.textFont = gJumpTextFont;
    // A text size of 12 gives signs of 24. The styles are copied, so a later change of
    // gJumpTextFont leaves this item as it is.
    rec.signFont = TFontSpec{gMusicFont.font, int16_t(gJumpTextFont.size * 2), 0, 0};
    rec.text.Set("");
    rec.textX = 0;
    rec.textHeight = 180;
    rec.segnoX = 0;
    rec.segnoY = -90;
    rec.codaX = 0;
    rec.codaY = -90;
}

void CTextJumperHandler::Draw(CScoreItem& item) const
{
    item.As<CBarItem>().DrawInContext();
}

void CTextJumperHandler::DrawInContext(CBarItem& item) const
{
    if (IsWholeJumper(item))
        TextJumper(item).Paint();
}

bool CTextJumperHandler::HitTest(CScoreItem& item, int x, int y) const
{
    return item.As<CBarItem>().HitTestPart(x, y);
}

bool CTextJumperHandler::HitTestPart(CBarItem& item, int x, int y) const
{
    // Set before any check, so it names this kind even after a miss, while gHitPart changes only
    // on a hit.
    gHitPartCode = kHitCodeTextJump;
    if (!IsWholeJumper(item) || !gCurrentArtist)
        return false;
    CTextJumper& jumper = TextJumper(item);
    gCurrentArtist->PushFont();
    const auto pieces = jumper.Layout(true);
    gCurrentArtist->PopFont();
    // Where boxes overlap, the first in text order wins.
    for (const CTextJumper::TPiece& piece : pieces) {
        if (Inside(piece.box, x, y)) {
            gHitPart = static_cast<int16_t>(piece.part);
            return true;
        }
    }
    return false;
}

void CTextJumperHandler::GetBounds(CScoreItem& item, RECT& bounds) const
{
    bounds = RECT{0, 0, 0, 0};
    if (!IsWholeJumper(item) || !gCurrentArtist)
        return;
    gCurrentArtist->PushFont();
    const auto pieces = TextJumper(item).Layout(true);
    gCurrentArtist->PopFont();
    // The first box replaces the zero rectangle instead of joining it, or a box from 100 to 130
    // would give bounds from 0 to 130. An empty text has no pieces and keeps the zero rectangle.
    bool first = true;
    for (const CTextJumper::TPiece& piece : pieces) {
        const RECT& r = piece.box;
        if (first) {
            bounds = r;
            first = false;
            continue;
        }
        bounds = RECT{std::min(bounds.left, r.left), std::min(bounds.top, r.top),
                      std::max(bounds.right, r.right), std::max(bounds.bottom, r.bottom)};
    }
}

// The whole text moves with its text; a sign moves against it. Steps are in points, x right and
// y down; the text's height counts upwards.
void CTextJumperHandler::DragBy(CScoreItem& item, TDragInfo* drag) const
{
    int dx = 0;
    int dy = 0;
    if (!IsWholeJumper(item) || !GetDragStep(drag, dx, dy))
        return;
    TTextJumperRec& rec = TextJumper(item).Rec();
    // The step is in points, but the x offsets are kept in page units and the y offsets in layout
    // units.
    const int stepX = PageStep(dx);
    const int stepY = LayoutStep(item, dy);
    if (gHitPart == kTextJumpText) {
        // Summed in 64 bits, so the addition cannot overflow before ClampShort brings it back to
        // 16 bits.
        rec.textX = ClampShort(int64_t(rec.textX) + stepX);
        rec.textHeight = ClampShort(int64_t(rec.textHeight) - stepY);
    } else if (gHitPart == kTextJumpSegno) {
        rec.segnoX = ClampShort(int64_t(rec.segnoX) + stepX);
        rec.segnoY = ClampShort(int64_t(rec.segnoY) + stepY);
    } else {
        // Any part other than the text or the segno ends up here, so gHitPart must still hold the
        // part being dragged.
        rec.codaX = ClampShort(int64_t(rec.codaX) + stepX);
        rec.codaY = ClampShort(int64_t(rec.codaY) + stepY);
    }
}

// The copy in the new bar keeps the text where it was drawn: its offsets are measured again from
// the new bar's edge and the new staff's top line.
CBarItem* CTextJumperHandler::DropAt(CBarItem& item, TScorePos& dropPlace,
                                     TScorePos& endPlace) const
{
    if (!IsWholeJumper(item))
        return CJumperHandler::DropAt(item, dropPlace, endPlace);
    // Taken from the original before the base class drops it, so the point is where the text
    // stood.
    const POINT anchor = TextJumper(item).GetAnchor();
    const bool atBarEnd = TextJumper(item).IsAtBarEnd();
    CBarItem* copy = CJumperHandler::DropAt(item, dropPlace, endPlace);
    if (!copy || copy->Header().length < CTextJumper::kLength)
        return copy;
    // Reverses the sums of GetAnchor for the new place: with the new staff's top at 200 and the
    // anchor at 180, the text is 20 device units above it, which are converted to the field's
    // units. A place without a bar or staff leaves that offset as the base drop made it.
    TTextJumperRec& rec = copy->As<CTextJumper>().Rec();
    if (const CBar* bar = dropPlace.bar)
        rec.textX = PageStep(anchor.x - (atBarEnd ? bar->GetRight() : bar->GetLeft()));
    if (const CStaff* staff = dropPlace.staff)
        rec.textHeight = ClampShort(staff->FromDeviceUnits(staff->GetTop() - anchor.y));
    return copy;
}

// A short record has no such field, so its offset reads as 0 and SetXOffset leaves it alone.
int16_t CTextJumperHandler::GetXOffset(const CBarItem& item) const
{
    return IsWholeJumper(item) ? TextJumper(item).Rec().textX : int16_t(0);
}

int16_t CTextJumperHandler::GetYOffset(const CBarItem& item) const
{
    return IsWholeJumper(item) ? TextJumper(item).Rec().textHeight : int16_t(0);
}

void CTextJumperHandler::SetXOffset(CBarItem& item, int16_t offset) const
{
    if (IsWholeJumper(item))
        TextJumper(item).Rec().textX = offset;
}

void CTextJumperHandler::SetYOffset(CBarItem& item, int16_t offset) const
{
    if (IsWholeJumper(item))
        TextJumper(item).Rec().textHeight = offset;
}

// ---- stored form ----

int16_t CTextJumperHandler::ComputeLength(const CScoreItem&) const
{
    return CTextJumper::kLength;
}

// The 44 bytes cover what is stored besides the text, so a field added to WriteBody has to be
// counted here as well.
int16_t CTextJumperHandler::GetStoredLength(const CScoreItem& item) const
{
    if (!IsWholeJumper(item))
        return CJumperHandler::GetStoredLength(item);
    return static_cast<int16_t>(44 + TextJumper(item).Rec().text.GetStoredSize());
}

// The body is read field by field, so whatever length the header gave, the record is whole.
void CTextJumperHandler::ReadBody(CScoreItem& item, CChunkStream& stream) const
{
    CTextJumper& jumper = TextJumper(item);
    // The reads have to follow the order of the writes in WriteBody exactly, as the fields are
    // told apart by position alone.
    ReadJumpFields(jumper, stream);
    TTextJumperRec& rec = jumper.Rec();
    rec.textX = stream.ReadScaledShort();
    rec.textHeight = stream.ReadScaledShort();
    rec.segnoX = stream.ReadScaledShort();
    rec.segnoY = stream.ReadScaledShort();
    rec.codaX = stream.ReadScaledShort();
    rec.codaY = stream.ReadScaledShort();
    stream.ReadFontSpec(&rec.textFont);
    stream.ReadFontSpec(&rec.signFont);
    rec.text.Read(stream);
    item.Header().length = CTextJumper::kLength;
}

void CTextJumperHandler::WriteBody(const CScoreItem& item, CChunkStream& stream) const
{
    // The reader takes a whole body, so a record too short is written whole, its missing fields
    // zero.
    TTextJumperRec rec{};
    // The clamp keeps the copy inside the local record: a negative length copies nothing and a
    // longer one stops at 80. With a length of 60, the last 20 bytes stay zero.
    const int length = std::clamp<int>(item.Header().length, 0, CTextJumper::kLength);
    std::memcpy(&rec, item.Bytes(), static_cast<std::size_t>(length));
    // The record starts with the jumper's own fields, so it can be viewed as a CJumper here.
    WriteJumpFields(reinterpret_cast<const CJumper&>(rec), stream);
    stream.WriteScaledShort(rec.textX);
    stream.WriteScaledShort(rec.textHeight);
    stream.WriteScaledShort(rec.segnoX);
    stream.WriteScaledShort(rec.segnoY);
    stream.WriteScaledShort(rec.codaX);
    stream.WriteScaledShort(rec.codaY);
    stream.WriteFontSpec(&rec.textFont);
    stream.WriteFontSpec(&rec.signFont);
    rec.text.Write(stream);
}

void CTextJumperHandler::UpdateFonts(CScoreItem& item, const CFontArray* fontTable) const
{
    if (!fontTable || !IsWholeJumper(item))
        return;
    // The table collects the faces in use while saving, so it changes through this call.
    auto* table = const_cast<CFontArray*>(fontTable);
    TTextJumperRec& rec = TextJumper(item).Rec();
    // MapToSystemFont works on local copies, not on fields inside the packed record, so both have
    // to be written back.
    TFontSpec text = rec.textFont;
    TFontSpec signs = rec.signFont;
    table->MapToSystemFont(text.font);
    table->MapToSystemFont(signs.font);
    rec.textFont = text;
    rec.signFont = signs;
}
