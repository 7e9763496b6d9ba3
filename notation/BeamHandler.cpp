/*
 * Draws, hit-tests, drags, nudges, stores and takes apart beams for the generic item code.
 * HitTestPart leaves the part it struck in gHitPart, and DragBy hands that part to the beam;
 * BeginDrag and EndDrag frame those moves. DrawInContext derives the stems from the line, writes
 * the primary line's stem bits back into the record, then draws stems, primary line and further
 * lines in that order. WriteBody and ConvertRaw must agree on the byte layout and on which fields
 * are scaled. Much of the work reads gScoreContext and gCurrentArtist, so the context must be set
 * for the beam first.
 */
#include "notation/BeamHandler.h"

#include "foundation/ByteOrder.h"
#include "foundation/Errors.h"
#include "foundation/Input.h"
#include "model/Bar.h"
#include "model/DragInfo.h"
#include "model/DragTaskFactory.h"
#include "model/BitOrder.h"
#include "model/ChunkStream.h"
#include "model/Line.h"
#include "model/Page.h"
#include "model/ScoreContext.h"
#include "model/ScoreContextSaver.h"
#include "model/Staff.h"
#include "model/TrkBar.h"
#include "notation/Artist.h"
#include "notation/Beam.h"
#include "notation/BeamHost.h"
#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "notation/EngraverSettings.h"
#include "notation/Note.h"
#include "notation/Rest.h"
#include "platform/MulDiv.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr int kDefaultSpacing = 6;
constexpr int kMaxCovered = 256;
constexpr int kDigitGlyph = 240; // the music font's digits 0-9 are 240-249

CBeam& BeamOf(CScoreItem& item)
{
    return item.As<CBeam>();
}

const CBeam& BeamOf(const CScoreItem& item)
{
    return item.As<CBeam>();
}

int16_t Clamp16(int value)
{
    return static_cast<int16_t>(std::clamp(value, -32768, 32767));
}

int16_t BigShort(const unsigned char* p)
{
    return static_cast<int16_t>(ReadBigU16(p));
}

void PutShort(unsigned char* p, int16_t v)
{
    // Copied bytewise, as the target inside a record need not be aligned; the value is stored in
    // the machine's own byte order.
    std::memcpy(p, &v, 2);
}

int16_t TimesFive(int16_t v)
{
    // The product is taken unsigned, so a large value wraps instead of overflowing a signed type.
    // 24 becomes 120, one staff space, and -3 becomes -15.
    return static_cast<int16_t>(static_cast<uint16_t>(v) * 5u);
}

int Spacing(const CStaff* staff)
{
    return staff ? staff->GetLineSpacing() : kDefaultSpacing;
}

int ToDevice(const CStaff* staff, int units)
{
    // Without a staff the default spacing of 6 stands for 120 units, so 60 units give 3 points.
    return staff ? staff->ToDeviceUnits(units) : MulDiv(units, kDefaultSpacing, 120);
}

// The digit glyphs of a tuplet number.
std::string NumberGlyphs(int number)
{
    std::string text;
    // 12 gives the glyph codes 241 and 242.
    for (char digit : std::to_string(number))
        text += static_cast<char>(kDigitGlyph + (digit - '0'));
    return text;
}

// The y a tuplet number stands at for a line whose middle is at y.
int NumberY(int middleY, bool firstStemUp, int spacing)
{
    // y grows downwards: over up stems the number stands half a space above the line, under down
    // stems two spaces below it. At spacing 6 and a middle of 100 that is 97 or 112.
    return firstStemUp ? middleY - spacing / 2 : middleY + 2 * spacing;
}

// A collected note or rest of the drawing: where its stem stands and ends.
struct TStemEntry
{
    // Entries are kept for rests too, because a further line may start or end at a rest; the note
    // flag keeps rests out of the stem work.
    TCoveredItem covered;
    int x = 0;     // the item's x (a rest: right of its glyph)
    int stemX = 0; // the stem's x (x, or the head's right side when the beam is above)
    int baseY = 0; // where the stem begins at the head
    int endY = 0;  // where it ends at the beam
    bool above = false;
    bool note = false;
};

