/*
 * Supplies the base behaviour of rests and chords: durations, moving an item together with what is
 * linked to it, the list of marks, and the stored form. Drawing runs from DrawMarks through
 * DrawMark to PlaceMark, which picks side, step and x from the glyph information; hit testing
 * reaches the same placement through GetMarkBounds. Edits that change a record's length work
 * through the current track-bar in gScoreContext and may hand back a new address. For reading,
 * ConvertHeadFields has to run before ConvertMarks, which needs the mark count in memory bit
 * order.
 */
#include "notation/RawHeadHandler.h"

#include "foundation/ByteOrder.h"
#include "model/Bar.h"
#include "model/BitOrder.h"
#include "model/ChunkStream.h"
#include "model/ScoreContext.h"
#include "model/ItemRefList.h"
#include "model/Score.h"
#include "model/Staff.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "notation/Artist.h"
#include "notation/Beam.h"
#include "notation/DrawingState.h"
#include "notation/Durations.h"
#include "notation/FontChoices.h"
#include "notation/GlyphInfo.h"
#include "notation/RawHead.h"
#include "notation/RawNote.h"
#include "platform/MulDiv.h"

#include <algorithm>
#include <cstring>
#include <memory>

// DrawMarks takes the item's x from here, so it must be set before the marks are drawn.
int32_t gCurrentItemX = 0;

namespace {

constexpr int kDefaultSpacing = 6; // points between staff lines without a staff

// Reads a big-endian signed value: the bytes FF FE give -2.
int16_t BigShort(const unsigned char* p)
{
    return static_cast<int16_t>(ReadBigU16(p));
}

// Stores in the machine's own byte order; the copy allows odd addresses inside packed records.
void PutShort(unsigned char* p, int16_t v)
{
    std::memcpy(p, &v, 2);
}

// Brings a stored length up to memory units, 13 to 65. The product is formed unsigned and cut to
// 16 bits, so 7000 becomes -30536 without signed overflow.
int16_t TimesFive(int16_t v)
{
    return static_cast<int16_t>(static_cast<uint16_t>(v) * 5u);
}

} // namespace

// Tells by address whether the item lies in the current track-bar's buffer. Null means it lives
// elsewhere, such as in a separate copy, and cannot be resized through the track-bar.
CTrkBar* CRawHeadHandler::StoreOf(CBarItem& item)
{
    CTrkBar* store = gScoreContext.trkBar;
    if (!store)
        return nullptr;
    const unsigned char* data = store->Items().GetData();
    const int32_t length = store->Items().GetLength();
    if (!data || item.Bytes() < data || item.Bytes() >= data + length)
        return nullptr;
    return store;
}

// Has to be called before an item in that track-bar is written to. Without a track-bar or document
// it does nothing.
void PrepareLinkedStore(CTrkBar* store)
{
    if (store && gScoreContext.document)
        gScoreContext.document->PrepareChange(int16_t(store->GetBarIndex()), store);
}

// The first bar has no predecessor, so bar index 0 is left out.
void PreparePreviousStore(const CTrkBar& store)
{
    if (store.GetBarIndex() > 0 && gScoreContext.score)
        PrepareLinkedStore(gScoreContext.score->GetTrkBar(int16_t(store.GetTrackIndex()),
                                                          int16_t(store.GetBarIndex() - 1)));
}

// Segments name their bars relative to the beam's own bar: for an item in bar 5 and a beam stored
// in bar 4, entries with offset 1 and the old position are the ones moved.
void MoveBeamEntries(CBarItem& item, const CTrkBar& beamStore, int barIndex, int16_t oldPosition,
                     int16_t newPosition)
{
    CBeam& beam = item.As<CBeam>();
    const int barOffset = barIndex - beamStore.GetBarIndex();
    for (int n = 0; n < beam.GetSegmentCount(); ++n) {
        TBeamSegment& segment = beam.Segment(n);
        if (segment.startBar == barOffset && segment.startPos == oldPosition) {
            segment.startPos = newPosition;
            // The beam's own position follows the start of its first segment, so both must change
            // together.
            if (n == 0)
                beam.Rec().item.position = newPosition;
        }
        if (segment.endBar == barOffset && segment.endPos == oldPosition)
            segment.endPos = newPosition;
    }
    beam.Rec().item.workFlags |= kWorkRelayout;
}

