// How the beaming engine turns one collected group into a beam record: stem directions, the
// primary line's heights and slope, the notes' stems, and the beam lines, broken beams, stubs,
// far-side segments and tuplet numbers.
#include "notation/Beamer.h"
#include "notation/TieType.h"

#include "foundation/Geometry.h"
#include "model/Bar.h"
#include "model/EntrySwitches.h"
#include "model/KindRegistry.h"
#include "model/LiveItems.h"
#include "model/Meter.h"
#include "model/ScoreContext.h"
#include "model/Staff.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "notation/Beam.h"
#include "notation/Durations.h"
#include "notation/RawNote.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// Line spacing used when no staff can be found. Two steps make one spacing, and offsets count in
// 120ths of a spacing.
constexpr int kDefaultSpacing = 6;
constexpr int kMaxLevel = 7;         // three bits of level in a segment
constexpr int kClearanceSteps = 128; // the most the clearance moves a beam
// Bits 3 to 5 of a note's notation byte hold the far-side count, so a count of 2 is stored as
// 0x10.
constexpr uint8_t kFarSideMask = 0x38;
constexpr int kFarSideShift = 3;

// Saturates instead of wrapping: 130 becomes 127, where a bare cast would turn it into a negative
// line.
int8_t Clamp8(int value)
{
    return static_cast<int8_t>(std::clamp(value, -128, 127));
}

int16_t Clamp16(int value)
{
    return static_cast<int16_t>(std::clamp(value, -32768, 32767));
}

bool IsOdd(int value)
{
    // The test is against 0 and not 1 because the remainder of a negative odd number is -1, and
    // lines below the middle are negative.
    return value % 2 != 0;
}

void SetFarSide(CRawHead& item, int count)
{
    // Entries without heads, such as rests, are passed over, so callers can hand in a whole range
    // of the group. The other bits of the notation byte survive.
    if (!item.IsNoteOrRawNote())
        return;
    auto& rec = item.As<CRawNote>().Rec();
    rec.notation =
        static_cast<uint8_t>((rec.notation & ~kFarSideMask) |
                             ((std::clamp(count, 0, 7) << kFarSideShift) & kFarSideMask));
}

// The y of a staff step on the staff of a staff offset (without staves: 3 points a step).
int StepY(int staffOffset, int step, int offset = 0)
{
    if (const CStaff* staff = CBeam::StaffAt(staffOffset))
        return staff->StepOffsetToY(step, offset);
    // y grows downward, so a higher step gives a smaller y and a positive offset lowers the point.
    // Step 2 with offset 30 gives -6 + 1 = -5.
    return -step * kDefaultSpacing / 2 + offset * kDefaultSpacing / 120;
}

} // namespace

// ---- entries ------------------------------------------------------------------------------------

bool CBeamer::IsNote(int i) const
{
    return m_group[i].item->IsNote();
}

bool CBeamer::IsRest(int i) const
{
    return m_group[i].item->IsRest();
}

int CBeamer::TimeOf(int i) const
{
    return m_group[i].item->Rec().item.time;
}

// Counts bars from the bar of the group's first entry. An entry without a bar counts as lying in
// that first bar.
int CBeamer::BarOf(int i) const
{
    const CTrkBar* first = m_group[0].trkBar;
    const CTrkBar* own = m_group[i].trkBar;
    return first && own ? own->GetBarIndex() - first->GetBarIndex() : 0;
}

// Puts positions of several bars on one axis, 1024 units to a bar: position 100 in the second bar
// becomes 1124. Order holds as long as positions within a bar stay below 1024.
int CBeamer::PositionOf(int i) const
{
    return m_group[i].item->Rec().item.position + 1024 * BarOf(i);
}

double CBeamer::DurationOf(int i) const
{
    return m_group[i].item->GetDuration();
}

int CBeamer::FlagCountOf(int i) const
{
    const CRawHead& item = *m_group[i].item;
    if (item.IsNoteOrRawNote() && item.As<CRawNote>().HasNoStem())
        return 0;
    return item.GetFlagCount();
}

int CBeamer::TupletNumberOf(int i) const
{
    return m_group[i].item->Rec().tupletDivisor;
}

int CBeamer::TupletSecondOf(int i) const
{
    return m_group[i].item->Rec().tupletMultiplier;
}

// Gives false for a rest as well as for a stem-down note, so callers that need to tell these apart
// test IsNote first.
bool CBeamer::IsStemUpAt(int i) const
{
    return IsNote(i) && m_group[i].item->IsStemUp();
}

// ---- one beam -----------------------------------------------------------------------------------