// Thickness and gap of the lines in points at the beam's size; at least 1 each.
void LineMetrics(const CBeam& beam, const CStaff* staff, int& thickness, int& gap)
{
    thickness = ToDevice(staff, gEngraver->m_beamThickness);
    gap = ToDevice(staff, gEngraver->m_beamGap);
    // A size of 0 percent means that the beam has no size of its own, so the staff's measures
    // stand unscaled.
    const int percent = beam.Header().sizePercent;
    if (percent != 0) {
        thickness = MulDiv(thickness, percent, 100);
        gap = MulDiv(gap, percent, 100);
    }
    // Scaling can round a thin line down to 0; the floor of 1 keeps it visible and keeps the step
    // between lines at 2 or more.
    thickness = std::max(1, thickness);
    gap = std::max(1, gap);
}

} // namespace

const CBeamHandler& BeamHandler()
{
    // One shared instance, built at the first call; what differs from beam to beam lies in the
    // item passed in.
    static const CBeamHandler handler;
    return handler;
}

// ---- score item operations ----------------------------------------------------------------------

void CBeamHandler::GetBounds(CScoreItem& item, RECT& bounds) const
{
    const CBeam& beam = BeamOf(item);
    TBeamEnds ends;
    beam.GetLineEnds(ends);
    const int spacing = Spacing(CBeam::StaffAt(beam.GetStartStaff()));
    const int margin = spacing / 3;
    bounds = RECT{std::min(ends.x1, ends.x2) - margin, std::min(ends.y1, ends.y2) - margin,
                  std::max(ends.x1, ends.x2) + margin, std::max(ends.y1, ends.y2) + margin};
    const TBeamSegment& primary = beam.Rec().primary;
    // The number stands outside the line, so it widens the box: its glyphs are taken to reach from
    // its y up by one staff space. The y comes from NumberY, as in drawing, so the two must change
    // together.
    if (primary.tupletNumber != 0 && !beam.IsNumberHidden()) {
        const int y =
            NumberY((ends.y1 + ends.y2) / 2, (primary.flags & kSegmentFirstUp) != 0, spacing);
        bounds.top = std::min<LONG>(bounds.top, y - spacing);
        bounds.bottom = std::max<LONG>(bounds.bottom, y);
    }
}

// The first segment's start position is the item's position; reading it puts it back.
int16_t CBeamHandler::GetPosition(const CScoreItem& item) const
{
    auto& beam = const_cast<CBeam&>(BeamOf(item));
    beam.Rec().item.position = beam.Rec().primary.startPos;
    return beam.Rec().item.position;
}

int16_t CBeamHandler::ComputeLength(const CScoreItem& item) const
{
    // Works from the stored count, not GetSegmentCount, which is itself limited by the length.
    // Three segments give 20 + 48 = 68 bytes; a count of 0 still gives room for the primary line.
    return CBeam::LengthFor(std::max<int>(1, BeamOf(item).Rec().segmentCount));
}

CDragTask* CBeamHandler::CreateDragTask(CScoreItem&, int16_t) const
{
    return GetDragTaskFactory().CreateDragTask(EDragTaskKind::kBeam);
}

void CBeamHandler::BeginDrag(CScoreItem& item, TDragInfo* drag) const
{
    CBarItemHandler::BeginDrag(item, drag);
    // Clears the toggle left by the previous drag; without this a second Ctrl drag would not
    // change the feathering.
    CBeam::StartDrag();
}

void CBeamHandler::DragBy(CScoreItem& item, TDragInfo* drag) const
{
    if (!drag)
        return;
    // The keys are read again at each move, so pressing or releasing Ctrl or Alt takes effect in
    // the middle of a drag.
    ReadModifierKeys();
    BeamOf(item).DragPart(gHitPart, drag->unitDeltaX, drag->unitDeltaY);
}

