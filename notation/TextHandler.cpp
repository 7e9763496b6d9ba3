/*
 * Turns generic score items into working texts: the methods view the item's own bytes as a text
 * record and change that record directly, keeping no data in the handler. A stored body enters
 * through ConvertRaw, which checks the counts, brings the fields to memory order and trims the
 * length; WriteBody produces the same layout again. Draw runs Repair before it lays anything out,
 * because layout reads through the run and line tables. HitTest builds on GetBounds and leaves the
 * part it found in gHitPart, while DragBy and DropAt move the box that GetBounds reports. Score
 * context, modifier keys and the current artist are shared globals, so the results depend on what
 * they hold at the time of the call.
 */
#include "notation/TextHandler.h"

#include "foundation/ByteOrder.h"
#include "foundation/Input.h"
#include "model/Bar.h"
#include "model/BitOrder.h"
#include "model/ChunkStream.h"
#include "model/DragInfo.h"
#include "model/ScoreContext.h"
#include "model/Staff.h"
#include "model/TrkBar.h"
#include "notation/Artist.h"
#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "notation/FontArray.h"
#include "notation/Text.h"
#include "notation/TextHost.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// The hit part for a click inside the box but near no corner or edge; it lies far from the corner
// parts 0 to 3 and the edge parts 5 to 8.
constexpr int16_t kBodyPart = -32767;
constexpr int kFrameOffset = offsetof(TTextRec, frameStart);

CText& Text(CScoreItem& item)
{
    return item.As<CText>();
}

const CText& Text(const CScoreItem& item)
{
    return item.As<CText>();
}

// Saturates instead of wrapping: a margin of 32760 widened by 20 gives 32767, not a negative
// number. The parameter is 64 bits wide so that the caller's sum cannot overflow before it gets
// here.
int16_t ClampTextShort(int64_t v)
{
    return static_cast<int16_t>(std::clamp<int64_t>(v, std::numeric_limits<int16_t>::min(),
                                                    std::numeric_limits<int16_t>::max()));
}

int32_t ClampLong(int64_t v)
{
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// The smallest 32-bit value has no positive counterpart and std::abs is undefined for it, so it
// becomes the largest value instead.
int32_t Absolute(int32_t v)
{
    return v == std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::max()
                                                    : std::abs(v);
}

// Big-endian fields of a raw body, converted in place; the file keeps box and frame values
// divided by 5 (a value too large for its field keeps its low bits, as the stream's reader does).
int32_t SwapLong(const unsigned char* p)
{
    return static_cast<int32_t>(ReadBigU32(p));
}

int16_t SwapShort(const unsigned char* p)
{
    return static_cast<int16_t>(ReadBigU16(p));
}

// Multiplies as unsigned because signed overflow is undefined, while unsigned arithmetic just
// drops the high bits. In the 16-bit form below, 7000 gives 35000, which is stored as -30536.
int32_t TimesFive(int32_t v)
{
    return static_cast<int32_t>(static_cast<uint32_t>(v) * 5u);
}

int16_t TimesFive(int16_t v)
{
    return static_cast<int16_t>(static_cast<uint16_t>(v) * 5u);
}

// Converts the six bytes of a font spec where they lie: two big-endian shorts, the style byte and
// a pad byte that is set to zero. The spec is built in a local first, so p needs no alignment and
// no source byte is overwritten before it is read.
void SwapFontSpec(unsigned char* p)
{
    TFontSpec spec;
    spec.font = SwapShort(p);
    spec.size = SwapShort(p + 2);
    spec.style = p[4];
    spec.pad = 0;
    std::memcpy(p, &spec, sizeof(spec));
}

} // namespace

const CTextHandler& TextHandler()
{
    // Built on the first call; every caller gets this same object.
    static const CTextHandler handler;
    return handler;
}

// ---- drawing
// -------------------------------------------------------------------------------------