int CBeamer::BuildBeam(unsigned char* buffer)
{
    // The beam is constructed in the caller's buffer. The result is the number of segments, 0 when
    // the group cannot carry a beam, or -1 when BuildSegments finds no note. The ends must be
    // computed before the segments, because BuildSegments turns the stems by the line it finds in
    // the record.
    auto* beam = static_cast<CBeam*>(ConstructItemOfClass(kClassBeam, buffer));
    TBeamRec& rec = beam->Rec();
    rec.beamFlags &= static_cast<uint8_t>(~kBeamGrace);
    // The beam starts out invisible, and one visible entry in the loop below is enough to show it.
    rec.item.flags |= kItemInvisible;
    int firstNote = -1, lastNote = -1;
    for (int i = 0; i < m_groupCount; ++i) {
        CRawHead& item = *m_group[i].item;
        if (item.IsBeamed() && m_group[i].trkBar) {
            // An entry that is already beamed gives up its old beam. The bar holding that beam has
            // to be current while it is marked deleted, and m_trkBar is made current again
            // afterwards. A tremolo beam is left alone when it starts at a position other than
            // this entry's.
            CBeam* old = m_group[i].trkBar->FindBeamOf(item);
            CTrkBar* holder = gFoundTrkBar;
            if (old && holder &&
                !(old->IsTremolo() && old->Rec().item.position != item.Rec().item.position)) {
                holder->MakeCurrent();
                old->MarkDeleted();
                MakeCurrent(m_trkBar);
            }
        }
        if (item.IsNote()) {
            if (firstNote < 0)
                firstNote = i;
            lastNote = i;
        }
        if (item.IsGrace())
            rec.beamFlags |= kBeamGrace;
        if ((item.Rec().item.flags & kItemInvisible) == 0)
            rec.item.flags &= static_cast<uint8_t>(~kItemInvisible);
    }
    // Must come before ComputeDirectionAndEnds, which reads m_groupSpan when it decides whether
    // the beam is flat. A tremolo has no subdivision here; the field is reused below for the first
    // floating segment.
    if (m_strokes == 0)
        ComputeGroupSpan(*beam);
    else
        rec.subdivision = 0;
    // A group collected by the meter needs two different notes. Other groups, such as a note with
    // rests, may go on with a single one.
    if (firstNote < 0 || (m_byMeter && firstNote == lastNote))
        return 0;
    CRawHead& first = *m_group[firstNote].item;
    CRawHead& last = *m_group[lastNote].item;
    // Set before the ends are computed, because the stem lengths are scaled by it there. Both end
    // notes must carry a size of their own.
    if (first.Header().sizePercent != 0 && last.Header().sizePercent != 0)
        rec.item.item.sizePercent = first.Header().sizePercent;

    // Whether the end notes are beamed is read before the call, which marks all entries beamed. A
    // group whose first or last note already was beamed therefore keeps the first note's direction
    // instead of getting a new one.
    ComputeDirectionAndEnds(*beam, firstNote, lastNote, !first.IsBeamed() && !last.IsBeamed());

    if (first.GetValueCode() < kValueHalf)
        rec.beamFlags |= kBeamNoStems;
    beam->SetVoice(first.GetVoice());
    beam->SetStartStaff(first.GetHeadStaffOffset(0));
    beam->SetEndStaff(last.GetHeadStaffOffset(0));
    const int from = m_byMeter ? firstNote : 0;
    const int to = m_byMeter ? lastNote : m_groupCount - 1;
    // A beam by the meter runs from its first note to its last: a rest of the group outside them
    // (a tuplet's opening rest) is not under it.
    for (int i = 0; i < m_groupCount; ++i)
        if (i < from || i > to)
            m_group[i].item->SetBeamed(false);
    // A beam by the meter starts at its first note, while any other beam starts at entry 0, even
    // if that is a rest.
    rec.item.time = static_cast<int16_t>(TimeOf(from));
    rec.item.position = m_group[from].item->Rec().item.position;
    rec.primary.startPos = rec.item.position;
    rec.primary.endPos = m_group[to].item->Rec().item.position;
    rec.primary.endBar = static_cast<uint8_t>(m_byMeter ? 0 : std::clamp(BarOf(to), 0, 255));
    if (beam->IsGraceBeam())
        rec.item.item.sizePercent = first.Header().sizePercent;

    const int segments = BuildSegments(*beam);
    if (segments <= 0)
        return segments;

    if (m_strokes > 0) {
        auto& firstChord = first.As<CRawNote>();
        auto& lastChord = last.As<CRawNote>();
        // Heads are paired by index, so both chords need the same number of them. The interval to
        // the partner head goes into the low five bits of trill in two's complement: up 7 is
        // stored as 7, down 2 as 30. The first chord then carries the rate for both, and the last
        // one is kept out of playback.
        if (firstChord.GetHeadCount() == lastChord.GetHeadCount()) {
            for (int n = 0; n < firstChord.GetHeadCount(); ++n) {
                THeadRec head = firstChord.GetHead(n);
                const int interval = lastChord.GetHead(n).pitch - head.pitch;
                head.trill = static_cast<uint8_t>((head.trill & 0xE0) | (interval & 0x1F));
                firstChord.SetHead(n, head);
            }
            firstChord.SetRate(m_strokes);
            last.Rec().item.workFlags |= kWorkNoPlayback;
        }
        const int code = first.GetValueCode();
        // Half notes and values of an eighth or shorter get floating lines; quarters and values
        // longer than a half do not.
        const bool floating = code == kValueHalf || code >= kValueEighth;
        rec.staffOffsets = static_cast<uint8_t>(floating ? rec.staffOffsets | kBeamFloating
                                                         : rec.staffOffsets & ~kBeamFloating);
        bool firstFloating = true;
        for (int n = 0; n < segments; ++n) {
            // The first lines of a floating tremolo are left as they are: with value code 5,
            // max(1, 5 - 3) = 2, so segments 0 and 1 are skipped. If there is a third segment, it
            // is inset and its index 2 goes into subdivision.
            if (floating && n < std::max(1, code - 3))
                continue;
            TBeamSegment& segment = beam->Segment(n);
            int startInset = 120, endInset = -120;
            // Notes longer than a half are inset further. The start inset goes from 120 to 240,
            // and to 360 if the first stem points down; the end inset mirrors this, reaching -360
            // if the last stem points up.
            if (code < kValueHalf) {
                startInset += 120;
                endInset -= 120;
                if ((segment.flags & kSegmentFirstUp) == 0)
                    startInset += 120;
                if (segment.flags & kSegmentLastUp)
                    endInset -= 120;
            }
            segment.startInset = Clamp16(startInset);
            segment.endInset = Clamp16(endInset);
            if (firstFloating) {
                rec.subdivision = static_cast<uint8_t>(n);
                firstFloating = false;
            }
        }
    }
    return segments;
}

// Finds the time span by which the group is judged. The shortest duration is doubled once if the
// values are mixed, multiplied by the tuplet number if there is one, and then doubled until it
// covers the sum. Durations 4, 2, 2 give a shortest of 2, raised to 4 because 2 * 3 < 8, and a
// span of 8.
void CBeamer::ComputeGroupSpan(CBeam& beam)
{
    double shortest = 32767;
    double sum = 0;
    int number = 0;
    for (int i = 0; i < m_groupCount; ++i) {
        const double d = DurationOf(i);
        shortest = std::min(shortest, d);
        sum += d;
        if (number == 0)
            number = TupletNumberOf(i);
    }
    if (shortest <= 0)
        shortest = 1; // damaged values take no time: the span still has to grow
    if (shortest * m_groupCount < sum)
        shortest *= 2;
    double span = number ? number * shortest : shortest;
    while (span < sum)
        span *= 2;
    m_groupSpan = span;
    TBeamRec& rec = beam.Rec();
    // A subdivision that is already set stays. BuildSegments calls this method a second time,
    // which renews the span and the sub-group length but not this choice.
    if (rec.subdivision == 0) {
        int subdivision = 1;
        const int half = static_cast<int>(span / 2);
        // Looks for two tuplets under one beam. Six entries of duration 80 with number 3 give a
        // span of 480, and 480 / 80 is 6. The first inner entry on a multiple of 240 decides
        // alone: if the next entry has the same value, the beam is divided in two.
        if (number != 0 && number < m_groupCount && std::lround(span / shortest) == 6 && half > 0) {
            for (int i = 1; i < m_groupCount - 1; ++i) {
                if (TimeOf(i) % half == 0) {
                    if (m_group[i].item->GetValueCode() == m_group[i + 1].item->GetValueCode())
                        subdivision = 2;
                    break;
                }
            }
        }
        rec.subdivision = static_cast<uint8_t>(subdivision);
    }
    // Adding 1 before dividing makes up for a sum that falls just short through rounding: 479 in
    // two parts gives 240 and not 239.
    m_subGroupLength = static_cast<int>(rec.subdivision == 1 ? sum : (sum + 1) / rec.subdivision);
}