// One shared instance, created on the first call; CRawHead uses it when a record has no handler of
// its own.
const CRawHeadHandler& RawHeadHandler()
{
    static const CRawHeadHandler handler;
    return handler;
}

// ---- shared helpers -----------------------------------------------------------------------------

bool CRawHeadHandler::IsRestItem(const CRawHead& head)
{
    return head.IsRest();
}

TGlyphInfo CRawHeadHandler::MarkGlyphs(const TNoteMark& mark)
{
    TGlyphInfo info = GetGlyphInfo(mark.code);
    // These marks carry their character themselves. Both glyphs are set alike, so flipping such a
    // mark changes its side but never its shape.
    if (mark.code == kMarkSymbol || mark.code == kMarkGuitar) {
        const TNoteMark& m = mark;
        info.glyph = static_cast<uint8_t>(m.extra.glyph.character);
        info.flippedGlyph = info.glyph;
    }
    return info;
}

int CRawHeadHandler::StepToY(int step)
{
    if (const CStaff* staff = gScoreContext.staff)
        return staff->StepToY(step);
    // A step is half a space and y grows downwards: without a staff, step 4 lies at -12.
    return -step * kDefaultSpacing / 2;
}

int CRawHeadHandler::GetSpacing()
{
    return gScoreContext.staff ? gScoreContext.staff->GetLineSpacing() : kDefaultSpacing;
}

int CRawHeadHandler::GetStaffFontSize()
{
    return gScoreContext.staff ? gScoreContext.staff->GetStaffHeight() : 4 * kDefaultSpacing;
}

// Turns quarter spaces into page distance; with a spacing of 6, two quarters give 3.
int CRawHeadHandler::QuarterSpaces(int n)
{
    return MulDiv(n, GetSpacing(), 4);
}

// ---- rhythm -------------------------------------------------------------------------------------

void CRawHeadHandler::CycleDots(CRawHead& head) const
{
    head.SetDots((head.GetDots() + 1) & 3);
}

// Dots are added in whole ticks, then the tuplet ratio is applied in floating point: 480 ticks in
// a 3:2 tuplet last 320. A whole-bar value takes the bar's length, or 1920 without a bar, and
// ignores dots and ratio. Halving applies to both cases.
double CRawHeadHandler::GetDuration(const CRawHead& head) const
{
    const TRawHeadRec& rec = head.Rec();
    double result;
    const int code = head.GetValueCode();
    if (code == kValueWholeBar) {
        result = gScoreContext.bar ? gScoreContext.bar->GetLength() : 1920;
    } else {
        int d = CDurations::GetTicks(static_cast<int16_t>(code));
        int increment = d / 2;
        for (int i = 0; i < head.GetDots(); ++i) {
            d += increment;
            increment /= 2;
        }
        result = d;
        // A divisor of 0 means no tuplet and must not reach the division.
        if (rec.tupletDivisor != 0)
            result = result * rec.tupletMultiplier / rec.tupletDivisor;
    }
    if (head.IsHalved())
        result /= 2;
    return result;
}

double CRawHeadHandler::GetEndTimeExact(const CRawHead& head) const
{
    return head.Rec().item.time + head.GetDuration();
}

int CRawHeadHandler::GetFlagCount(const CRawHead& head) const
{
    const int code = head.GetValueCode();
    // Flags begin with the eighth: code 4 has one, code 8 has five.
    return code >= 4 ? code - 3 : 0;
}

void CRawHeadHandler::SetBeamed(CRawHead& head, bool beamed) const
{
    uint8_t& rhythm = head.Rec().rhythm;
    rhythm = static_cast<uint8_t>(beamed ? rhythm | kRhythmBeamed : rhythm & ~kRhythmBeamed);
}