void CBeamHandler::EndDrag(CScoreItem& item, TDragInfo* drag) const
{
    CBeam& beam = BeamOf(item);
    const bool moved = drag && drag->moved;
    // Called even when nothing moved or there is no drag record, since it also makes the beam
    // visible again.
    beam.FinishDrag(moved);
    if (!moved)
        return;
    // The covered notes' stems are redrawn, in the bars that hold them.
    if (CTrkBar* owner = beam.FindOwner()) {
        // MakeCurrent below changes the score context, and the code after this block needs the
        // beam's own bar and page, so the context is saved for the length of the block.
        CScoreContextSaver saver;
        TCoveredItem covered[kMaxCovered];
        const int count = beam.CollectCovered(*owner, covered, kMaxCovered);
        for (int i = 0; i < count; ++i) {
            covered[i].trkBar->MakeCurrent();
            covered[i].item->Invalidate();
        }
    }
    // A beam that reaches a later system on the same page redraws that system too.
    const CBar* bar = gScoreContext.bar;
    const TBarScoreLinks* links = CBar::GetScoreLinks();
    CScore* score = gScoreContext.score;
    CPage* page = gScoreContext.page;
    // A beam with endBar 0 ends in its own bar and so cannot reach another system.
    if (!bar || !links || !links->getBar || !links->getLineBounds || !score || !page ||
        beam.Rec().primary.endBar == 0)
        return;
    const CBar* reached = bar->GetRelativeBar(beam.Rec().primary.endBar);
    CLine* line = reached ? reached->GetLine() : nullptr;
    // Nothing more is needed when the last bar stands in the same system, and a system on another
    // page is left alone.
    if (!line || line == bar->GetLine() || line->GetPage() != page)
        return;
    RECT bounds;
    links->getLineBounds(*line, bounds);
    AddWidenedDirtyRect(*score, *page, page->GetIndex(), bounds);
}

void CBeamHandler::Nudge(CScoreItem& item, int horizontalSteps, int verticalSteps) const
{
    CBeam& beam = BeamOf(item);
    const CBar* bar = gScoreContext.bar;
    if (beam.IsTremolo() && horizontalSteps != 0 && bar) {
        // The primary line is passed over. Start and end move in opposite directions, so a stroke
        // is narrowed or widened about its middle.
        for (int n = 1; n < beam.GetSegmentCount(); ++n) {
            TBeamSegment& segment = beam.Segment(n);
            segment.startPos = Clamp16(bar->NextDistinctPos(segment.startPos, horizontalSteps));
            segment.endPos = Clamp16(bar->NextDistinctPos(segment.endPos, -horizontalSteps));
        }
    }
    if (verticalSteps != 0) {
        if (const CStaff* staff = CBeam::StaffAt(beam.GetStartStaff())) {
            TBeamSegment& primary = beam.Rec().primary;
            // The step is worked out at the start alone and the same change is given to both ends,
            // so the slope stays. Positive steps go up, against the direction of y, hence the
            // minus.
            const int delta = staff->NextDistinctOffset(primary.startOffset, -verticalSteps) -
                              primary.startOffset;
            primary.startOffset = Clamp16(primary.startOffset + delta);
            primary.endOffset = Clamp16(primary.endOffset + delta);
        }
    }
    // Puts the item's position back in line with the first segment's start, which the item code
    // reads.
    beam.Rec().item.position = beam.Rec().primary.startPos;
}

// The body is written in exactly the bytes the record's length gives, so the reader, which
// takes them as they are, stays in step with the stream.
void CBeamHandler::WriteBody(const CScoreItem& item, CChunkStream& stream) const
{
    const CBeam& beam = BeamOf(item);
    const TBeamRec& rec = beam.Rec();
    // A record too short for one segment is still written as 36 bytes.
    const int length = std::max<int>(item.Header().length, CBeam::LengthFor(1));
    stream.WriteByte(ToFileBits_1_1_1_1_1_1_1_1(rec.beamFlags));
    stream.WriteByte(ToFileBits_3_3_1_1(rec.staffOffsets));
    stream.WriteByte(rec.segmentCount);
    stream.WriteByte(rec.subdivision);
    stream.WriteByte(static_cast<uint8_t>(rec.startLine));
    stream.WriteByte(static_cast<uint8_t>(rec.endLine));
    const int room = (length - CBeam::kHeadLength) / CBeam::kSegmentLength;
    for (int n = 0; n < room; ++n) {
        TBeamSegment segment{};
        // A segment that does not lie wholly within the record is written as zeros, so nothing
        // past its end is read.
        if (CBeam::LengthFor(n + 1) <= item.Header().length)
            segment = beam.Segment(n);
        stream.WriteByte(ToFileBits_1_1_1_1_1_3(segment.flags));
        stream.WriteByte(segment.tupletNumber);
        stream.WriteByte(segment.startBar);
        stream.WriteByte(segment.endBar);
        stream.WriteShort(segment.startPos);
        stream.WriteShort(segment.endPos);
        // Insets and offsets go through the scaled writer and positions do not; ConvertRaw
        // multiplies just these four fields by five when it reads them.
        stream.WriteScaledShort(segment.startInset);
        stream.WriteScaledShort(segment.endInset);
        stream.WriteScaledShort(segment.startOffset);
        stream.WriteScaledShort(segment.endOffset);
    }
    // Bytes left over after the last whole segment are written as zeros: a length of 60 holds two
    // segments in 52 bytes and gets 8 more.
    for (int n = CBeam::LengthFor(room); n < length; ++n)
        stream.WriteByte(0);
}