// Works in staff steps above or below the middle line. It picks a direction, takes a line at the
// stem tip of each end note, decides between flat and slanted, limits the slope and then clears
// the inner notes. The direction is not stored: BuildSegments derives each stem again from the
// side on which the finished line passes the note.
void CBeamer::ComputeDirectionAndEnds(CBeam& beam, int first, int last, bool allowAutomatic)
{
    TBeamRec& rec = beam.Rec();
    auto& firstNote = m_group[first].item->As<CRawNote>();
    auto& lastNote = m_group[last].item->As<CRawNote>();
    rec.primary.startOffset = 0;
    rec.primary.endOffset = 0;
    const int firstStaff = firstNote.GetHeadStaffOffset(0);
    const int lastStaff = lastNote.GetHeadStaffOffset(0);
    beam.SetStartStaff(firstStaff);
    beam.SetEndStaff(lastStaff);

    // 1. May the direction be chosen?
    bool automatic = false;
    // A new direction is chosen only if directions are not being kept, neither end note was beamed
    // before, the bar has fewer than two voices and the track leaves this voice's stems automatic.
    // Having no track counts as automatic.
    if (!gKeepStemDirections && allowAutomatic && m_group[first].trkBar) {
        TVoiceStats stats{};
        const CTrack* track = gScoreContext.track;
        automatic = m_group[first].trkBar->GetVoiceStats(stats) < 2 &&
                    (!track || track->IsStemAuto(firstNote.GetVoice()));
    }
    m_automatic = automatic;

    // 2. Extremes over the heads, in steps of the first note's staff.
    const CStaff* ownStaff = CBeam::StaffAt(firstStaff);
    const int spacing = ownStaff ? ownStaff->GetLineSpacing() : kDefaultSpacing;
    auto stepOf = [&](const THeadRec& head) {
        // Heads on another staff are converted to steps of the first note's staff, so that heights
        // can be compared. With a spacing of 6 and the other staff's middle 48 points lower, the
        // head's step drops by 2 * 48 / 6 = 16.
        int step = head.line;
        const int staffOffset = CRawNote::GetStaffOffset(head);
        if (staffOffset != firstStaff && ownStaff) {
            if (const CStaff* other = CBeam::StaffAt(staffOffset))
                step += 2 * (ownStaff->GetMiddleY() - other->GetMiddleY()) / spacing;
        }
        return step;
    };
    int highest = INT_MIN, lowest = INT_MAX, highestNote = first, lowestNote = first;
    int innerHigh = INT_MIN, innerLow = INT_MAX, innerHighNote = -1, innerLowNote = -1;
    int notes = 0, aboveMiddle = 0, belowMiddle = 0;
    for (int i = 0; i < m_groupCount; ++i) {
        CRawHead& item = *m_group[i].item;
        // Marks rests too. BuildBeam takes the mark back from entries outside a beam by the meter,
        // and BuildSegments from rests after the end of the primary line.
        item.SetBeamed(true);
        if (!IsNote(i))
            continue;
        auto& note = item.As<CRawNote>();
        ++notes;
        // A rhythm slash counts with one head at most, whatever the chord holds.
        const int heads =
            note.IsRhythmSlash() ? std::min(1, note.GetHeadCount()) : note.GetHeadCount();
        // The inner extremes leave out the two end notes. The clearance in step 8 uses them, since
        // the end notes already define the line.
        const bool inner = i != first && i != last;
        for (int n = 0; n < heads; ++n) {
            const int step = stepOf(note.GetHead(n));
            if (step > highest)
                highest = step, highestNote = i;
            if (step < lowest)
                lowest = step, lowestNote = i;
            if (inner && step > innerHigh)
                innerHigh = step, innerHighNote = i;
            if (inner && step < innerLow)
                innerLow = step, innerLowNote = i;
        }
        if (note.GetTopLine() > 0)
            ++aboveMiddle;
        if (note.GetBottomLine() < 0)
            ++belowMiddle;
    }
    // Without any head the extremes still hold their start values, which would overflow in the
    // arithmetic below. The middle line stands in for them.
    if (highest == INT_MIN)
        highest = lowest = 0;
    const bool oneStaff = firstStaff == lastStaff;
    auto lineOf = [&](int i) { return static_cast<int>(m_group[i].item->GetLine()); };
    auto stemHalf = [&](int i) { return m_group[i].item->As<CRawNote>().GetStemLength() / 2; };
    auto& highestChord = m_group[highestNote].item->As<CRawNote>();
    auto& lowestChord = m_group[lowestNote].item->As<CRawNote>();

    bool up = firstNote.IsStemUp();
    bool flat = false;
    int r1 = 0, r2 = 0, start = 0, end = 0;
    const CTrack* track = gScoreContext.track;
    if ((track && track->HasFlatBeams()) || firstNote.IsRhythmSlash()) {
        // 3. Flat beams: the first note's direction, both ends at the extreme note.
        r1 = firstNote.GetBottomLine();
        r2 = lastNote.GetBottomLine();
        flat = true;
        start = end = up ? lineOf(highestNote) + stemHalf(highestNote)
                         : lineOf(lowestNote) - stemHalf(lowestNote) + 1;
    } else {
        if (automatic) {
            // With one or two notes on one staff, the head farthest from the middle line decides:
            // lowest -4 and highest 1 give stems up. On a tie the stems point down, as they do in
            // the comparisons of the branches below.
            if (notes < 3) {
                if (highest == lowest)
                    up = highest < 0;
                else if (oneStaff)
                    up = std::abs(lowest) > std::abs(highest);
                else
                    up = firstStaff > lastStaff && firstNote.GetLine() < 0;
            } else if (notes == 3 && firstNote.GetLine() == lastNote.GetLine()) {
                up = highest == lowest ? highest < 0 : std::abs(highest) < std::abs(lowest);
            } else if (highest == lowest) {
                up = highest < 0;
            } else if (aboveMiddle != belowMiddle) {
                // A chord that reaches to both sides of the middle line was counted in both
                // totals, so it does not tip this comparison.
                up = aboveMiddle < belowMiddle;
            } else {
                up = std::abs(highest) < std::abs(lowest);
            }
        }
        // 4. Reference and end lines.
        if (up) {
            // Stem lengths count half steps, hence the division by 2. With stems up, a bottom line
            // of -2 and a stem length of 14 put the line's end at step 5.
            r1 = firstNote.GetBottomLine();
            r2 = lastNote.GetBottomLine();
            start = r1 + firstNote.GetStemLength() / 2;
            end = r2 + lastNote.GetStemLength() / 2;
        } else {
            r1 = firstNote.GetTopLine();
            r2 = lastNote.GetTopLine();
            start = r1 - firstNote.GetStemLength() / 2 + 1;
            end = r2 - lastNote.GetStemLength() / 2 + 1;
        }
        // 5. Flat?
        const bool spanned = m_strokes > 0 || m_groupSpan != 0;
        // Equal end notes make the beam flat, and so does a three-note group whose middle note
        // reaches past both ends toward the beam. With stems up this applies only to an automatic
        // direction; with stems down it needs a group span or a tremolo.
        if (up) {
            if (automatic)
                flat = r1 == r2 || (notes == 3 && highest > r1 && highest > r2);
        } else if (spanned) {
            flat = r1 == r2 || (notes == 3 && lowest < r1 && lowest < r2);
        }
        if (notes >= 4 && spanned && !flat && r1 != r2) {
            const int n = notes;
            auto between = [&](int r) { return lowest < r && r < highest; };
            if (between(r1) && between(r2)) {
                flat = true;
            } else if (n - 2 < m_groupCount && lineOf(n - 2) == r1 && lineOf(n - 1) == lineOf(1)) {
                flat = true;
            } else {
                // leadIn stays true if only the last entry leaves a repeated line, as in 2, 2, 2,
                // 5; leadOut if only the first one differs, as in 5, 2, 2, 2.
                bool leadIn = true, leadOut = true;
                bool noneBelowR1 = true, noneBelowR2 = true, noneAboveR1 = true, noneAboveR2 = true;
                bool innerOnReference = false;
                for (int i = 0; i < m_groupCount; ++i) {
                    if (!IsNote(i))
                        continue;
                    if (i < m_groupCount - 2 && lineOf(i) != lineOf(i + 1))
                        leadIn = false;
                    if (i >= 2 && lineOf(i) != lineOf(i - 1))
                        leadOut = false;
                    if (i == first || i == last)
                        continue;
                    const int line = lineOf(i);
                    noneBelowR1 = noneBelowR1 && line >= r1;
                    noneBelowR2 = noneBelowR2 && line >= r2;
                    noneAboveR1 = noneAboveR1 && line <= r1;
                    noneAboveR2 = noneAboveR2 && line <= r2;
                    innerOnReference = innerOnReference || line == r1 || line == r2;
                }
                const int extreme = up ? highest : lowest;
                const bool beyond =
                    up ? (extreme > r1 || extreme > r2) : (extreme < r1 || extreme < r2);
                if (leadIn || leadOut || (noneBelowR1 && noneBelowR2) ||
                    (noneAboveR1 && noneAboveR2))
                    flat = true;
                else if (innerOnReference && extreme != r1 && extreme != r2 && beyond)
                    flat = true;
                else if (r1 < r2)
                    flat = noneAboveR1 || noneBelowR2;
                else
                    flat = noneBelowR1 || noneAboveR2;
            }
        }
        // 6. Flat or level: both ends at the extreme note.
        if (oneStaff && (flat || start == end)) {
            const bool level = !flat;
            start = end = up ? highestChord.GetBottomLine() + highestChord.GetStemLength() / 2
                             : lowestChord.GetTopLine() - lowestChord.GetStemLength() / 2 + 1;
            // The ends came out level although the notes differ, for instance through unequal stem
            // lengths. A slight tilt shows the direction: stems up raise the end at the higher
            // note by 30, a quarter of a spacing; stems down lower the end at the lower note by
            // 45.
            if (level && r1 != r2) {
                if (up) {
                    if (r1 > r2)
                        rec.primary.startOffset = Clamp16(rec.primary.startOffset - 30);
                    else
                        rec.primary.endOffset = Clamp16(rec.primary.endOffset - 30);
                } else {
                    if (r1 < r2)
                        rec.primary.startOffset = Clamp16(rec.primary.startOffset + 45);
                    else
                        rec.primary.endOffset = Clamp16(rec.primary.endOffset + 45);
                }
            }
        }
    }

    if (!oneStaff) {
        // 7. Between two staves.
        const CStaff* a = CBeam::StaffAt(firstStaff);
        const CStaff* b = CBeam::StaffAt(lastStaff);
        const bool lastAbove = a && b ? b->GetMiddleY() < a->GetMiddleY() : lastStaff < firstStaff;
        // Each end is measured on its own staff. If the last staff is the upper one, the line
        // starts 8 steps above the middle of the first staff and ends 8 below the middle of the
        // last, so it runs between the two.
        start = lastAbove ? 8 : -8;
        end = -start;
    } else if (first == last) {
        end = start;
    } else {
        // 8. Slope limit and clearance of the inner notes.
        if (end - start > 2) {
            // The ends may differ by two steps, which is one line spacing. The end nearer the
            // heads is moved, so stems grow and never shrink: stems up with ends 3 and 8 become 6
            // and 8.
            if (up)
                start = end - 2;
            else
                end = start + 2;
        } else if (end - start < -2) {
            if (up)
                end = start - 2;
            else
                start = end + 2;
        }
        const int p1 = PositionOf(first), p2 = PositionOf(last);
        if (notes > 2 && up && innerHighNote >= 0) {
            const CRawHead& inner = *m_group[innerHighNote].item;
            // The room above the highest inner head grows with the value code, because shorter
            // notes carry more lines. Head step 5, no adjustment and code 4 ask for 9. A line
            // passing there at step 6 is raised three times, both ends together, so its slope
            // stays.
            const int target = innerHigh + inner.GetStemAdjustment() / 2 + inner.GetValueCode();
            for (int n = 0;
                 n < kClearanceSteps &&
                 InterpolateLinear(p1, start, p2, end, PositionOf(innerHighNote)) < target;
                 ++n)
                ++start, ++end;
        } else if (notes > 2 && !up && innerLowNote >= 0) {
            const CRawHead& inner = *m_group[innerLowNote].item;
            const int target = innerLow - inner.GetStemAdjustment() / 2 - inner.GetValueCode();
            for (int n = 0;
                 n < kClearanceSteps &&
                 InterpolateLinear(p1, start, p2, end, PositionOf(innerLowNote)) > target;
                 ++n)
                --start, --end;
        }
    }

    // 9. Size and rounding.
    const int percent = rec.item.item.sizePercent;
    if (percent != 0) {
        auto scale = [percent](int line, int reference, int16_t& offset) {
            const int d = std::abs(line - reference) * percent;
            const bool above = line > reference;
            if (d % 100 != 0)
                offset = Clamp16(offset + (above ? -30 : 30));
            return above ? reference + d / 100 : reference - d / 100;
        };
        int16_t startOffset = rec.primary.startOffset, endOffset = rec.primary.endOffset;
        start = scale(start, r1, startOffset);
        end = scale(end, r2, endOffset);
        rec.primary.startOffset = startOffset;
        rec.primary.endOffset = endOffset;
    } else if (up) {
        // An odd step falls in a space between staff lines, so with stems up that end is lowered
        // by a quarter spacing.
        if (IsOdd(start))
            rec.primary.startOffset = Clamp16(rec.primary.startOffset + 30);
        if (IsOdd(end))
            rec.primary.endOffset = Clamp16(rec.primary.endOffset + 30);
    } else {
        // With stems down only a slanted beam is corrected, when its lower end is on an odd step.
        // Ends -5 and -4 raise the start by 60 and the end by 30. The two conditions demand
        // opposite slopes, so at most one applies.
        if (IsOdd(start) && start < end) {
            rec.primary.startOffset = Clamp16(rec.primary.startOffset - 60);
            rec.primary.endOffset = Clamp16(rec.primary.endOffset - 30);
        }
        if (IsOdd(end) && end < start) {
            rec.primary.startOffset = Clamp16(rec.primary.startOffset - 30);
            rec.primary.endOffset = Clamp16(rec.primary.endOffset - 60);
        }
    }

    // 10. The lines; a tremolo between whole or longer notes sits between the heads.
    rec.startLine = Clamp8(start);
    rec.endLine = Clamp8(end);
    if (m_strokes > 0 && firstNote.GetValueCode() < kValueHalf) {
        rec.startLine = Clamp8(firstNote.GetHead(0).line);
        rec.endLine = Clamp8(lastNote.GetHead(0).line);
        // The line is lifted from the heads by half a spacing per stroke plus one: three strokes
        // give 300, or two and a half spacings.
        const int lift = m_strokes * 60 + 120;
        rec.primary.startOffset = Clamp16(rec.primary.startOffset - lift);
        rec.primary.endOffset = Clamp16(rec.primary.endOffset - lift);
    }
}