// Moves the item and the ends of slurs, lines, tuplets and beams that sit at its old position. The
// searches run while the item still has that position, so it is written last.
void CRawHeadHandler::MoveToPosition(CBarItem& item, int16_t position) const
{
    CRawHead& head = item.As<CRawHead>();
    const int16_t old = item.Rec().position;
    CTrkBar* store = StoreOf(item);
    // Outside the current track-bar there are no links to follow, so the position alone is set.
    if (!store || old == position) {
        item.Rec().position = position;
        return;
    }
    CTrkBar* const savedFound = gFoundTrkBar;

    // Slurs and lines: those starting here take the position, those ending here (found in this
    // bar or an earlier one) the end position.
    auto linked = std::make_unique<TItemRefList>();
    for (const bool ending : {false, true}) {
        const bool links = ending ? head.HasSlurEnd() || head.HasLineEnd()
                                  : head.HasSlurStart() || head.HasLineStart();
        if (!links)
            continue;
        linked->Init();
        linked->CollectLinked(*store, head, -1, ending);
        for (int n = 0; n < linked->GetCount(); ++n) {
            const TItemRef& ref = (*linked)[n];
            // A slur or line ending here may be stored in an earlier bar, so its own track-bar is
            // prepared before the change.
            PrepareLinkedStore(ref.trkBar);
            if (ending)
                ref.item->SetEndPosition(position);
            else
                ref.item->SetPosition(position);
        }
    }

    // Tuplets over the item: an end at the old position moves; each is laid out again.
    if (head.IsInTuplet()) {
        CBarItem* tuplets[TItemRefList::kCapacity];
        const int count = store->CollectNoteLinks(head, tuplets, TItemRefList::kCapacity, 4);
        for (int n = 0; n < count; ++n) {
            CBarItem& tuplet = *tuplets[n];
            if (tuplet.Rec().position == old)
                tuplet.SetPosition(position);
            // The end position is comparable just for a tuplet that ends in its starting bar;
            // otherwise an equal number would mean a place in another bar.
            if (tuplet.GetBarSpan() == 0 && tuplet.GetEndPosition() == old)
                tuplet.SetEndPosition(position);
            tuplet.Rec().workFlags |= kWorkRelayout;
        }
    }

    // The beam's entries of the item.
    if (head.IsBeamed()) {
        if (CBeam* beam = store->FindBeamOf(head)) {
            // Read right after FindBeamOf, which reports the beam's track-bar through this global.
            CTrkBar* beamStore = gFoundTrkBar ? gFoundTrkBar : store;
            PrepareLinkedStore(beamStore);
            MoveBeamEntries(*beam, *beamStore, store->GetBarIndex(), old, position);
        }
    }

    item.Rec().position = position;
    // Runs after the new position is in place, so the links are checked against where the item now
    // stands.
    store->CheckNoteLinks(head);
    gFoundTrkBar = savedFound;
}

// ---- marks --------------------------------------------------------------------------------------

CRawHead* CRawHeadHandler::AddMark(CRawHead& head, const TNoteMark& mark) const
{
    // The count has three bits in the record, so a full list is refused before anything is
    // changed.
    const int count = head.GetMarkCount();
    if (count >= kMaxMarks)
        return nullptr;
    // Rests accept just the codes from the fermata to the grand pause.
    if (IsRestItem(head) && (mark.code < kMarkFermata || mark.code > kMarkGrandPause))
        return nullptr;
    const int markLength = MarkLength(mark.code);
    // A length that disagrees with the code would be cut off by the next CheckMarks.
    if (mark.length != markLength)
        return nullptr;
    // Drops damaged marks first, so the new one goes directly behind the last good mark. This can
    // lower the count, which is why it is read again below.
    head.CheckMarks();
    const int place = head.GetMarksOffset() + head.GetMarksLength();
    const int needed = place + markLength;
    CRawHead* target = &head;
    // Spare room at the record's end is used before growing. With marks from byte 24 that take 8
    // bytes, another of 8 goes to byte 32 and needs a length of 40.
    if (needed > head.Header().length) {
        CTrkBar* store = StoreOf(head);
        if (!store)
            return nullptr;
        CBarItem* grown = store->ResizeItem(&head, needed - head.Header().length);
        if (!grown)
            return nullptr;
        // From here on the resized record is used, since the old reference may no longer be valid.
        target = &grown->As<CRawHead>();
    }
    target->SetMarkCount(target->GetMarkCount() + 1);
    std::memcpy(target->Bytes() + place, &mark, std::size_t(markLength));
    return target;
}