// Turns a body as read from the file into the form used in memory, in place. It must run once on a
// record: a second pass would scale the insets and offsets by five again.
void CBeamHandler::ConvertRaw(CScoreItem& item) const
{
    CBeam& beam = BeamOf(item);
    TBeamRec& rec = beam.Rec();
    const int length = item.Header().length;
    // The count is checked against the length before a segment is touched, as the loop below would
    // otherwise run past the record. Three segments need 68 bytes, so a record of 52 is refused; a
    // longer one passes.
    const int count = length >= CBeam::LengthFor(1) ? rec.segmentCount : 0;
    if (count < 1 || count > CBeam::kMaxSegments || CBeam::LengthFor(count) > length)
        RaiseError(kErrBadFormat);
    uint8_t beamFlags = rec.beamFlags;
    uint8_t staffOffsets = rec.staffOffsets;
    FromFileBits_1_1_1_1_1_1_1_1(beamFlags);
    FromFileBits_3_3_1_1(staffOffsets);
    rec.beamFlags = beamFlags;
    rec.staffOffsets = staffOffsets;
    for (int n = 0; n < count; ++n) {
        // LengthFor(n) is also the offset of segment n, as it counts the head and the n segments
        // before it: segment 0 starts at byte 20, segment 1 at 36.
        unsigned char* p = item.Bytes() + CBeam::LengthFor(n);
        FromFileBits_1_1_1_1_1_3(p[0]);
        PutShort(p + 4, BigShort(p + 4));
        PutShort(p + 6, BigShort(p + 6));
        // Bytes 8 to 15 hold the two insets and two offsets, which are scaled as well as swapped;
        // the positions at 4 and 6 are swapped only.
        for (int field = 8; field < 16; field += 2)
            PutShort(p + field, TimesFive(BigShort(p + field)));
    }
}

// ---- drawing ------------------------------------------------------------------------------------