// Tells how many beam lines an entry asks for. In a tremolo that is the stroke count for each
// entry. Grace notes go by group size and not by value: four or more entries get 3, two or three
// get 2. Outside beams by the meter the result is at least 1, so the primary line also runs over
// rests and unflagged notes.
int CBeamer::GetLevelCount(int i) const
{
    if (i < 0 || i >= m_groupCount)
        return 0;
    if (m_strokes > 0)
        return m_strokes;
    if (IsRest(i) && m_byMeter)
        return 0;
    int count = FlagCountOf(i);
    if (m_group[i].item->IsGrace()) {
        if (m_groupCount >= 4)
            count = 3;
        else if (m_groupCount >= 2)
            count = 2;
        else if (count > 1)
            count = 1;
    }
    return m_byMeter || count > 0 ? count : 1;
}

// Works in two passes. First the stems are turned to the line that ComputeDirectionAndEnds left in
// the record; then each level is walked from left to right and cut into segments. This order
// matters, since segment flags and sides are read from the stems. A group without notes marks the
// beam deleted and returns -1.
int CBeamer::BuildSegments(CBeam& beam)
{
    if (m_groupCount == 0)
        return 0;
    TBeamRec& rec = beam.Rec();
    const int y1 = StepY(beam.GetStartStaff(), rec.startLine, rec.primary.startOffset);
    const int y2 = StepY(beam.GetEndStaff(), rec.endLine, rec.primary.endOffset);
    const int p1 = rec.primary.startPos + 1024 * rec.primary.startBar;
    const int p2 = rec.primary.endPos + 1024 * rec.primary.endBar;

    // The notes' stems, heads and tremolo halving follow the line.
    int firstNote = -1;
    for (int i = 0; i < m_groupCount; ++i) {
        if (!IsNote(i))
            continue;
        if (firstNote < 0)
            firstNote = i;
        auto& note = m_group[i].item->As<CRawNote>();
        const THeadRec head0 = note.GetHead(0);
        const int headY = StepY(CRawNote::GetStaffOffset(head0), head0.line);
        const int beamY = InterpolateLinear(p1, y1, p2, y2, PositionOf(i));
        note.SetBeamed(true);
        SetFarSide(note, 0);
        // The smaller y is the higher one, so a line above head 0 gives an upward stem. Notes on
        // both sides of a beam between staves thus get opposite stems.
        const bool up = beamY < headY;
        // Heads are laid out again only if an earlier step asked for it, the stem turned or a head
        // changed its flag.
        bool relayout = (note.Rec().head.item.workFlags & kWorkRelayout) != 0;
        if (up != note.IsStemUp()) {
            note.SetStemUp(up);
            relayout = true;
        }
        // The flag is also cleared, so a note that once belonged to a tremolo does not stay
        // halved.
        note.Rec().head.value =
            static_cast<uint8_t>(m_strokes > 0 ? note.Rec().head.value | kValueHalved
                                               : note.Rec().head.value & ~kValueHalved);
        for (int n = 0; n < note.GetHeadCount(); ++n) {
            THeadRec head = note.GetHead(n);
            const int y = StepY(CRawNote::GetStaffOffset(head), head.line);
            // A chord can have heads on both sides of the line. Those past the beam, seen from
            // head 0, are flagged.
            const bool beyond = up ? y < beamY : y > beamY;
            if (beyond != ((head.ties & kHeadBeamColumn) != 0)) {
                head.ties ^= kHeadBeamColumn;
                note.SetHead(n, head);
                relayout = true;
            }
        }
        if (relayout) {
            note.LayoutHeads();
            note.Rec().head.item.workFlags &= static_cast<uint8_t>(~kWorkRelayout);
        }
    }
    if (firstNote < 0) {
        rec.item.flags |= kItemDeleted;
        return -1;
    }
    if (m_strokes == 0)
        ComputeGroupSpan(beam);

    auto valueDuration = [&](int i) {
        const CRawHead& item = *m_group[i].item;
        return static_cast<double>(CDurations::GetDuration(
            static_cast<int16_t>(item.GetValueCode()), static_cast<int16_t>(item.GetDots()),
            item.Rec().tupletDivisor, item.Rec().tupletMultiplier));
    };
    int segments = 0;
    int numberN = 0; // the tuplet number of the latest segment that starts outside a tuplet item
    for (int level = 1; level <= kMaxLevel && segments < CBeam::kMaxSegments; ++level) {
        int i = 0;
        double sum = 0;
        while (i < m_groupCount && GetLevelCount(i) < level)
            sum += valueDuration(i++);
        // No entry reaches this level, so none can reach a higher one.
        if (i >= m_groupCount)
            break;
        SetBeatWindow(TimeOf(i));
        // Reduces the time skipped so far to the part since the last secondary boundary: 600 with
        // a length of 480 leaves 120.
        if (m_secondaryLength > 0)
            sum = std::fmod(sum, double(m_secondaryLength));
        int lastBar = BarOf(i);
        while (i < m_groupCount && segments < CBeam::kMaxSegments) {
            sum += valueDuration(i);
            if (BarOf(i) != lastBar) {
                SetBeatWindow(TimeOf(i));
                lastBar = BarOf(i);
            }
            AdvanceSubGroups(*m_group[i].item);
            // Only the first segment may begin on a rest, and in a beam by the meter not even that
            // one, because rests have level 0 there.
            const bool candidate = segments == 0 || IsNote(i);
            if (!candidate || !(GetLevelCount(i) >= level || (IsRest(i) && !m_byMeter))) {
                ++i;
                continue;
            }
            TBeamSegment& segment = beam.Segment(segments);
            segment.tupletNumber = 0;
            segment.startBar = static_cast<uint8_t>(std::clamp(BarOf(i), 0, 255));
            CRawHead& firstItem = *m_group[i].item;
            // Marks an entry that lies in a later bar than the beam's start. FindSegmentEnd does
            // the same for the entries it passes.
            firstItem.Rec().rhythm = static_cast<uint8_t>(
                segment.startBar != 0 ? firstItem.Rec().rhythm | kRhythmBeamCarry
                                      : firstItem.Rec().rhythm & ~kRhythmBeamCarry);
            segment.flags = 0;
            CBeam::SetLevel(segment, level);
            segment.startPos = firstItem.Rec().item.position;
            if (!m_group[i].tuplet)
                numberN = TupletNumberOf(i);
            if (IsNote(i) ? IsStemUpAt(i) : IsStemUpAt(firstNote))
                segment.flags |= kSegmentFirstUp;
            // The first segment keeps its offsets, since the heights y1 and y2 were computed from
            // them.
            if (segments > 0 && m_strokes == 0) {
                segment.startInset = segment.endInset = 0;
                segment.startOffset = segment.endOffset = 0;
            }
            bool tupletBreak = false;
            // The returned index is one past the segment's last entry. The sum is passed by
            // reference and grows inside the call, so it is reset before the next segment.
            const int end = FindSegmentEnd(i, segments, level, sum, BarOf(i), beam, tupletBreak);
            sum = 0;
            int lastEntry = end - 1;
            segment.endPos = m_group[lastEntry].item->Rec().item.position;
            segment.endBar = static_cast<uint8_t>(std::clamp(BarOf(lastEntry), 0, 255));
            if (segments > 0)
                PlaceSecondarySide(beam, segments, i, lastEntry);
            const bool lastUp = IsNote(lastEntry) ? IsStemUpAt(lastEntry) : true;
            // A single entry gets a stub, and both direction flags take the same stem, or the
            // first note's stem if the entry is a rest.
            if (lastEntry == i) {
                SetStubDirection(segment, i);
                const bool up = IsNote(i) ? IsStemUpAt(i) : IsStemUpAt(firstNote);
                segment.flags =
                    static_cast<uint8_t>(up ? segment.flags | kSegmentFirstUp | kSegmentLastUp
                                            : segment.flags & ~(kSegmentFirstUp | kSegmentLastUp));
            } else if (lastUp) {
                segment.flags |= kSegmentLastUp;
            }
            // A segment does not reach over the rests at its end.
            if (IsRest(lastEntry) && (m_byMeter || (end != m_groupCount - 1 && end - i > 2))) {
                // Goes back to the last note and ends the segment there; if that is the first
                // entry, the segment counts as broken. The walk still continues from end, so the
                // dropped rests are not visited again.
                int j = lastEntry;
                while (j > i && !IsNote(j))
                    --j;
                segment.endPos = m_group[j].item->Rec().item.position;
                segment.endBar = static_cast<uint8_t>(std::clamp(BarOf(j), 0, 255));
                if (j == i)
                    segment.flags |= kSegmentBroken;
                lastEntry = j;
            }
            // Tuplet numbers.
            if (level == 2 && m_group[lastEntry].tuplet && TupletNumberOf(i) != 0) {
                bool spanned = false;
                if (CTrkBar* trkBar = m_group[i].trkBar) {
                    CLiveItems items(*trkBar);
                    while (CBarItem* item = items.Next()) {
                        if (!item->IsTuplet() || item->GetVoice() != firstItem.GetVoice())
                            continue;
                        // The end is compared in the coordinates of the first entry's bar. If the
                        // segment starts in bar 1 and ends in bar 2 at position 100, 2148 - 1024 =
                        // 1124 is the position the tuplet has to reach.
                        const int endPosition = item->As<CTieType>().GetRangeEnd();
                        if (item->Rec().position <= firstItem.Rec().item.position &&
                            endPosition >= PositionOf(lastEntry) - 1024 * BarOf(i))
                            spanned = true;
                    }
                }
                if (!spanned)
                    segment.tupletNumber = static_cast<uint8_t>(TupletNumberOf(i));
            }
            if (!m_group[lastEntry].tuplet && numberN > 0 && TupletNumberOf(lastEntry) >= numberN) {
                const int subdivision = rec.subdivision;
                if (level == 2 && tupletBreak) {
                    // Two triplets in the time of two each, with subdivision 2, show a 3 on each
                    // second-level segment and none on the primary line. In other cases the
                    // primary line carries a single number for the whole beam.
                    if (subdivision % 3 != 0 && subdivision == TupletSecondOf(lastEntry)) {
                        rec.primary.tupletNumber = 0;
                        segment.tupletNumber = static_cast<uint8_t>(numberN);
                    } else {
                        rec.primary.tupletNumber = static_cast<uint8_t>(numberN);
                    }
                } else if ((GetLevelCount(i) == level && numberN != rec.primary.tupletNumber) ||
                           segments == 0) {
                    // This also numbers the last part of a divided beam. It ends with the group
                    // and not at a tuplet break, and the 3 differs from the 0 that the earlier
                    // part left on the primary line.
                    segment.tupletNumber = static_cast<uint8_t>(numberN);
                }
            }
            ++segments;
            i = end;
        }
    }
    // Rests that a primary line shortened to its last note no longer reaches are not under the
    // beam.
    const int primaryEnd = rec.primary.endPos + 1024 * rec.primary.endBar;
    for (int i = 0; i < m_groupCount; ++i)
        if (IsRest(i) && PositionOf(i) > primaryEnd) {
            CRawHead& rest = *m_group[i].item;
            rest.SetBeamed(false);
            rest.Rec().rhythm &= static_cast<uint8_t>(~kRhythmBeamCarry);
        }

    rec.beamFlags = static_cast<uint8_t>(m_byMeter ? rec.beamFlags | kBeamByMeter
                                                   : rec.beamFlags & ~kBeamByMeter);
    rec.beamFlags = static_cast<uint8_t>(m_strokes > 0 ? rec.beamFlags | kBeamTremolo
                                                       : rec.beamFlags & ~kBeamTremolo);
    rec.segmentCount = static_cast<uint8_t>(segments);
    rec.item.item.length = CBeam::LengthFor(segments);

    // The chords are laid out once more with the beam in place, keeping their accidentals.
    CTrkBar* current = gScoreContext.trkBar;
    // The global flag is set only during this loop. Each bar is made current before its first
    // entry is laid out, further entries in the same bar are skipped, and the bar that was current
    // before is restored at the end.
    gBeamLayout = 1;
    for (int i = 0; i < m_groupCount; ++i) {
        if (i > 0 && m_group[i].trkBar == m_group[i - 1].trkBar)
            continue;
        if (m_group[i].trkBar)
            m_group[i].trkBar->MakeCurrent();
        m_group[i].item->LayoutHeads();
    }
    gBeamLayout = 0;
    if (current)
        current->MakeCurrent();
    return segments;
}