CRawHead* CRawHeadHandler::RemoveMark(CRawHead& head, int n) const
{
    const TNoteMark* mark = head.GetMark(n);
    if (!mark)
        return nullptr;
    // Code and length are taken out now, because closing the gap overwrites the mark.
    const int code = mark->code;
    const int markLength = mark->length;
    // Trills and tremolos go with the chord's rate, so removing the mark resets it.
    if (head.IsNote() &&
        (code == kMarkMajorTrill || code == kMarkMinorTrill || IsTremoloMark(code)))
        head.As<CRawNote>().SetRate(0);
    const int at = int(reinterpret_cast<const unsigned char*>(mark) - head.Bytes());
    const int length = head.Header().length;
    // Closes the gap and clears the freed tail: in a record of 40 bytes, removing 8 at byte 24
    // moves bytes 32 to 39 down and zeroes their old place.
    std::memmove(head.Bytes() + at, head.Bytes() + at + markLength,
                 std::size_t(length - at - markLength));
    std::memset(head.Bytes() + length - markLength, 0, std::size_t(markLength));
    head.SetMarkCount(head.GetMarkCount() - 1);
    // Inside a track-bar the record shrinks; elsewhere it keeps its length until it is compacted.
    if (CTrkBar* store = StoreOf(head)) {
        CBarItem* shrunk = store->ResizeItem(&head, -markLength);
        return shrunk ? &shrunk->As<CRawHead>() : &head;
    }
    return &head;
}

// The base item has a single line, so top and bottom are the same.
int CRawHeadHandler::GetTopLine(const CRawHead& head) const
{
    return head.GetHeadLine(0);
}

int CRawHeadHandler::GetBottomLine(const CRawHead& head) const
{
    return head.GetHeadLine(0);
}

int CRawHeadHandler::GetMarkPosition(CRawHead& head, bool) const
{
    return head.GetTopLine();
}

// Two steps, one space, away from the line on the asked side.
int CRawHeadHandler::GetMarkAnchorLine(CRawHead& head, bool above, bool) const
{
    return head.GetHeadLine(0) + (above ? 2 : -2);
}

int CRawHeadHandler::InitMark(CRawHead&, TNoteMark& mark, int code, int subIndex) const
{
    return mark.Init(code, subIndex);
}

// Finds the drawing point in three stages: the side and step, then y with the mark's own offset
// and the glyph's extent, then x centred on the head or stem. A missing mark gives the head's x at
// the top line.
POINT CRawHeadHandler::PlaceMark(CRawHead& head, int n, int headX) const
{
    const TNoteMark* mark = head.GetMark(n);
    if (!mark)
        return POINT{headX, StepToY(head.GetTopLine())};
    const int code = mark->code;
    // These marks skip the side rules; their stored offset counts from the top line, with positive
    // y upwards.
    if (code >= kMarkJazzFirst && code < 76) {
        return POINT{headX + head.ToDeviceUnits(mark->x),
                     StepToY(head.GetTopLine()) - head.ToDeviceUnits(mark->y)};
    }
    const TGlyphInfo info = MarkGlyphs(*mark);
    const bool flipped = (mark->flags & kMarkFlipped) != 0;
    const bool defaultAbove = DefaultSideAbove(head);
    const bool above = SideAbove(head, *mark, info);
    int step = info.kind == 1 ? (above ? head.GetTopLine() + 2 : head.GetBottomLine() - 2)
                              : head.GetMarkPosition(above);

    const int rule = info.flags >> 4;
    // Rule 2 keeps the mark outside the staff: a step of 3 above becomes 5, while one already at 8
    // stays.
    if (rule == 2) {
        // The limits differ by one, 5 above and -6 below.
        step = above ? std::max(step, 5) : std::min(step, -6);
    } else if (rule == 1 && step % 2 == 0) {
        // Rule 1 moves a mark off an even step, away from the head: 2 becomes 3 above, -4 becomes
        // -5 below. Further out, such as at 6 or -6, it stays.
        if (above && step <= 5)
            ++step;
        else if (!above && step >= -5)
            --step;
    }

    int x = headX + head.ToDeviceUnits(mark->x);
    int y = StepToY(step);
    // An upside-down glyph trades its height for its depth. Where both glyphs are the same
    // character nothing turns over, so the extents stay.
    const bool swapped = flipped && info.glyph != info.flippedGlyph;
    if (above) {
        // The stored offset points away from the head on either side, so a flipped mark keeps its
        // distance.
        y -= head.ToDeviceUnits(mark->y);
        if (rule != 1)
            y -= QuarterSpaces((swapped ? info.height : info.depth) - 1);
    } else {
        y += head.ToDeviceUnits(mark->y);
        if (rule != 1)
            y += QuarterSpaces((swapped ? info.depth : info.height) - 1);
    }

    if ((info.flags & 0x01) != 0) {
        int w = 0;
        if (gCurrentArtist)
            w = gCurrentArtist->GetMappedGlyphWidth(above ? info.glyph : info.flippedGlyph);
        // Marks with this bit line up with the stem when they stand on its side; elsewhere they
        // are centred on the head.
        const bool stemSide = (info.flags & 0x02) != 0 && above == defaultAbove;
        if (!stemSide)
            x += gHeadWidth / 2;
        else if (above)
            x += gHeadWidth - gStemPixels;
        // Moves back by half the glyph, so a head 10 wide and a glyph 6 wide give x + 5 - 3. At
        // least one unit is taken off, even when no width is known.
        x -= std::max(1, w / 2);
    }
    return POINT{x, y};
}