void CBeamHandler::DrawInContext(CBarItem& item) const
{
    CBeam& beam = BeamOf(item);
    CArtist* artist = gCurrentArtist;
    const CBar* bar = gScoreContext.bar;
    if (!artist || !bar)
        return;
    const int segmentCount = beam.GetSegmentCount();
    if (segmentCount == 0)
        return;
    const CStaff* staff = CBeam::StaffAt(beam.GetStartStaff());
    const int spacing = Spacing(staff);
    TBeamEnds ends;
    beam.GetLineEnds(ends);
    const int stemSide = ends.headWidth - ends.stemWidth;
    int x1 = ends.x1;
    int x2 = ends.x2;
    int y1 = CBeam::LineYAt(ends, x1);
    int y2 = CBeam::LineYAt(ends, x2);

    int thickness = 1, gap = 1;
    LineMetrics(beam, staff, thickness, gap);
    const int percent = beam.Header().sizePercent;
    const int staffSize = staff ? staff->GetStaffHeight() : 24;
    // The artist is shared, so the size set here is put back at the end of the method. A return
    // added between the two would leave the wrong size for the next item.
    if (percent != 0)
        artist->SetFontSizePercent(staffSize, percent);
    const int step = thickness + gap;
    TBeamSegment& primary = beam.Rec().primary;

    // The covered notes and where their stems end.
    static TCoveredItem covered[kMaxCovered];
    // Static storage keeps these arrays off the stack, but a nested call would overwrite them.
    // Entries from an earlier drawing remain, so each one is reset before use and count bounds the
    // reading.
    static TStemEntry entries[kMaxCovered];
    int count = 0;
    CTrkBar* owner = beam.FindOwner();
    if (owner && !beam.HasNoStems())
        count = beam.CollectCovered(*owner, covered, kMaxCovered);
    int firstNote = -1, lastNote = -1;
    for (int i = 0; i < count; ++i) {
        TStemEntry& entry = entries[i];
        entry = TStemEntry{};
        entry.covered = covered[i];
        CRawHead& head = *covered[i].item;
        entry.x = bar->SpanPosToX(covered[i].barOffset, head.Rec().item.position, 0);
        entry.stemX = entry.x;
        if (head.IsRest()) {
            // A line that meets a rest ends at the right side of its glyph, as the rest has no
            // stem to meet.
            entry.x += artist->GetMappedGlyphWidth(CRest::GetGlyph(head.GetValueCode()));
            entry.stemX = entry.x;
            continue;
        }
        // Rests do not count for the first and last note. Both must be known before the next loop,
        // which ends inner stems differently and sets the direction bits from the outer two.
        entry.note = true;
        if (firstNote < 0)
            firstNote = i;
        lastNote = i;
    }
    for (int i = 0; i < count; ++i) {
        TStemEntry& entry = entries[i];
        if (!entry.note)
            continue;
        auto& note = entry.covered.item->As<CNote>();
        int stemX = 0, baseY = 0, stemEnd = 0;
        note.GetStemEnds(stemX, baseY, stemEnd);
        const int headStaff = note.GetHeadStaffOffset(0);
        if (headStaff != 0 && staff) {
            // The first head may stand on another staff: its y is moved by the distance between
            // the two middle lines, so with staves 60 points apart the stem begins 60 points lower
            // or higher.
            if (const CStaff* other = CBeam::StaffAt(headStaff))
                baseY += other->GetMiddleY() - staff->GetMiddleY();
        }
        entry.baseY = baseY;
        int lineY = CBeam::LineYAt(ends, entry.x);
        // A line with the smaller y lies above the head, so the stem goes up. It then stands at
        // the head's right side, and the line's y is taken again there because the line may slope.
        entry.above = lineY < baseY;
        if (entry.above) {
            entry.stemX = entry.x + stemSide;
            lineY = CBeam::LineYAt(ends, entry.stemX);
        }
        // The stem is drawn on past the primary line by this many line steps: 2 at a step of 5
        // makes it 10 points longer.
        const int farSide = (note.Rec().notation >> 3) & 7;
        if (entry.above) {
            entry.endY = lineY - farSide * step;
        } else {
            // A line's thickness extends downwards from its y, so a down stem ends at the lower
            // edge. Inner stems stop a point short: at y 100 and thickness 3 the outer ones end at
            // 103, the others at 102.
            entry.endY = lineY + thickness - ((i != firstNote && i != lastNote) ? 1 : 0);
            entry.endY += farSide * step;
        }
        if (i == firstNote)
            primary.flags = static_cast<uint8_t>(entry.above ? primary.flags | kSegmentFirstUp
                                                             : primary.flags & ~kSegmentFirstUp);
        if (i == lastNote)
            primary.flags = static_cast<uint8_t>(entry.above ? primary.flags | kSegmentLastUp
                                                             : primary.flags & ~kSegmentLastUp);
    }
    if (firstNote >= 0) {
        // The stem bits may have moved the ends to the other side of their heads.
        beam.GetLineEnds(ends);
        x1 = ends.x1;
        x2 = ends.x2;
        y1 = CBeam::LineYAt(ends, x1);
        y2 = CBeam::LineYAt(ends, x2);
    }
    const bool firstUp = (primary.flags & kSegmentFirstUp) != 0;
    const bool lastUp = (primary.flags & kSegmentLastUp) != 0;
    // A stub is as long as a head is wide, but at most one staff space.
    const int stub = std::min(ends.headWidth, spacing);
    if ((primary.flags & kSegmentBroken) && !beam.IsTremolo()) {
        if (primary.flags & kSegmentStubLeft)
            x1 = x2 - stub;
        else
            x2 = x1 + stub;
        y1 = CBeam::LineYAt(ends, x1);
        y2 = CBeam::LineYAt(ends, x2);
    }

    // Stems inside the primary line's reach.
    if (!beam.HasNoStems() || beam.IsTremolo()) {
        const int left = std::min(x1, x2), right = std::max(x1, x2);
        for (int i = 0; i < count; ++i) {
            const TStemEntry& entry = entries[i];
            // Rests and stems beyond the line's ends are passed over, so no stem ends beside a
            // line that was cut to a stub.
            if (!entry.note || entry.stemX < left || entry.stemX > right)
                continue;
            artist->DrawStem(entry.stemX, entry.endY, entry.baseY, entry.above);
            // A head drawn beyond the beam on another staff gets its own piece of stem.
            auto& note = entry.covered.item->As<CNote>();
            for (int n = 0; n < note.GetHeadCount(); ++n) {
                const THeadRec head = note.GetHead(n);
                const int headStaff = CRawNote::GetStaffOffset(head);
                if ((head.ties & kHeadBeamColumn) == 0 || headStaff == 0)
                    continue;
                if (const CStaff* other = CBeam::StaffAt(headStaff))
                    artist->DrawStem(entry.stemX, entry.endY, other->StepToY(head.line),
                                     entry.above);
            }
        }
    }

    const bool selected = (beam.Rec().item.flags & kItemSelected) != 0;
    // Selection colour and handles are left out on paper and while a drag is being shown.
    const bool highlight = selected && !gPrinting && !gDragFeedback;
    if (highlight)
        item.UseSelectionColour();
    artist->DrawBeam(x1, 0, x2, 0, x1, y1, x2, y2, thickness, firstUp, lastUp);
    if (primary.tupletNumber != 0 && !beam.IsNumberHidden())
        artist->DrawTextCentered((x1 + x2) / 2, NumberY((y1 + y2) / 2, firstUp, spacing),
                                 NumberGlyphs(primary.tupletNumber).c_str());

    // The further lines.
    const uint8_t beamFlags = beam.Rec().beamFlags;
    // Looks up the drawn stem at an exact bar and position, so that a further line meets it.
    // Success is told by found, because 0 is a possible x.
    auto stemXAt = [&](int barOffset, int position, bool& found) {
        for (int i = 0; i < count; ++i) {
            if (entries[i].covered.barOffset == barOffset &&
                entries[i].covered.item->Rec().item.position == position) {
                found = true;
                return entries[i].stemX;
            }
        }
        found = false;
        return 0;
    };
    for (int n = 1; n < segmentCount; ++n) {
        const TBeamSegment& segment = beam.Segment(n);
        bool foundStart = false, foundEnd = false;
        int sx = 0, ex = 0;
        // Tremolo strokes skip the lookup and take their ends from positions and insets, which
        // dragging changes. Other lines use their insets just where no stem is found.
        if (count > 0 && !beam.IsTremolo()) {
            sx = stemXAt(segment.startBar, segment.startPos, foundStart);
            ex = stemXAt(segment.endBar, segment.endPos, foundEnd);
        }
        if (!foundStart)
            sx = bar->SpanPosToX(segment.startBar, segment.startPos, segment.startInset) +
                 ((segment.flags & kSegmentFirstUp) ? stemSide : 0);
        if (!foundEnd)
            ex = bar->SpanPosToX(segment.endBar, segment.endPos, segment.endInset) +
                 ((segment.flags & kSegmentLastUp) ? stemSide : 0);
        if (segment.flags & kSegmentBroken) {
            if (segment.flags & kSegmentStubLeft)
                sx = ex - stub;
            else
                ex = sx + stub;
        }
        // Level 1 lies on the primary line, so level 3 at a step of 5 lies 10 points away: below
        // it when the first stem is up, above it when down. A far-side line is turned to the other
        // side.
        int level = (CBeam::GetLevel(segment) - 1) * step;
        if (!firstUp)
            level = -level;
        if (segment.flags & kSegmentFarSide)
            level = -level;
        // Feathering draws the lines together at one end by quartering the distance there: 10
        // points become 2, while the other end keeps its 10.
        const int startLevel = (beamFlags & kBeamFeatherStart) ? level / 4 : level;
        const int endLevel = (beamFlags & kBeamFeatherEnd) ? level / 4 : level;
        const int sy = CBeam::LineYAt(ends, sx) + ToDevice(staff, segment.startOffset) + startLevel;
        const int ey = CBeam::LineYAt(ends, ex) + ToDevice(staff, segment.endOffset) + endLevel;
        artist->DrawBeam(sx, 0, ex, 0, sx, sy, ex, ey, thickness,
                         (segment.flags & kSegmentFirstUp) != 0,
                         (segment.flags & kSegmentLastUp) != 0);
        if (segment.tupletNumber == 0 || beam.IsNumberHidden())
            continue;
        int numberY = NumberY((sy + ey) / 2, firstUp, spacing);
        if (segment.flags & kSegmentFarSide) {
            // The number of a far-side line is shifted by the deepest near-side line among the
            // earlier segments that overlaps it. With a highest level of 2 and a step of 5 that is
            // 10 points, down the page when the first stem is up.
            int highest = 0;
            for (int e = 0; e < n; ++e) {
                const TBeamSegment& earlier = beam.Segment(e);
                if ((earlier.flags & kSegmentFarSide) == 0 && CBeam::Overlaps(earlier, segment))
                    highest = std::max(highest, CBeam::GetLevel(earlier));
            }
            numberY += firstUp ? highest * step : -highest * step;
        }
        artist->DrawTextCentered((sx + ex) / 2, numberY,
                                 NumberGlyphs(segment.tupletNumber).c_str());
    }

    if (highlight) {
        item.UseNormalColour();
        artist->DrawHandle(x1, y1, false);
        artist->DrawHandle(x2, y2, false);
    }
    if (percent != 0)
        artist->SetFontSize(staffSize);
}