void CTextHandler::Draw(CScoreItem& item) const
{
    CText& text = Text(item);
    if (!gCurrentArtist || !text.Repair())
        return;
    // A box stored with negative extents is made positive in the record itself, so later calls of
    // GetBounds and HitTest see the corrected size as well.
    TTextRec& rec = text.Rec();
    rec.width = Absolute(rec.width);
    rec.height = Absolute(rec.height);

    POINT first{};
    POINT last{};
    if (text.IsSingleStyle())
        text.LayoutSingleStyle(first, last);
    else
        text.LayoutRuns(first, last);

    CArtist& artist = *gCurrentArtist;
    POINT anchor{};
    // During drag feedback a line joins the lower left of the text, its top plus the box height,
    // to the anchor point. GetDragAnchor can refuse, and then no line is drawn.
    if (gDragFeedback && GetDragAnchor(text, anchor))
        artist.DrawStyledLine(first.x, first.y + text.ToDeviceUnits(rec.height), anchor.x, anchor.y,
                              1);

    // The selection outline is grown by the same ScaleSize(4) as the box in HitTest, so it shows
    // the area that reacts to a click. It is left out when printing, and the colour is put back to
    // black for whatever is drawn next.
    if ((rec.item.flags & kItemSelected) != 0) {
        if (!gPrinting) {
            RECT bounds;
            text.GetBounds(bounds);
            const int grow = text.ScaleSize(4);
            bounds = RECT{bounds.left - grow, bounds.top - grow, bounds.right + grow,
                          bounds.bottom + grow};
            artist.SetColor(kColorSilver);
            artist.DrawRect(bounds);
            artist.SetColor(kColorBlack);
        }
        return;
    }
    // The frame follows the corners that the layout returned, not the width and height of the
    // record.
    if (text.IsFramed())
        text.DrawFrameRect(first.x - text.ScaleSize(1), first.y + text.ScaleSize(2),
                           last.x + text.ScaleSize(1), last.y + text.ScaleSize(1),
                           text.Bytes() + kFrameOffset);
}

void CTextHandler::DrawDragged(CScoreItem& item) const
{
    item.Draw();
}

// ---- editing
// -------------------------------------------------------------------------------------

void CTextHandler::Edit(CScoreItem& item, int32_t x, int32_t y) const
{
    CText& text = Text(item);
    ITextHost& host = GetTextHost();
    // A page text shows the page image whatever its type bits say; for other texts the type picks
    // the image.
    host.SetToolImage(kTextToolId, item.IsPageText() ? kTextPage : text.GetType());
    host.OnTextToolClick(POINT{x, y}, text);
}

// ---- geometry and hits
// ---------------------------------------------------------------------------

void CTextHandler::GetBounds(CScoreItem& item, RECT& bounds) const
{
    // The staff context has to be set before gScoreContext is read, or bar and staff could belong
    // to another item. With a staff, y counts from that staff; with a bar, x counts from the
    // text's position in it. If either is null, that offset is only converted to device units.
    CText& text = Text(item);
    text.SetStaffContext();
    const TTextRec& rec = text.Rec();
    const CBar* bar = gScoreContext.bar;
    const CStaff* staff = gScoreContext.staff;
    const int top = staff ? staff->OffsetToY(rec.y) : text.ToDeviceUnits(rec.y);
    const int left = bar ? bar->PosToXOffset(rec.item.position, rec.x) : text.ToDeviceUnits(rec.x);
    bounds =
        RECT{left, top, left + text.ToDeviceUnits(rec.width), top + text.ToDeviceUnits(rec.height)};
}