bool CRawHeadHandler::IsMarkAbove(CRawHead& head, int n) const
{
    const TNoteMark* mark = head.GetMark(n);
    if (!mark)
        return false;
    // For these codes the side is a stored flag and is not derived from the stem.
    if (mark->code >= kMarkJazzFirst && mark->code < 76)
        return (mark->flags & kMarkAbove) != 0;
    return SideAbove(head, *mark, MarkGlyphs(*mark));
}

// This is the side of the stem. Rests and values without a stem, codes 0 and 1, count as above.
bool CRawHeadHandler::DefaultSideAbove(const CRawHead& head)
{
    if (head.IsRest() || head.GetValueCode() < kValueHalf)
        return true;
    return head.IsStemUp();
}

// Kind 1 stands on the stem side, kind 0 opposite, kind 2 above and the rest below; the flipped
// flag then reverses the result. With the stem up, a kind 0 mark goes below, and above when
// flipped.
bool CRawHeadHandler::SideAbove(const CRawHead& head, const TNoteMark& mark,
                                const TGlyphInfo& info)
{
    const bool defaultAbove = DefaultSideAbove(head);
    bool natural;
    if (info.kind == 1)
        natural = defaultAbove;
    else if (info.kind == 0)
        natural = !defaultAbove;
    else
        natural = info.kind == 2;
    return natural != ((mark.flags & kMarkFlipped) != 0);
}

void CRawHeadHandler::DrawMarks(CRawHead& head) const
{
    CArtist* artist = gCurrentArtist;
    if (!artist)
        return;
    const int x = gCurrentItemX;
    // Zero stands for normal size, in which case the font is neither scaled nor reset.
    const int percent = head.Header().sizePercent;
    if (percent != 0)
        artist->SetFontSizeScaled(percent, GetStaffFontSize());
    for (int n = 0; n < head.GetMarkCount(); ++n) {
        const TNoteMark* mark = head.GetMark(n);
        if (!mark)
            break;
        // A hidden mark is skipped but keeps its index, as n counts stored marks.
        if ((mark->flags & kMarkHidden) == 0)
            head.DrawMark(n, x);
    }
    if (percent != 0)
        artist->SetFontSize(GetStaffFontSize());
}

