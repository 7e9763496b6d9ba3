/*
 * Connects tempo marks to the item framework: bounds, hits, drags, drops, tempo values and
 * conversion to and from stored bytes. A hit test records in gHitPart whether the words or the
 * metronome mark was struck, and DragBy and DropAt read it later, so a drag depends on the hit
 * test before it. Geometry and painting are left to CTempo, with the staff context set before its
 * rectangles are asked for. The handler has no fields of its own; what changes lies in the item's
 * record and in globals.
 */
#include "notation/TempoHandler.h"

#include "foundation/Errors.h"
#include "foundation/Input.h"
#include "model/Bar.h"
#include "model/BitOrder.h"
#include "model/ChunkStream.h"
#include "model/DragInfo.h"
#include "model/Midi.h"
#include "model/ScoreContext.h"
#include "model/Staff.h"
#include "model/TrkBar.h"
#include "notation/Artist.h"
#include "notation/DrawingState.h"
#include "notation/FontArray.h"
#include "notation/MarkHost.h"
#include "notation/StaffUnits.h"
#include "notation/Tempo.h"
#include "resources/CommandIds.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

CTempo& Tempo(CScoreItem& item)
{
    return item.As<CTempo>();
}

const CTempo& Tempo(const CScoreItem& item)
{
    return item.As<CTempo>();
}

// Zero or negative width or height counts as empty, which is how an absent text is recognised.
bool Empty(const RECT& r)
{
    return r.left >= r.right || r.top >= r.bottom;
}

// The right and bottom edges are outside, so a rectangle from 10 to 20 takes x = 19 but not 20.
bool Inside(const RECT& r, int x, int y)
{
    return !Empty(r) && x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// Big-endian fields of a raw body, converted in place.
int16_t TempoBigShort(const unsigned char* p)
{
    return static_cast<int16_t>((p[0] << 8) | p[1]);
}

// Stored offsets are a fifth of layout units: -96 becomes -480. The product is formed unsigned, so
// it has no signed overflow; values from -6553 to 6553 keep their meaning in the short.
int16_t TempoTimesFive(int16_t v)
{
    return static_cast<int16_t>(static_cast<uint16_t>(v) * 5u);
}

// Two shorts and the style byte are taken from the six bytes of a spec; the last byte is not read
// and becomes 0.
TFontSpec BigFontSpec(const unsigned char* p)
{
    return TFontSpec{TempoBigShort(p), TempoBigShort(p + 2), p[4], 0};
}

} // namespace

const CTempoHandler& TempoHandler()
{
    // One instance serves every tempo mark. It is built on the first call.
    static const CTempoHandler handler;
    return handler;
}

// ---- drawing and geometry ----------------------------------------------------------------------

void CTempoHandler::Draw(CScoreItem& item) const
{
    item.As<CBarItem>().DrawInContext();
}

void CTempoHandler::DrawInContext(CBarItem& item) const
{
    Tempo(item).Paint();
}

// Part 0 gives the words, part 1 the metronome mark, and other values the union of those that are
// not empty.
void CTempoHandler::GetBoundsOn(CScoreItem& item, RECT& bounds, int16_t part) const
{
    CTempo& tempo = Tempo(item);
    // GetParts takes its anchor from the current bar and staff, so the context must be set first.
    tempo.SetStaffContext();
    RECT text;
    RECT mark;
    tempo.GetParts(text, mark);
    // Returned before the margin below, since parentheses stand around the metronome mark and not
    // the words. The result may be an empty rectangle.
    if (part == 0) {
        bounds = text;
        return;
    }
    if (part == 1) {
        bounds = mark;
    } else if (Empty(text)) {
        // An empty rectangle lies at 0, 0, so taking it into the union would stretch the bounds to
        // the origin.
        bounds = mark;
    } else if (Empty(mark)) {
        bounds = text;
    } else {
        bounds = RECT{std::min(text.left, mark.left), std::min(text.top, mark.top),
                      std::max(text.right, mark.right), std::max(text.bottom, mark.bottom)};
    }
    const bool selected = (tempo.Rec().item.flags & kItemSelected) != 0;
    // Parentheses are drawn outside the measured mark, so the bounds grow by half a space width on
    // all sides. The condition also covers a selected mark, because Paint draws it even when it is
    // switched off.
    if (tempo.HasParentheses() && (tempo.IsMarkShown() || selected) && gCurrentArtist) {
        gCurrentArtist->PushFont();
        gCurrentArtist->SetMusicFont(item.ScaleSize(tempo.Rec().markSize));
        const int g = gCurrentArtist->GetMappedGlyphWidth(CTempo::kSpaceGlyph) / 2;
        // The font is restored at once; only the width g is needed.
        gCurrentArtist->PopFont();
        bounds = RECT{bounds.left - g, bounds.top - g, bounds.right + g, bounds.bottom + g};
    }
}