// Walks right from index until a rule ends the line and returns the first entry no longer under
// it, at most m_groupCount. The order of the tests matters: missing levels, bar lines and rests
// come before the finer tuplet and beat rules, which do not apply to segment 0. tupletBreak tells
// BuildSegments that a tuplet boundary ended the line, which decides where the number goes.
int CBeamer::FindSegmentEnd(int index, int segmentNumber, int level, double& runningSum, int bar,
                            CBeam& beam, bool& tupletBreak)
{
    tupletBreak = false;
    const TMeter* meter = CurrentMeter();
    const bool secondary = meter && (meter->displayFlags & kMeterSecondaryGiven) != 0;
    const bool thirtySecond = meter && (meter->displayFlags & kMeterThirtySecondGiven) != 0;
    int runStart = index;
    for (int j = index + 1;; ++j) {
        if (j >= m_groupCount)
            return m_groupCount;
        const int levelHere = GetLevelCount(j);
        const int levelBefore = GetLevelCount(j - 1);
        // True if neither this entry nor the one before has more lines than this level. At level
        // 2, counts 2 and 2 allow a break here, while 3 and 2 do not.
        const bool under = level >= levelHere && level >= levelBefore;
        if (IsNote(j) && levelHere < level)
            return j;
        if (level > 1 && BarOf(j) != bar && (secondary || thirtySecond))
            return j;
        if (level > 1 && m_group[j].tuplet != m_group[j - 1].tuplet && under)
            return j;
        if (IsRest(j)) {
            if (segmentNumber > 0 || m_byMeter) {
                // The line crosses a rest only if the next note also has this level; otherwise it
                // ends before the rest. The primary line of a beam not made by the meter skips
                // this test.
                int next = j + 1;
                while (next < m_groupCount && !IsNote(next))
                    ++next;
                if (next >= m_groupCount || GetLevelCount(next) < level)
                    return j;
            }
            if (level > 1 && FlagCountOf(j) < level)
                return j;
        }
        if (level > 1 && IsNote(j) && TupletNumberOf(j) == 0 && j != m_groupCount - 1 &&
            level >= levelHere) {
            const CRawHead& next = *m_group[j + 1].item;
            const int duration = static_cast<int>(DurationOf(j));
            // Keeps a short note together with the dotted note after it. A sixteenth that starts
            // on a multiple of an eighth and is followed by a dotted eighth begins a new segment.
            if (next.GetDots() > 0 && duration > 0 && TimeOf(j) % (2 * duration) == 0 &&
                m_group[j].item->GetValueCode() == next.GetValueCode() + next.GetDots())
                return j;
        }
        if (segmentNumber > 0) {
            const int number = TupletNumberOf(j);
            const int value = m_group[j].item->GetValueCode();
            if (number != 0) {
                bool same = true;
                for (int m = j + 1; m < m_groupCount && same; ++m)
                    same = TupletNumberOf(m) == number && TupletSecondOf(m) == TupletSecondOf(j) &&
                           m_group[m].item->GetValueCode() == value;
                // All remaining entries share one ratio and value, so the boundaries follow from
                // the time alone. With duration 80 and number 3 the length is 240, and the entry
                // at time 240 starts the next segment. If the group holds exactly two tuplets the
                // length doubles to 480, which leaves their division to the rules below.
                if (same) {
                    int length = static_cast<int>(DurationOf(j) * number);
                    if (2 * number == m_groupCount)
                        length *= 2;
                    for (int m = j + 1; length > 0 && m < m_groupCount; ++m) {
                        if (TimeOf(m) % length == 0) {
                            // The return skips the marking at the end of the loop, so the passed
                            // entries are marked here.
                            for (int passed = j; passed < m; ++passed)
                                if (BarOf(passed) != 0)
                                    m_group[passed].item->Rec().rhythm |= kRhythmBeamCarry;
                            return m;
                        }
                    }
                }
            }
            if (number != TupletNumberOf(j - 1) || m_group[j].tuplet != m_group[j - 1].tuplet) {
                if (under) {
                    tupletBreak = true;
                    return j;
                }
                runStart = j;
            }
            if (number != 0) {
                if (value != m_group[j - 1].item->GetValueCode() && under) {
                    tupletBreak = true;
                    return j;
                }
                // A full tuplet of equal values has passed since runStart, and the next entry
                // continues in the same value: with number 3 and runStart 0 the line ends before
                // entry 3.
                if (j != m_groupCount - 1 && j == runStart + number && number % 3 == 0) {
                    bool allSame = true;
                    for (int m = runStart; m <= j && allSame; ++m)
                        allSame = m_group[m].item->GetValueCode() == value;
                    if (allSame) {
                        tupletBreak = true;
                        return j;
                    }
                }
                // Within tuplets the beat is found by adding durations, outside them by comparing
                // the entry's time with the beat window. The test comes before this entry is
                // added, so the entry that finds the length already full starts the new segment.
                if (secondary && runningSum >= m_secondaryLength)
                    return j;
                if (segmentNumber >= 2 && thirtySecond && runningSum >= m_thirtySecondLength)
                    return j;
                runningSum += CDurations::GetDuration(
                    static_cast<int16_t>(value), static_cast<int16_t>(m_group[j].item->GetDots()),
                    static_cast<int16_t>(number), static_cast<int16_t>(TupletSecondOf(j)));
                if (m_subGroupLength > 0 && beam.Rec().subdivision != 0 &&
                    (number % 2 == 0 || number % 3 == 0) && TimeOf(j) % m_subGroupLength == 0) {
                    tupletBreak = true;
                    return j;
                }
                // Twice the plain value times the tuplet's multiplier: 120 ticks with multiplier 2
                // end the line at multiples of 480.
                const int ticks =
                    2 * CDurations::GetTicks(static_cast<int16_t>(value)) * TupletSecondOf(j);
                if (j != runStart && ticks > 0 && TimeOf(j) % ticks == 0)
                    return j;
            } else {
                if (secondary && TimeOf(j) >= m_secondaryEnd)
                    return j;
                if (level > 2 && thirtySecond && TimeOf(j) >= m_thirtySecondEnd)
                    return j;
            }
        }
        if (BarOf(j) != 0)
            m_group[j].item->Rec().rhythm |= kRhythmBeamCarry;
    }
}