// Tests from the most specific part to the least: corners, left and right edges, top and bottom
// edges, then the body. A hidden text can be hit only while it is selected. On a miss gHitPart
// keeps its old value.
bool CTextHandler::HitTest(CScoreItem& item, int x, int y) const
{
    CText& text = Text(item);
    if (!text.IsShown() && (text.Rec().item.flags & kItemSelected) == 0)
        return false;
    RECT box;
    text.GetBounds(box);
    const int grow = text.ScaleSize(4);
    box = RECT{box.left - grow, box.top - grow, box.right + grow, box.bottom + grow};
    if (x < box.left || x > box.right || y < box.top || y > box.bottom)
        return false;

    struct TCorner
    {
        int x;
        int y;
        int16_t part;
    };
    // Corners come before edges because a corner also lies within two edge bands. The first match
    // wins, so in a very small box the top left corner is preferred.
    const TCorner corners[] = {{box.left, box.top, 1},
                               {box.right, box.bottom, 3},
                               {box.left, box.bottom, 0},
                               {box.right, box.top, 2}};
    for (const TCorner& corner : corners) {
        if (IsNearPoint(x, y, corner.x, corner.y)) {
            gHitPart = corner.part;
            return true;
        }
    }
    // The bands reach inwards from the grown box, and left is tried before right. With a band of
    // 40 and a box 60 wide, a click 35 from the left gives part 5 although the right edge is only
    // 25 away.
    const int edge = text.ScaleSize(40);
    // Set in advance, so it stands if none of the edge tests below replaces it.
    gHitPart = kBodyPart;
    if (y >= box.top && y <= box.bottom) {
        if (std::abs(x - box.left) <= edge) {
            gHitPart = 5;
            return true;
        }
        if (std::abs(x - box.right) <= edge) {
            gHitPart = 6;
            return true;
        }
    }
    if (x >= box.left && x <= box.right) {
        if (std::abs(y - box.top) <= edge)
            gHitPart = 7;
        else if (std::abs(y - box.bottom) <= edge)
            gHitPart = 8;
    }
    return true;
}

// ---- drags and drops
// -----------------------------------------------------------------------------

void CTextHandler::BeginDrag(CScoreItem& item, TDragInfo*) const
{
    item.DrawDragged();
}

// Changes only the record and draws nothing. Without a step from GetDragStep the text stays as it
// is. With Alt held the step goes to the frame margins, otherwise to the offsets; both sums are
// made in 64 bits and then clamped to the field.
void CTextHandler::DragBy(CScoreItem& item, TDragInfo* drag) const
{
    int dx = 0;
    int dy = 0;
    if (!GetDragStep(drag, dx, dy))
        return;
    TTextRec& rec = Text(item).Rec();
    const int stepX = item.FromDeviceUnits(dx);
    const int stepY = item.FromDeviceUnits(dy);
    if (gAltDown) {
        rec.frameMarginH = ClampTextShort(int64_t(rec.frameMarginH) + stepX);
        rec.frameMarginV = ClampTextShort(int64_t(rec.frameMarginV) + stepY);
    } else {
        rec.x = ClampLong(int64_t(rec.x) + stepX);
        rec.y = ClampLong(int64_t(rec.y) + stepY);
    }
}

// The caller must go on with the returned item: the same one if the text stays in its bar, a new
// copy if it moved to another bar or staff, or null for a page text or when no copy could be
// inserted.
CBarItem* CTextHandler::DropAt(CBarItem& item, TScorePos& dropPlace, TScorePos& endPlace) const
{
    if (item.IsPageText())
        return nullptr;
    // Done before any field changes, while the record still describes the old place.
    item.Invalidate();
    // Past this test only detached system and rehearsal texts remain, since IsStaffAttached is
    // true for the other types.
    if (item.IsStaffAttached())
        return item.DropOnStaff(dropPlace, endPlace);

    CText& text = Text(item);
    TTextDropTarget target;
    if (!GetTextHost().ResolveDrop(text, dropPlace, endPlace, target))
        return &item;
    TTextRec& rec = text.Rec();
    // The new place is written before any copy is made, so that the copy carries it.
    rec.item.position = target.position;
    rec.item.time = target.time;
    rec.x = target.xOffset;

    if (gCtrlDown && target.staffTrkBar) {
        // Dropped with Ctrl onto a lower staff: the text becomes a staff text of that track.
        text.MarkDeleted();
        // y is the top of the box, so subtracting the height puts the bottom edge at the drop
        // offset: offset 200 and height 120 give y 80.
        rec.y = ClampLong(int64_t(target.staffOffset) - rec.height);
        CBarItem* copy = target.staffTrkBar->InsertItemCopy(text);
        if (!copy)
            return nullptr;
        // The original was marked deleted before it was copied, so the copy has that flag too and
        // would stay deleted without this.
        copy->Rec().flags &= static_cast<uint8_t>(~kItemDeleted);
        // Without the detached bit IsStaffAttached is true for the copy, and its next drop goes
        // through DropOnStaff.
        copy->As<CText>().Rec().placement &= static_cast<uint8_t>(~kTextDetached);
        return copy;
    }
    // Only a change of bar needs a new item. Within the same bar the position, time and x set
    // above are enough, and y is left alone.
    if (target.bar != target.previousBar && target.targetBar) {
        if (target.firstVisibleStaff)
            rec.y =
                ClampLong(int64_t(target.firstVisibleStaff->YToOffset(target.dropY)) - rec.height);
        text.MarkDeleted();
        CBarItem* copy = target.targetBar->InsertItem(text);
        if (!copy)
            return nullptr;
        copy->Rec().flags &= static_cast<uint8_t>(~kItemDeleted);
        return copy;
    }
    return &item;
}