void CRawHeadHandler::DrawMark(CRawHead& head, int n, int x) const
{
    CArtist* artist = gCurrentArtist;
    const TNoteMark* mark = head.GetMark(n);
    if (!artist || !mark)
        return;
    // Marks with their own font are drawn between PushFont and PopFont, so the caller's font
    // survives.
    if (IsGlyphMark(mark->code)) {
        const int16_t character = mark->extra.glyph.character;
        const TFontSpec font = mark->extra.glyph.font;
        artist->PushFont();
        head.SelectFont(font);
        // Placed after the font is selected, because PlaceMark measures the glyph with the artist.
        const POINT at = head.PlaceMark(n, x);
        // The font map applies to the music font; characters of other fonts are drawn as they are.
        if (font.font == gMusicFont.font)
            artist->DrawMappedGlyph(at.x, at.y, character);
        else
            artist->DrawGlyph(at.x, at.y, character);
        artist->PopFont();
        return;
    }
    const TGlyphInfo info = MarkGlyphs(*mark);
    const int glyph = (mark->flags & kMarkFlipped) != 0 ? info.flippedGlyph : info.glyph;
    const bool digit = glyph >= '0' && glyph <= '5';
    TFontSpec before;
    artist->GetFont(before);
    // Digits 0 to 5 are drawn at three quarters of the staff size, 18 for a staff height of 24.
    // The size is set before PlaceMark so that the centring uses the smaller glyph.
    if (digit)
        artist->SetFontSize(MulDiv(GetStaffFontSize(), 75, 100));
    const POINT at = head.PlaceMark(n, x);
    artist->DrawMappedGlyph(at.x, at.y, glyph);
    // Goes back to the size found on entry, which DrawMarks may have scaled for the item.
    if (digit)
        artist->SetFontSize(before.size);
}

void CRawHeadHandler::GetMarkBounds(CRawHead& head, int n, RECT& bounds) const
{
    bounds = RECT{0, 0, 0, 0};
    const TNoteMark* mark = head.GetMark(n);
    if (!mark)
        return;
    const TGlyphInfo info = MarkGlyphs(*mark);
    // The x comes from the item's position in the bar, not from gCurrentItemX, so this works
    // outside drawing.
    const int barX = gScoreContext.bar ? gScoreContext.bar->PosToX(head.Rec().item.position) : 0;
    const bool flipped = (mark->flags & kMarkFlipped) != 0;
    const POINT at = head.PlaceMark(n, barX);
    const int width = gCurrentArtist ? gCurrentArtist->GetMappedGlyphWidth(info.glyph) : 0;
    int height = info.height;
    int depth = info.depth;
    // The same exchange as in PlaceMark, needed for the box to fit a glyph drawn upside down.
    if (flipped && info.glyph != info.flippedGlyph)
        std::swap(height, depth);
    bounds = RECT{at.x, at.y - QuarterSpaces(height), barX + width, at.y + QuarterSpaces(depth)};
}

// The first mark containing the point wins, edges included, and is reported through gHitPart and
// gHitPartCode; a miss leaves both untouched.
bool CRawHeadHandler::HitTestMarks(CRawHead& head, int x, int y) const
{
    for (int n = 0; n < head.GetMarkCount(); ++n) {
        if (!head.GetMark(n))
            break;
        RECT r;
        head.GetMarkBounds(n, r);
        const int left = std::min(r.left, r.right), right = std::max(r.left, r.right);
        const int top = std::min(r.top, r.bottom), bottom = std::max(r.top, r.bottom);
        if (x >= left && x <= right && y >= top && y <= bottom) {
            gHitPart = static_cast<int16_t>(n);
            gHitPartCode = kPartMark;
            return true;
        }
    }
    return false;
}

// ---- stored form --------------------------------------------------------------------------------

void CRawHeadHandler::WriteHeadFields(const CRawHead& head, CChunkStream& stream)
{
    // The order must match the record's layout from the tuplet divisor on, because the reader
    // converts these bytes in place. The stem byte is not written here.
    const TRawHeadRec& rec = head.Rec();
    stream.WriteByte(rec.tupletDivisor);
    stream.WriteByte(rec.tupletMultiplier);
    stream.WriteByte(ToFileBits_1_1_1_1_1_1_2(rec.rhythm));
    stream.WriteByte(ToFileBits_1_3_4(rec.value));
}

// Undoes the bit order of WriteHeadFields. It must run just once for a record that was read, as a
// second pass would scramble the bits.
void CRawHeadHandler::ConvertHeadFields(CRawHead& head)
{
    TRawHeadRec& rec = head.Rec();
    uint8_t rhythm = rec.rhythm;
    uint8_t value = rec.value;
    FromFileBits_1_1_1_1_1_1_2(rhythm);
    FromFileBits_1_3_4(value);
    rec.rhythm = rhythm;
    rec.value = value;
}

