/*
 * Reads and changes the packed record of a beam, finds the notes under it, turns its stored steps,
 * positions and offsets into page points, and applies drags to it. GetLineEnds is the centre of
 * the geometry: it takes bar, line, track and staff from gScoreContext, so these must be set for
 * the beam before a call. CollectCovered walks the bars of the span and leaves the choice of notes
 * to Covers. A drag runs as StartDrag, DragPart for the moves, then FinishDrag, which turns the
 * moved ends back into staff steps.
 */
#include "notation/Beam.h"

#include "foundation/Geometry.h"
#include "foundation/Input.h"
#include "model/Bar.h"
#include "model/Line.h"
#include "model/LiveItems.h"
#include "model/ScoreContext.h"
#include "model/Staff.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "notation/Artist.h"
#include "notation/DrawingState.h"
#include "notation/EngraverSettings.h"
#include "notation/RawHead.h"

#include <algorithm>

namespace {

constexpr int kLastPosition = 1023;
constexpr int kDefaultSpacing = 6; // points between staff lines without a staff

// Set once a drag has toggled feathering; a new drag starts clear.
bool gFeatherToggled = false;

// Extends a three-bit two's complement field to an int: 3 stays 3, 4 becomes -4 and 7 becomes -1,
// so staff offsets run from -4 to 3.
int SignedThreeBits(int bits)
{
    return (bits & 4) ? (bits | ~7) : (bits & 7);
}

int16_t Clamp16(int value)
{
    return static_cast<int16_t>(std::clamp(value, -32768, 32767));
}

int8_t Clamp8(int value)
{
    return static_cast<int8_t>(std::clamp(value, -128, 127));
}

// Gives 0 without a score or without the links; GetLineEnds then skips its cut to the last bar and
// CollectCovered stays in the beam's own bar.
int BarCount()
{
    const TBarScoreLinks* links = CBar::GetScoreLinks();
    return links && links->getBarCount && gScoreContext.score ? links->getBarCount() : 0;
}

} // namespace

// ---- fields
// ---------------------------------------------------------------------------------------

int CBeam::GetSegmentCount() const
{
    // A record of 52 bytes has room for (52 - 20) / 16 = 2 segments, so a stored count of 5 gives
    // 2 here.
    const int room = (Header().length - kHeadLength) / kSegmentLength;
    return std::clamp<int>(std::min<int>(Rec().segmentCount, room), 0, kMaxSegments);
}

void CBeam::SetLevel(TBeamSegment& segment, int level)
{
    // The level shares its byte with five flag bits, which are kept. It is cut to three bits, so 7
    // is the highest level that reads back unchanged.
    segment.flags =
        static_cast<uint8_t>((segment.flags & 0x1F) | ((level & 7) << kSegmentLevelShift));
}

int CBeam::GetStartStaff() const
{
    return SignedThreeBits(Rec().staffOffsets & 7);
}

int CBeam::GetEndStaff() const
{
    return SignedThreeBits((Rec().staffOffsets >> 3) & 7);
}

void CBeam::SetStartStaff(int offset)
{
    // The end offset and the two flags in the same byte are kept. An offset outside -4 to 3 would
    // read back as another staff: 5 comes back as -3.
    Rec().staffOffsets = static_cast<uint8_t>((Rec().staffOffsets & ~0x07) | (offset & 7));
}

void CBeam::SetEndStaff(int offset)
{
    Rec().staffOffsets = static_cast<uint8_t>((Rec().staffOffsets & ~0x38) | ((offset & 7) << 3));
}

bool CBeam::Covers(const CBarItem& item, const CTrkBar& beamTrkBar, const CTrkBar* itemTrkBar) const
{
    if (!item.IsNoteOrRest() || item.IsDeleted() || item.GetVoice() != GetVoice())
        return false;
    const auto& head = item.As<CRawHead>();
    if (!head.IsBeamed() || head.IsGrace() != IsGraceBeam())
        return false;
    const int barOffset = itemTrkBar ? itemTrkBar->GetBarIndex() - beamTrkBar.GetBarIndex() : 0;
    const TBeamSegment& primary = Rec().primary;
    if (barOffset < 0 || barOffset > primary.endBar)
        return false;
    // The start position limits the first bar and the end position the last; between them any
    // position passes. With start 512, end 256 and endBar 1, position 600 in the first bar and 200
    // in the second are covered.
    const int position = item.Rec().position;
    if (barOffset == 0 && position < primary.startPos)
        return false;
    if (barOffset == primary.endBar && position > primary.endPos)
        return false;
    return true;
}

bool CBeam::Overlaps(const TBeamSegment& earlier, const TBeamSegment& later)
{
    // The order of the arguments matters: an "earlier" line that starts after the later one gives
    // false at once. Touching counts, so a line ending at 256 overlaps one starting at 256 in the
    // same bar.
    const bool startsBefore =
        earlier.startBar < later.startBar ||
        (earlier.startBar == later.startBar && earlier.startPos <= later.startPos);
    if (!startsBefore)
        return false;
    return earlier.endBar > later.endBar ||
           (earlier.endBar == later.endBar && earlier.endPos >= later.startPos);
}