// ---- record
// --------------------------------------------------------------------------------------

int16_t CTextHandler::ComputeLength(const CScoreItem& item) const
{
    return Text(item).GetNeededLength();
}

bool CTextHandler::IsTextKind2(const CScoreItem& item) const
{
    return Text(item).GetType() == kTextRehearsal;
}

bool CTextHandler::IsTextKind1(const CScoreItem& item) const
{
    return Text(item).GetType() == kTextSystem;
}

bool CTextHandler::IsSelectable(const CScoreItem& item) const
{
    return Text(item).GetType() == kTextMeasure;
}

bool CTextHandler::IsBarRelative(const CBarItem& item) const
{
    return item.As<CText>().GetType() == kTextPage;
}

// Decides which way DropAt takes. The detached bit counts only for system and rehearsal texts; for
// other types it is ignored.
bool CTextHandler::IsStaffAttached(const CBarItem& item) const
{
    const CText& text = item.As<CText>();
    const int type = text.GetType();
    if (type == kTextSystem || type == kTextRehearsal)
        return !text.IsDetached();
    return true;
}

// The voice argument is ignored: the mask clears the flag bits from kVoiceShift upwards and keeps
// those below.
void CTextHandler::SetVoice(CBarItem& item, int) const
{
    // A text belongs to no voice.
    item.Rec().flags &= static_cast<uint8_t>((1u << kVoiceShift) - 1);
}

void CTextHandler::SetXOffset(CBarItem& item, int16_t offset) const
{
    item.As<CText>().Rec().x = offset;
}

void CTextHandler::SetYOffset(CBarItem& item, int16_t offset) const
{
    item.As<CText>().Rec().y = offset;
}

int16_t CTextHandler::GetYOffset(const CBarItem& item) const
{
    return static_cast<int16_t>(item.As<CText>().Rec().y);
}

// ---- stored forms
// --------------------------------------------------------------------------------