void CRawHeadHandler::WriteMarks(const CRawHead& head, CChunkStream& stream)
{
    for (int n = 0; n < head.GetMarkCount(); ++n) {
        const TNoteMark* found = head.GetMark(n);
        if (!found)
            break;
        // Starting from zeros and copying no more than the mark's own length keeps neighbouring
        // bytes out of the unused fields.
        TNoteMark mark{};
        std::memcpy(&mark, found, std::min<std::size_t>(sizeof(mark), std::size_t(found->length)));
        stream.WriteShort(mark.length);
        stream.WriteByte(mark.code);
        stream.WriteByte(ToFileBits_1_1_1_1_2_2(mark.flags));
        stream.WriteScaledShort(mark.x);
        stream.WriteScaledShort(mark.y);
        const int code = mark.code;
        // Field order from here on has to agree with the byte offsets that ConvertMarks uses.
        if (mark.length != MarkLength(code)) {
            // A damaged mark keeps its bytes; the reader cuts the list there again.
            if (mark.length > 8)
                stream.WriteBytes(reinterpret_cast<const unsigned char*>(found) + 8,
                                  mark.length - 8);
        } else if (code == kMarkArpeggio) {
            stream.WriteShort(mark.extra.arpeggio.value);
            stream.WriteScaledShort(mark.extra.arpeggio.length);
        } else if (IsJazzMark(code)) {
            stream.WriteByte(mark.extra.jazz.value);
            stream.WriteByte(mark.extra.jazz.style);
            stream.WriteScaledShort(mark.extra.jazz.endX);
            stream.WriteScaledShort(mark.extra.jazz.endY);
        } else if (IsGlyphMark(code)) {
            stream.WriteShort(mark.extra.glyph.character);
            stream.WriteFontSpec(&mark.extra.glyph.font);
        } else if (IsTrillMark(code)) {
            stream.WriteScaledShort(mark.extra.trill.startX);
            stream.WriteScaledShort(mark.extra.trill.offsetY);
            stream.WriteShort(mark.extra.trill.barOffset);
            stream.WriteShort(mark.extra.trill.endPos);
        }
    }
}

// Turns the marks from file order to memory order in place. It steps through them itself, since
// GetMark expects lengths already in the machine's byte order.
void CRawHeadHandler::ConvertMarks(CRawHead& head)
{
    const int length = head.Header().length;
    const int count = head.GetMarkCount();
    int offset = head.GetMarksOffset();
    int good = 0;
    for (; good < count; ++good) {
        if (offset + 8 > length)
            break;
        unsigned char* p = head.Bytes() + offset;
        const int16_t markLength = BigShort(p);
        const int code = p[2];
        // The length is checked before anything is written, so a mark that fails keeps its file
        // bytes.
        if (markLength != MarkLength(code) || offset + markLength > length)
            break;
        PutShort(p, markLength);
        uint8_t flags = p[3];
        FromFileBits_1_1_1_1_2_2(flags);
        p[3] = flags;
        PutShort(p + 4, TimesFive(BigShort(p + 4)));
        PutShort(p + 6, TimesFive(BigShort(p + 6)));
        if (code == kMarkArpeggio) {
            PutShort(p + 8, BigShort(p + 8));
            PutShort(p + 10, TimesFive(BigShort(p + 10)));
        } else if (IsJazzMark(code)) {
            // Bytes 8 and 9 are single-byte fields and need no conversion.
            PutShort(p + 10, TimesFive(BigShort(p + 10)));
            PutShort(p + 12, TimesFive(BigShort(p + 12)));
        } else if (IsGlyphMark(code)) {
            PutShort(p + 8, BigShort(p + 8));
            PutShort(p + 10, BigShort(p + 10));
            PutShort(p + 12, BigShort(p + 12));
            p[15] = 0;
        } else if (IsTrillMark(code)) {
            PutShort(p + 8, TimesFive(BigShort(p + 8)));
            // The first two trill fields are distances and are scaled; the bar offset and end
            // position are just reordered.
            PutShort(p + 10, TimesFive(BigShort(p + 10)));
            PutShort(p + 12, BigShort(p + 12));
            PutShort(p + 14, BigShort(p + 14));
        }
        offset += markLength;
    }
    // Marks behind the first bad one are still in file order, so the count must leave them out.
    if (good != count)
        head.SetMarkCount(good);
}