namespace {

bool HoldsRecord(const CTrkBar& trkBar, const CBarItem& item)
{
    // Compares addresses, not contents, so a copy of the beam outside the track-bar's run is not
    // found.
    const unsigned char* data = trkBar.Items().GetData();
    const int32_t length = trkBar.Items().GetLength();
    return data && item.Bytes() >= data && item.Bytes() < data + length;
}

} // namespace

CTrkBar* CBeam::FindOwner() const
{
    if (CTrkBar* current = gScoreContext.trkBar; current && HoldsRecord(*current, *this))
        return current;
    const TBarScoreLinks* links = CBar::GetScoreLinks();
    if (!links || !links->getTrkBar || !links->getTrackCount || !links->getBarCount ||
        !gScoreContext.score)
        return nullptr;
    const int tracks = links->getTrackCount();
    const int bars = links->getBarCount();
    for (int t = 0; t < tracks; ++t) {
        for (int b = 0; b < bars; ++b) {
            CTrkBar* trkBar = links->getTrkBar(int16_t(t), int16_t(b));
            if (trkBar && HoldsRecord(*trkBar, *this))
                return trkBar;
        }
    }
    return nullptr;
}

int CBeam::CollectCovered(CTrkBar& beamTrkBar, TCoveredItem* out, int capacity) const
{
    int count = 0;
    const TBarScoreLinks* links = CBar::GetScoreLinks();
    const int barCount = BarCount();
    const int span = Rec().primary.endBar;
    for (int offset = 0; offset <= span && count < capacity; ++offset) {
        CTrkBar* trkBar = &beamTrkBar;
        if (offset > 0) {
            // The stored span may reach past the score's last bar, so the walk ends there.
            const int barIndex = beamTrkBar.GetBarIndex() + offset;
            if (barIndex >= barCount || !links || !links->getTrkBar)
                break;
            trkBar = links->getTrkBar(int16_t(beamTrkBar.GetTrackIndex()), int16_t(barIndex));
            if (!trkBar)
                break;
        }
        CLiveItems items(*trkBar);
        while (CBarItem* item = items.Next()) {
            // The first note or rest of the beam's voice past the beam's end ends the walk.
            // Other items are not ordered by position: a MIDI event's position field holds its
            // data bytes, and another voice's whole-bar rest stands in the middle of the bar.
            if (offset == span && item->IsNoteOrRest() && item->GetVoice() == GetVoice() &&
                item->Rec().position > Rec().primary.endPos)
                break;
            if (!Covers(*item, beamTrkBar, trkBar))
                continue;
            // The entry points into the track-bar's own records and holds good just as long as
            // that run is not moved.
            out[count++] = TCoveredItem{&item->As<CRawHead>(), trkBar, offset};
            if (count == capacity)
                break;
        }
    }
    return count;
}

// ---- geometry
// -------------------------------------------------------------------------------------

CStaff* CBeam::StaffAt(int offset)
{
    CStaff* staff = gScoreContext.staff;
    const CLine* line = gScoreContext.line;
    const CTrack* track = gScoreContext.track;
    if (offset == 0 || !line || !track)
        return staff;
    // When the system has no staff at that track index, the current staff stands in.
    CStaff* other = line->GetStaff(static_cast<int16_t>(track->GetIndex() + offset));
    return other ? other : staff;
}

void CBeam::GetLineEnds(TBeamEnds& ends) const
{
    ends = TBeamEnds{};
    const TBeamSegment& primary = Rec().primary;
    CStaff* startStaff = StaffAt(GetStartStaff());
    CStaff* endStaff = StaffAt(GetEndStaff());
    const int spacing = startStaff ? startStaff->GetLineSpacing() : kDefaultSpacing;
    int headWidth = spacing * 5 / 4;
    int stemWidth = 1;
    // Without an artist the head width stays an estimate of 5/4 of a space, 7 points at a spacing
    // of 6.
    if (CArtist* artist = gCurrentArtist) {
        const int size = IsGraceBeam() ? 0 : (startStaff ? startStaff->GetStaffHeight() : 24);
        int units = 1;
        artist->GetNoteMetrics(headWidth, units, gEngraver->m_stemThickness, size);
        stemWidth = std::max(1, units);
    }
    ends.headWidth = headWidth;
    ends.stemWidth = stemWidth;
    ends.endBar = primary.endBar;
    ends.endPos = primary.endPos;
    const CBar* bar = gScoreContext.bar;
    const int barCount = BarCount();
    // With 10 bars in the score, a beam in bar index 9 with endBar 1 reaches 10, so it is drawn to
    // position 1023 of its own bar. The record keeps its span.
    if (bar && barCount > 0 && bar->GetIndex() + ends.endBar >= barCount) {
        ends.endBar = 0;
        ends.endPos = kLastPosition;
    }
    // An up stem stands at the right of its head, a down stem at the left; a head 7 wide and a
    // stem 1 wide put them 6 points apart.
    const int stemSide = headWidth - stemWidth;
    ends.leftX = bar ? bar->PosToXOffset(primary.startPos, primary.startInset) : primary.startPos;
    ends.x1 = ends.leftX + ((primary.flags & kSegmentFirstUp) ? stemSide : 0);
    const int endX =
        bar ? bar->SpanPosToX(ends.endBar, ends.endPos, primary.endInset) : ends.endPos;
    ends.rightX = endX + stemSide;
    ends.x2 = endX + ((primary.flags & kSegmentLastUp) ? stemSide : 0);
    auto yOf = [spacing](const CStaff* staff, int line, int offset) {
        if (staff)
            return staff->StepOffsetToY(line, offset);
        // Steps count upwards and y downwards, hence the minus. At spacing 6, step 2 with offset
        // 60 gives -6 + 3 = -3.
        return -line * spacing / 2 + offset * spacing / 120;
    };
    ends.y1 = yOf(startStaff, Rec().startLine, primary.startOffset);
    ends.y2 = yOf(endStaff, Rec().endLine, primary.endOffset);
}