// ---- deletion and hits --------------------------------------------------------------------------

void CBeamHandler::MarkDeleted(CBarItem& item) const
{
    // With no bar held back, the later bars whose notes get longer are retimed as part of the
    // deletion.
    BeamOf(item).TakeApart(nullptr);
}

void CBeam::TakeApart(const CTrkBar* held)
{
    CBeam& beam = *this;
    if (CTrkBar* owner = beam.FindOwner()) {
        TCoveredItem covered[kMaxCovered];
        const int count = beam.CollectCovered(*owner, covered, kMaxCovered);
        // Each bar is kept for undo before its first note changes: a copy taken afterwards would
        // hold the notes already un-beamed, and undo could not bring the beam's notes back.
        CTrkBar* visited = nullptr;
        // A tremolo's notes get their whole values back: the later bars the beam reaches are
        // retimed here, as the task that deletes the beam retimes only the beam's own bar.
        CTrkBar* lengthened[kMaxCovered] = {};
        int lengthenedCount = 0;
        for (int i = 0; i < count; ++i) {
            CTrkBar* trkBar = covered[i].trkBar;
            // The covered notes come bar by bar, so comparing with the last bar visited is enough
            // to prepare each bar once.
            if (trkBar != visited)
                GetBeamHost().PrepareChange(int16_t(trkBar->GetBarIndex()), trkBar);
            visited = trkBar;
            CRawHead& head = *covered[i].item;
            head.SetBeamed(false);
            if (beam.IsTremolo()) {
                if (head.IsNoteOrRawNote())
                    head.As<CRawNote>().SetRate(0);
                head.Rec().item.workFlags &= static_cast<uint8_t>(~kWorkNoPlayback);
                // The halved state must be tested before the bit is cleared below. A bar goes into
                // the list once, however many of its notes are lengthened.
                if (head.IsHalved() && trkBar != owner && trkBar != held &&
                    std::find(lengthened, lengthened + lengthenedCount, trkBar) ==
                        lengthened + lengthenedCount)
                    lengthened[lengthenedCount++] = trkBar;
                head.Rec().value &= static_cast<uint8_t>(~kValueHalved);
            }
            // Laid out after the beamed mark is gone, so that the heads are placed for a note
            // without a beam.
            if (head.IsNote())
                head.LayoutHeads();
        }
        // Retiming waits until the loop is done, because covered points straight at records in
        // these bars.
        for (int i = 0; i < lengthenedCount; ++i) {
            lengthened[i]->MakeCurrent();
            lengthened[i]->Retime();
        }
        if (lengthenedCount > 0)
            owner->MakeCurrent();
    }
    // The beam is marked even when no track-bar holds it.
    beam.Rec().item.flags |= kItemDeleted;
}