bool CTempoHandler::HitTest(CScoreItem& item, int x, int y) const
{
    return item.As<CBarItem>().HitTestPart(x, y);
}

// Finds which part lies under the point and leaves it in gHitPart. The words are tried first, so
// they win where the two rectangles overlap.
bool CTempoHandler::HitTestPart(CBarItem& item, int x, int y) const
{
    CTempo& tempo = Tempo(item);
    const uint8_t flags = tempo.Rec().item.flags;
    const bool selected = (flags & kItemSelected) != 0;
    const bool showHidden = gScoreContext.showInvisibles && !gPrinting;
    // An invisible mark can be hit only when selected or when hidden items are on view, as
    // otherwise the user would grab something not displayed.
    if ((flags & kItemInvisible) != 0 && !selected && !showHidden)
        return false;
    gHitPart = 0;
    tempo.SetStaffContext();
    RECT text;
    RECT mark;
    tempo.GetParts(text, mark);
    const bool textShown = !Empty(text);
    if (textShown && Inside(text, x, y))
        return true;
    // The mark has a rectangle even when switched off, so this test keeps it from being hit while
    // it is not drawn.
    if (!tempo.IsMarkShown() && !showHidden && !selected)
        return false;
    if (!Inside(mark, x, y))
        return false;
    // Without words the mark is the whole item and reports part 0, so dragging it changes x and y.
    // As part 1 it would change markX and markY, which have no effect on a mark without words.
    gHitPart = textShown ? 1 : 0;
    return true;
}

// ---- editing -----------------------------------------------------------------------------------

void CTempoHandler::Edit(CScoreItem&, int32_t, int32_t) const
{
    // The item and both values are unused; the document command does the editing.
    GetMarkHost().PostDocumentCommand(kCmdSetTempo);
}

// Turns the drag step from device to layout units and adds it to the offsets of the part that was
// hit. Without a step the record stays as it is.
void CTempoHandler::DragBy(CScoreItem& item, TDragInfo* drag) const
{
    int dx = 0;
    int dy = 0;
    if (!GetDragStep(drag, dx, dy))
        return;
    TTempoRec& rec = Tempo(item).Rec();
    const int stepX = LayoutStep(item, dx);
    const int stepY = LayoutStep(item, dy);
    if (gHitPart == 1) {
        // The sum is made in 64 bits and clamped, so a long drag stops at the limit of a short and
        // does not jump to the other side.
        rec.markX = ClampShort(int64_t(rec.markX) + stepX);
        rec.markY = ClampShort(int64_t(rec.markY) + stepY);
    } else {
        rec.x = ClampShort(int64_t(rec.x) + stepX);
        rec.y = ClampShort(int64_t(rec.y) + stepY);
    }
}