void CTextHandler::WriteBody(const CScoreItem& item, CChunkStream& stream) const
{
    const CText& text = Text(item);
    const TTextRec& rec = text.Rec();
    const int length = item.Header().length;
    if (length < CText::kFixedLength) {
        // Too short to be a text: its bytes after the header, as they are.
        if (length > int(sizeof(TBarItemRec)))
            stream.WriteBytes(item.Bytes() + sizeof(TBarItemRec),
                              length - int(sizeof(TBarItemRec)));
        return;
    }
    stream.WriteByte(ToFileBits_1_1_1_2_3(rec.style));
    stream.WriteByte(ToFileBits_1_2_3_2(rec.placement));
    stream.WriteScaledLong(rec.x);
    stream.WriteScaledLong(rec.y);
    stream.WriteScaledLong(rec.width);
    stream.WriteScaledLong(rec.height);
    stream.WriteBytes(rec.frameStart, 2);
    stream.WriteScaledShort(rec.frameValues[0]);
    stream.WriteScaledShort(rec.frameValues[1]);
    stream.WriteScaledShort(rec.frameMarginH);
    stream.WriteScaledShort(rec.frameMarginV);
    // Integer division loses the remainder: a pen of 20 is stored as 4 and read back as 20, while
    // 2 is stored as 0, which stands for the same pen.
    stream.WriteShort(static_cast<int16_t>(int(rec.framePen) * 4 / 20));
    stream.WriteShort(rec.pageIndex);

    TTextTables tables;
    // Counts from the start of the record, not of the body: the 14 header bytes plus the 34 bytes
    // of fixed fields make 48. That lets it be compared with length below.
    int written = CText::kFixedLength;
    if (text.GetTables(tables)) {
        stream.WriteShort(rec.textLength);
        stream.WriteBytes(text.GetString(), tables.textLength);
        if (text.IsSingleStyle()) {
            stream.WriteFontSpec(item.Bytes() + tables.runsOffset);
        } else {
            stream.WriteShort(static_cast<int16_t>(tables.runCount));
            for (int i = 0; i < tables.runCount; ++i) {
                const TTextRun run = text.GetRun(tables, i);
                stream.WriteShort(run.start);
                stream.WriteFontSpec(&run.font);
            }
            stream.WriteShort(static_cast<int16_t>(tables.lineCount));
            for (int i = 0; i < tables.lineCount; ++i) {
                const TTextLine line = text.GetLine(tables, i);
                stream.WriteShort(line.start);
                stream.WriteShort(line.width);
                stream.WriteShort(line.height);
                stream.WriteShort(line.ascent);
            }
        }
        written = tables.needed;
    } else {
        // Counts that do not fit the record are kept as they are, so the reader refuses the
        // record again; nothing beyond the fixed part is read through them.
        stream.WriteShort(rec.textLength);
    }
    // Fills up with zeros so that the body is as long as the header's length says. With length 80
    // and 74 bytes needed, six zeros follow; for a refused record everything after the fixed part
    // becomes zero.
    for (; written < length; ++written)
        stream.WriteByte(0);
}