bool CBeamHandler::HitTestPart(CBarItem& item, int x, int y) const
{
    const CBeam& beam = BeamOf(item);
    TBeamEnds ends;
    beam.GetLineEnds(ends);
    // The ends are tried before the line, so a click near an end takes hold of that end even where
    // it also lies on the line.
    if (IsNearPoint(x, y, ends.x1, ends.y1)) {
        gHitPart = kBeamPartStart;
        return true;
    }
    if (IsNearPoint(x, y, ends.x2, ends.y2)) {
        gHitPart = kBeamPartEnd;
        return true;
    }
    if (x < std::min(ends.x1, ends.x2) || x > std::max(ends.x1, ends.x2))
        return false;
    int thickness = 1, gap = 1;
    LineMetrics(beam, CBeam::StaffAt(beam.GetStartStaff()), thickness, gap);
    const int lineY = CBeam::LineYAt(ends, x);
    // The same band as the drawn line, from its y down by its thickness. A miss leaves gHitPart as
    // it was.
    if (y < lineY || y > lineY + thickness)
        return false;
    gHitPart = kBeamPartLine;
    return true;
}

// ---- fields -------------------------------------------------------------------------------------

int16_t CBeamHandler::GetEndPosition(const CBarItem& item) const
{
    return BeamOf(item).Rec().primary.endPos;
}