// Settles a drag and returns the item to go on with: the same one, a copy in another list, or
// nullptr when no copy could be inserted.
CBarItem* CTempoHandler::DropAt(CBarItem& item, TScorePos& dropPlace, TScorePos& endPlace) const
{
    item.Invalidate();
    if (gHitPart != 0)
        return &item; // only the metronome mark moved against the text
    // Attached marks take the general path; the rest of the method deals with detached ones.
    if (item.IsStaffAttached())
        return CBarItemHandler::DropAt(item, dropPlace, endPlace);

    CTempo& tempo = Tempo(item);
    TTextDropTarget target;
    if (!GetMarkHost().ResolveDrop(tempo, dropPlace, endPlace, target))
        return &item;
    TTempoRec& rec = tempo.Rec();
    // Written before any copy is made, so that the copy carries the new place. x is replaced as
    // well, because it counts from the new position.
    rec.item.position = target.position;
    rec.item.time = target.time;
    rec.x = ClampShort(target.xOffset);
    if (gCtrlDown && target.staffTrkBar) {
        // Dropped with Ctrl onto a lower staff: the mark becomes a staff mark of that track.
        tempo.MarkDeleted();
        rec.y = target.staffOffset;
        CBarItem* copy = target.staffTrkBar->InsertItemCopy(tempo);
        if (!copy)
            return nullptr;
        // The original was marked deleted before it was copied, so the copy carries that flag and
        // must have it cleared to appear. The other branch below does the same.
        copy->Rec().flags &= static_cast<uint8_t>(~kItemDeleted);
        // Clearing this bit is what makes IsStaffAttached true for the copy.
        copy->As<CTempo>().Rec().modulation &= static_cast<uint8_t>(~kTempoDetached);
        return copy;
    }
    // A new bar needs the record in that bar's list. Within the same bar the item stays, and y
    // keeps what DragBy gave it.
    if (target.bar != target.previousBar && target.targetBar) {
        if (target.firstVisibleStaff)
            rec.y = ClampShort(target.firstVisibleStaff->YToOffset(target.dropY));
        tempo.MarkDeleted();
        CBarItem* copy = target.targetBar->InsertItem(tempo);
        if (!copy)
            return nullptr;
        copy->Rec().flags &= static_cast<uint8_t>(~kItemDeleted);
        return copy;
    }
    return &item;
}

// ---- values ------------------------------------------------------------------------------------

bool CTempoHandler::Perform(CScoreItem& item, int16_t, int16_t) const
{
    // Sends quarter notes per minute and not the displayed beat tempo: a dotted quarter at 80 is
    // sent as 120. Port and channel are unused.
    return GetMidi().SetTempo(Tempo(item).Rec().quarterTempo);
}

int16_t CTempoHandler::GetValue(const CBarItem& item) const
{
    return Tempo(item).Rec().tempo;
}

// Keeps the two tempos in step. Code that changes the beat note or its dot must call this again,
// or playback keeps the old quarter-note tempo.
void CTempoHandler::SetValue(CBarItem& item, int16_t value) const
{
    CTempo& tempo = Tempo(item);
    TTempoRec& rec = tempo.Rec();
    rec.tempo = std::clamp(value, CTempo::kMinTempo, CTempo::kMaxTempo);
    // Uses the clamped tempo, and the result is clamped again: a beat of 960 ticks at 400 would
    // give 800, so quarterTempo becomes 500 while tempo stays 400.
    rec.quarterTempo = CTempo::QuarterTempoOf(tempo.GetBeatValue(), tempo.IsDotted(), rec.tempo);
}

int16_t CTempoHandler::GetXOffset(const CBarItem& item) const
{
    return Tempo(item).Rec().x;
}

int16_t CTempoHandler::GetYOffset(const CBarItem& item) const
{
    return Tempo(item).Rec().y;
}

void CTempoHandler::SetXOffset(CBarItem& item, int16_t offset) const
{
    Tempo(item).Rec().x = offset;
}

void CTempoHandler::SetYOffset(CBarItem& item, int16_t offset) const
{
    Tempo(item).Rec().y = offset;
}

bool CTempoHandler::IsStaffAttached(const CBarItem& item) const
{
    return !Tempo(item).IsDetached();
}

void CTempoHandler::UpdateFonts(CScoreItem& item, const CFontArray* fontTable) const
{
    // In a record shorter than this the font specs could lie past its end.
    if (!fontTable || item.Header().length < CTempo::kLength)
        return;
    // The table collects the faces in use while saving, so it is changed through this call.
    auto* table = const_cast<CFontArray*>(fontTable);
    TTempoRec& rec = Tempo(item).Rec();
    // The fonts are mapped in local copies and then written back, so no reference into the packed
    // record is handed out.
    TFontSpec text = rec.textFont;
    TFontSpec mark = rec.markFont;
    table->MapToSystemFont(text.font);
    table->MapToSystemFont(mark.font);
    rec.textFont = text;
    rec.markFont = mark;
}

// ---- stored forms ------------------------------------------------------------------------------

int16_t CTempoHandler::ComputeLength(const CScoreItem& item) const
{
    // The body is read field by field, so a record read from a file is whole whatever its
    // stored length said.
    return item.Header().length >= CTempo::kLength ? CTempo::kLength : item.Header().length;
}