// The last entry points left and the first one right, so no stub sticks out of the beam; a lone
// entry counts as the last. In between, a plain note points right on a multiple of twice its value
// and left otherwise. With 120 ticks, time 480 points right and time 360 left, toward the longer
// note before it.
void CBeamer::SetStubDirection(TBeamSegment& segment, int i)
{
    segment.flags |= kSegmentBroken;
    bool left;
    if (i == m_groupCount - 1) {
        left = true;
    } else if (i == 0) {
        left = false;
    } else if (TupletNumberOf(i) != 0) {
        if (m_subGroupLength > 0 && TimeOf(i) % m_subGroupLength == 0)
            left = false;
        else
            left = TupletNumberOf(i - 1) == TupletNumberOf(i) ||
                   m_group[i - 1].item->GetValueCode() == m_group[i].item->GetValueCode();
    } else {
        const int ticks =
            2 * CDurations::GetTicks(static_cast<int16_t>(m_group[i].item->GetValueCode()));
        left = ticks <= 0 || TimeOf(i) % ticks != 0;
    }
    segment.flags = static_cast<uint8_t>(left ? segment.flags | kSegmentStubLeft
                                              : segment.flags & ~kSegmentStubLeft);
}

// Decides whether a secondary segment lies on the other side of the primary line, for groups with
// mixed stems. The first note's stem is the reference. Segments must be placed in order, because
// the free level depends on the earlier ones that overlap this one.
void CBeamer::PlaceSecondarySide(CBeam& beam, int segmentIndex, int first, int last)
{
    TBeamSegment& segment = beam.Segment(segmentIndex);
    int firstNote = 0;
    while (firstNote < m_groupCount && !IsNote(firstNote))
        ++firstNote;
    if (firstNote >= m_groupCount)
        return;
    const bool up = IsStemUpAt(firstNote);
    auto differs = [&](int i) { return IsNote(i) && IsStemUpAt(i) != up; };
    bool holdsDiffering = false;
    for (int i = first; i <= last; ++i) {
        SetFarSide(*m_group[i].item, 0);
        if (differs(i)) {
            SetFarSide(*m_group[i].item, CBeam::GetLevel(segment) - 1);
            holdsDiffering = true;
        }
    }
    auto highestOverlapping = [&](bool farSide) {
        int highest = 0;
        for (int e = 0; e < segmentIndex; ++e) {
            const TBeamSegment& earlier = beam.Segment(e);
            if (((earlier.flags & kSegmentFarSide) != 0) == farSide &&
                CBeam::Overlaps(earlier, segment))
                highest = std::max(highest, CBeam::GetLevel(earlier));
        }
        return highest;
    };
    auto toFarSide = [&]() {
        segment.flags |= kSegmentFarSide;
        // Levels are counted separately on the far side. The first segment moved there gets level
        // 2, and one overlapping it gets 3.
        CBeam::SetLevel(segment, std::min(kMaxLevel, std::max(2, 1 + highestOverlapping(true))));
    };
    const TBeamSegment& primary = beam.Rec().primary;
    const bool atBeamStart =
        segment.startBar == primary.startBar && segment.startPos == primary.startPos;
    // Handles stubs on a note with the opposite stem, and longer segments that begin after the
    // beam's start. They change sides if the group's second entry or the segment's last one has
    // the opposite stem.
    if ((first == last && holdsDiffering) || (!atBeamStart && last > first)) {
        const bool second = m_groupCount > 1 && differs(1);
        if (second || differs(last)) {
            toFarSide();
            const int nearLevel = highestOverlapping(false);
            for (int i = first; i <= last; ++i)
                SetFarSide(*m_group[i].item, std::max(0, nearLevel - 1));
        }
        return;
    }
    // A rest at the end has no stem, so the last note before it is tested. The segment stays on
    // the near side if neither of its end notes differs, or if it touches neither end of the
    // group.
    int lastNote = last;
    while (lastNote > first && !IsNote(lastNote))
        --lastNote;
    if (!differs(first) && !differs(lastNote))
        return;
    if (first != 0 && last != m_groupCount - 1)
        return;
    toFarSide();
    // Read after the move, which rewrites the level. With only the primary line on the near side,
    // nearLevel is 1 and level is 2, so notes with the opposite stem get a count of 0 and the
    // others 1.
    const int level = CBeam::GetLevel(segment);
    const int nearLevel = std::max(1, highestOverlapping(false));
    for (int i = first; i <= last; ++i)
        if (IsNote(i))
            SetFarSide(*m_group[i].item, differs(i) ? nearLevel - 1 : level - 1);
}