// Must run exactly once on a freshly read body: a second pass would swap the bytes back and
// multiply by five again. A record that fails a check is marked deleted and keeps its length.
void CTextHandler::ConvertRaw(CScoreItem& item) const
{
    CText& text = Text(item);
    const int length = item.Header().length;
    if (length < CText::kFixedLength) {
        text.MarkDeleted();
        return;
    }
    TTextRec& rec = text.Rec();
    unsigned char* bytes = item.Bytes();
    uint8_t style = rec.style;
    uint8_t placement = rec.placement;
    // The flag bits have to be in memory order before IsSingleStyle is asked below, since it
    // decides how the bytes after the characters are read.
    FromFileBits_1_1_1_2_3(style);
    FromFileBits_1_2_3_2(placement);
    rec.style = style;
    rec.placement = placement;
    rec.x = TimesFive(SwapLong(bytes + offsetof(TTextRec, x)));
    rec.y = TimesFive(SwapLong(bytes + offsetof(TTextRec, y)));
    rec.width = TimesFive(SwapLong(bytes + offsetof(TTextRec, width)));
    rec.height = TimesFive(SwapLong(bytes + offsetof(TTextRec, height)));
    const int values = offsetof(TTextRec, frameValues);
    rec.frameValues[0] = TimesFive(SwapShort(bytes + values));
    rec.frameValues[1] = TimesFive(SwapShort(bytes + values + 2));
    rec.frameMarginH = TimesFive(SwapShort(bytes + offsetof(TTextRec, frameMarginH)));
    rec.frameMarginV = TimesFive(SwapShort(bytes + offsetof(TTextRec, frameMarginV)));
    // The reverse of the scaling in WriteBody: a stored 4 becomes 80 / 4 = 20.
    rec.framePen =
        static_cast<int16_t>(int(SwapShort(bytes + offsetof(TTextRec, framePen))) * 20 / 4);
    rec.pageIndex = SwapShort(bytes + offsetof(TTextRec, pageIndex));
    rec.textLength = SwapShort(bytes + offsetof(TTextRec, textLength));

    // Each count is brought to memory order only once it is known to lie inside the record.
    const int n = rec.textLength;
    if (n < 0 || CText::kFixedLength + n > length) {
        text.MarkDeleted();
        return;
    }
    const int tablesAt = CText::kFixedLength + n;
    if (text.IsSingleStyle()) {
        // A single style needs six more bytes: ten characters put the spec at 58, so the record
        // must be at least 64 long.
        if (tablesAt + int(sizeof(TFontSpec)) > length) {
            text.MarkDeleted();
            return;
        }
        SwapFontSpec(bytes + tablesAt);
    } else {
        if (tablesAt + 2 > length) {
            text.MarkDeleted();
            return;
        }
        const int runs = SwapShort(bytes + tablesAt);
        // Each run takes eight bytes after the two-byte count. With ten characters and two runs
        // the count is at 58, the runs at 60 and 68, and the line count at 76. Three lines then
        // need 78 + 24 = 102 bytes.
        const int lineCountAt = tablesAt + 2 + 8 * runs;
        // Has to pass before the line count is read, as a bad run count would put lineCountAt
        // outside the record.
        if (runs < 0 || lineCountAt + 2 > length) {
            text.MarkDeleted();
            return;
        }
        const int lines = SwapShort(bytes + lineCountAt);
        if (lines < 0 || lineCountAt + 2 + 8 * lines > length) {
            text.MarkDeleted();
            return;
        }
        const int16_t runCount = static_cast<int16_t>(runs);
        const int16_t lineCount = static_cast<int16_t>(lines);
        // Copied bytewise because the tables follow the characters directly and start at an odd
        // offset when the text length is odd.
        std::memcpy(bytes + tablesAt, &runCount, 2);
        std::memcpy(bytes + lineCountAt, &lineCount, 2);
        for (int i = 0; i < runs; ++i) {
            unsigned char* run = bytes + tablesAt + 2 + 8 * i;
            const int16_t start = SwapShort(run);
            std::memcpy(run, &start, 2);
            SwapFontSpec(run + 2);
        }
        for (int i = 0; i < lines; ++i) {
            unsigned char* line = bytes + lineCountAt + 2 + 8 * i;
            // The four shorts of a line are start, width, height and ascent. They are stored
            // unscaled, so they are swapped but not multiplied by five.
            for (int k = 0; k < 4; ++k) {
                const int16_t v = SwapShort(line + 2 * k);
                std::memcpy(line + 2 * k, &v, 2);
            }
        }
    }
    // Repair reads the counts in memory order, so it can only run after the conversion. The length
    // is then cut to what the content needs, which drops any zeros that WriteBody added at the
    // end.
    text.Repair();
    item.SetLength(text.GetNeededLength());
}

// Repair is evaluated first, so the record is checked even when there is no font table; in that
// case its fonts stay as they are.
void CTextHandler::UpdateFonts(CScoreItem& item, const CFontArray* fontTable) const
{
    CText& text = Text(item);
    // Records of the older packed form arrive here as they lay in memory: check them first.
    if (!text.Repair() || !fontTable)
        return;
    // The table collects the faces in use while saving, so it is changed through this call.
    auto* table = const_cast<CFontArray*>(fontTable);
    TTextTables tables;
    // The result can be ignored, since Repair has just accepted the same counts.
    text.GetTables(tables);
    unsigned char* bytes = item.Bytes();
    if (text.IsSingleStyle()) {
        // Works on a copy that is written back whole: MapToSystemFont changes the number it is
        // given, and the spec inside the record may lie at an odd address.
        TFontSpec spec = text.GetSingleFont();
        table->MapToSystemFont(spec.font);
        text.SetFontSpec(spec);
        return;
    }
    for (int i = 0; i < tables.runCount; ++i) {
        unsigned char* run = bytes + tables.runsOffset + 2 + 8 * i;
        int16_t font;
        std::memcpy(&font, run + 2, 2);
        table->MapToSystemFont(font);
        std::memcpy(run + 2, &font, 2);
    }
}