// The order of the reads is the stored format and must match WriteBody step for step. Offsets pass
// through the scaled reads, everything else is taken at its stored size.
void CTempoHandler::ReadBody(CScoreItem& item, CChunkStream& stream) const
{
    TTempoRec& rec = Tempo(item).Rec();
    uint8_t mark = stream.ReadByte();
    FromFileBits_1_1_1_1_4(mark);
    rec.mark = mark;
    rec.markSize = stream.ReadByte();
    rec.quarterTempo = stream.ReadShort();
    rec.tempo = stream.ReadShort();
    rec.x = stream.ReadScaledShort();
    rec.y = stream.ReadScaledShort();
    stream.ReadFontSpec(&rec.textFont);
    rec.markX = stream.ReadScaledShort();
    rec.markY = stream.ReadScaledShort();
    stream.ReadFontSpec(&rec.markFont);
    // The text's 31 bytes and the modulation byte follow each other in the record.
    stream.ReadBytes(rec.text, CTempo::kTextSize + 1);
    // The byte arrived with the text in file bit order, so it is converted after that read.
    uint8_t modulation = rec.modulation;
    FromFileBits_1_1_1_1_4(modulation);
    rec.modulation = modulation;
    // Set last, to the size in memory, which differs from the number of bytes read.
    item.Header().length = CTempo::kLength;
}

void CTempoHandler::WriteBody(const CScoreItem& item, CChunkStream& stream) const
{
    // The reader always takes a whole body, so a record too short to be a tempo mark is written
    // whole, its missing fields zero.
    TTempoRec rec{};
    // The clamp keeps the copy inside both the item and the local record, whatever the header
    // says, a negative length included.
    const int length = std::clamp<int>(item.Header().length, 0, CTempo::kLength);
    std::memcpy(&rec, item.Bytes(), static_cast<std::size_t>(length));
    stream.WriteByte(ToFileBits_1_1_1_1_4(rec.mark));
    stream.WriteByte(rec.markSize);
    stream.WriteShort(rec.quarterTempo);
    stream.WriteShort(rec.tempo);
    stream.WriteScaledShort(rec.x);
    stream.WriteScaledShort(rec.y);
    stream.WriteFontSpec(&rec.textFont);
    stream.WriteScaledShort(rec.markX);
    stream.WriteScaledShort(rec.markY);
    stream.WriteFontSpec(&rec.markFont);
    // Just the 31 text bytes are written here, because the modulation byte after them needs its
    // bits converted first.
    stream.WriteBytes(rec.text, CTempo::kTextSize);
    stream.WriteByte(ToFileBits_1_1_1_1_4(rec.modulation));
}

// Converts a record whose bytes already lie at their places in memory, changing byte order, flag
// bits and offset scale. It must run once for a record: a second pass would swap and scale the
// values again.
void CTempoHandler::ConvertRaw(CScoreItem& item) const
{
    CTempo& tempo = Tempo(item);
    // A record too short to hold the fields is marked deleted and otherwise left unconverted.
    if (item.Header().length < CTempo::kLength) {
        tempo.MarkDeleted();
        return;
    }
    TTempoRec& rec = tempo.Rec();
    // These bytes are the record itself, so each field has to be read from its own place before it
    // is overwritten. The mark size and the text are single bytes and need no change.
    const unsigned char* bytes = item.Bytes();
    uint8_t mark = rec.mark;
    uint8_t modulation = rec.modulation;
    FromFileBits_1_1_1_1_4(mark);
    FromFileBits_1_1_1_1_4(modulation);
    rec.mark = mark;
    rec.modulation = modulation;
    rec.quarterTempo = TempoBigShort(bytes + offsetof(TTempoRec, quarterTempo));
    rec.tempo = TempoBigShort(bytes + offsetof(TTempoRec, tempo));
    rec.x = TempoTimesFive(TempoBigShort(bytes + offsetof(TTempoRec, x)));
    rec.y = TempoTimesFive(TempoBigShort(bytes + offsetof(TTempoRec, y)));
    rec.textFont = BigFontSpec(bytes + offsetof(TTempoRec, textFont));
    rec.markX = TempoTimesFive(TempoBigShort(bytes + offsetof(TTempoRec, markX)));
    rec.markY = TempoTimesFive(TempoBigShort(bytes + offsetof(TTempoRec, markY)));
    rec.markFont = BigFontSpec(bytes + offsetof(TTempoRec, markFont));
}