int CBeam::LineYAt(const TBeamEnds& ends, int x)
{
    // The line runs from leftX to rightX, not from x1 to x2, so its slope does not change when a
    // stem bit flips.
    return InterpolateLinear(ends.leftX, ends.y1, ends.rightX, ends.y2, x);
}

// ---- dragging
// -------------------------------------------------------------------------------------

void CBeam::StartDrag()
{
    gFeatherToggled = false;
}

void CBeam::DragPart(int part, int dx, int dy)
{
    TBeamSegment& primary = Rec().primary;
    if (part == kBeamPartLine) {
        primary.startOffset = Clamp16(primary.startOffset + dy);
        primary.endOffset = Clamp16(primary.endOffset + dy);
        return;
    }
    if (part != kBeamPartStart && part != kBeamPartEnd)
        return;
    const bool atStart = part == kBeamPartStart;
    const int count = GetSegmentCount();
    // Tremolo strokes answer to dx alone. On a floating tremolo the strokes before the first
    // floating one stay put unless Ctrl is held.
    if (IsTremolo()) {
        const int first =
            (!IsFloating() || gCtrlDown) ? 0 : std::min<int>(Rec().subdivision, count);
        for (int n = first; n < count; ++n) {
            TBeamSegment& segment = Segment(n);
            int startInset = segment.startInset;
            int endInset = segment.endInset;
            if (atStart) {
                startInset += dx;
                if (gAltDown)
                    endInset -= dx;
            } else {
                endInset += dx;
                if (gAltDown)
                    startInset -= dx;
            }
            // A start inset stays at 0 or more and an end inset at 0 or less, so a stroke is not
            // drawn out beyond its stored positions. With Alt, insets 10 and -10 dragged by 5 at
            // the start become 15 and -15.
            segment.startInset = Clamp16(std::max(startInset, 0));
            segment.endInset = Clamp16(std::min(endInset, 0));
        }
    } else if (gCtrlDown && count > 1) {
        // Feathering toggles once per drag.
        if (!gFeatherToggled) {
            gFeatherToggled = true;
            Rec().beamFlags ^= atStart ? kBeamFeatherStart : kBeamFeatherEnd;
            for (int n = 0; n < count; ++n) {
                if (atStart)
                    Segment(n).startOffset = 0;
                else
                    Segment(n).endOffset = 0;
            }
        }
        return;
    }
    if (atStart)
        primary.startOffset = Clamp16(primary.startOffset + dy);
    else
        primary.endOffset = Clamp16(primary.endOffset + dy);
}

void CBeam::FinishDrag(bool moved)
{
    // Done before the early return, so that a drag without movement also shows the beam again.
    Rec().item.flags &= static_cast<uint8_t>(~kItemDeleted);
    if (!moved)
        return;
    TBeamEnds ends;
    GetLineEnds(ends);
    TBeamSegment& primary = Rec().primary;
    // The ends are compared in whole points while offsets are finer, so two ends can look level
    // with unequal offsets. Copying the end's values makes them equal.
    if (ends.y1 == ends.y2 && GetStartStaff() == GetEndStaff()) {
        Rec().startLine = Rec().endLine;
        primary.startOffset = primary.endOffset;
    }
    // Both conversions use the ends measured above, before the fields were changed.
    if (const CStaff* staff = StaffAt(GetStartStaff())) {
        int offset = 0;
        Rec().startLine = Clamp8(staff->YToStepOffset(ends.y1, offset));
        primary.startOffset = Clamp16(offset);
    }
    if (const CStaff* staff = StaffAt(GetEndStaff())) {
        int offset = 0;
        Rec().endLine = Clamp8(staff->YToStepOffset(ends.y2, offset));
        primary.endOffset = Clamp16(offset);
    }
}