int16_t CBeamHandler::GetBarSpan(const CBarItem& item) const
{
    // The span as stored; GetLineEnds cuts it back at the score's end for drawing, this does not.
    return BeamOf(item).Rec().primary.endBar;
}

int16_t CBeamHandler::GetStaffOffset(const CBarItem& item) const
{
    return static_cast<int16_t>(BeamOf(item).GetStartStaff());
}

int16_t CBeamHandler::GetEndStaffOffset(const CBarItem& item) const
{
    return static_cast<int16_t>(BeamOf(item).GetEndStaff());
}

void CBeamHandler::SetPosition(CBarItem& item, int16_t position) const
{
    CBeam& beam = BeamOf(item);
    // The position is kept twice, and GetPosition copies the segment's start over the item's
    // field, so setting just the item's would be undone at the next reading.
    beam.Rec().item.position = position;
    beam.Rec().primary.startPos = position;
}

void CBeamHandler::SetStaffOffset(CBarItem& item, int16_t offset) const
{
    BeamOf(item).SetStartStaff(offset);
}

void CBeamHandler::SetEndStaffOffset(CBarItem& item, int16_t offset) const
{
    BeamOf(item).SetEndStaff(offset);
}

void CBeamHandler::SetSpanEnd(CBarItem& item, int16_t bars, int16_t endPosition) const
{
    TBeamSegment& primary = BeamOf(item).Rec().primary;
    // The field is one unsigned byte: -1 becomes 0 and 300 becomes 255 instead of wrapping round.
    // The end position is stored as given.
    primary.endBar = static_cast<uint8_t>(std::clamp<int>(bars, 0, 255));
    primary.endPos = endPosition;
}

// A transposed beam is rebuilt by the track-bar's rebeam pass afterwards.
void CBeamHandler::Transpose(CBarItem& item, int, int) const
{
    item.Rec().workFlags |= kWorkRelayout;
}

void CBeamHandler::TransposeToKey(CBarItem& item, int, int, int, int) const
{
    item.Rec().workFlags |= kWorkRelayout;
}

bool CBeamHandler::IsCrossStaff(const CBarItem& item) const
{
    const CBeam& beam = BeamOf(item);
    // True also when both ends lie on the same other staff, for instance with both offsets 1.
    return beam.GetStartStaff() != 0 || beam.GetEndStaff() != 0;
}
