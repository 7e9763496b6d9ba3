/*
 * Carries out the operations on chord records: drawing them as time bars, hit testing, selection,
 * saving and loading, spelling, transposing and drawing marks. The handler holds no chord itself;
 * methods view the passed item as a CRawNote, copy a head out, change the copy and store it back,
 * so a change that is not stored is lost. The current bar, staff and track come from gScoreContext
 * and supply coordinates, clef and key. HitTest leaves the head it found in gHitPart, which Nudge
 * reads later. A loaded record passes through ConvertRaw first, and drawing, hit testing and
 * nudging call Repair before they read heads.
 */
#include "notation/RawNoteHandler.h"

#include "foundation/ByteOrder.h"
#include "model/Bar.h"
#include "model/BitOrder.h"
#include "model/ChunkStream.h"
#include "model/KindRegistry.h"
#include "model/ScoreContext.h"
#include "model/Staff.h"
#include "model/Track.h"
#include "notation/Artist.h"
#include "notation/DrawingState.h"
#include "notation/GlyphInfo.h"
#include "notation/HeadStaff.h"
#include "notation/PitchSpeller.h"
#include "notation/RawNote.h"
#include "platform/MulDiv.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Times in a bar are 16-bit, so ends computed from 32-bit durations are cut off here.
constexpr int kMaxTime = 32767;
constexpr int kNaturalKey = 0;
constexpr int kTransposeChromatic = 2; // CBarItem::Transpose's mode: by semitones
// Agrees with the head types for frets, 32 to 57, which leave room for frets 0 to 25.
constexpr int kHighestFret = 25;       // frets above a string's open pitch

CRawNote& Chord(CScoreItem& item)
{
    return item.As<CRawNote>();
}

const CRawNote& Chord(const CScoreItem& item)
{
    return item.As<CRawNote>();
}

// Takes rectangles whose corners are swapped and counts the edges as inside, so even a rectangle
// of no width can be hit along its line.
bool Normalised(const RECT& r, int x, int y)
{
    const int left = std::min(r.left, r.right), right = std::max(r.left, r.right);
    const int top = std::min(r.top, r.bottom), bottom = std::max(r.top, r.bottom);
    return x >= left && x <= right && y >= top && y <= bottom;
}

uint8_t ClampPitch(int pitch)
{
    return static_cast<uint8_t>(std::clamp(pitch, 0, 127));
}

int8_t ClampLine(int line)
{
    return static_cast<int8_t>(std::clamp(line, -128, 127));
}

// A head spelled again in a new key, before it is moved there.
struct TNewSpelling
{
    int16_t line = 0;
    int16_t accidental = 0;
    // Semitones to add to the pitch; whole octaves are added separately when the head is moved.
    int shift = 0;
};

// The accidental that writes the pitch on the step in the key (0 when the signature gives it);
// -1 when the step is more than a double accidental away.
int AccidentalOnStep(int pitch, int step, int clef, int key)
{
    int16_t keyPitch = 0;
    int16_t keyAccidental = 0;
    CPitchSpeller::StepToPitch(static_cast<int16_t>(step), static_cast<int16_t>(clef),
                               static_cast<int16_t>(key), keyPitch, keyAccidental);
    // The difference is taken from the pitch the key gives the step, then turned into an
    // alteration of the natural note. With F sharp in the key (66), pitch 65 gives -1 + 1 = 0, so
    // a natural is needed; pitch 66 gives 0 at once and needs no sign.
    const int difference = pitch - keyPitch;
    if (difference == 0)
        return CPitchSpeller::kNone;
    switch (difference + CPitchSpeller::GetAlteration(keyAccidental)) {
    case -2:
        return CPitchSpeller::kDoubleFlat;
    case -1:
        return CPitchSpeller::kFlat;
    case 0:
        return CPitchSpeller::kNatural;
    case 1:
        return CPitchSpeller::kSharp;
    case 2:
        return CPitchSpeller::kDoubleSharp;
    default:
        return -1;
    }
}

// Spelt in the new key alone, a head may land on the line of another head of its chord (C sharp
// beside D becomes D flat in a flat key): two pitches on one line read badly and their ties and
// glissandi can no longer be told apart. Such a head keeps its line with the accidental the new
// key asks there, when that line is free (of other pitches: a head of its own pitch standing
// there, as a turn's chord holds its pitches twice, keeps the line with it).
void KeepHeadsOnLinesApart(const CRawNote& note, std::vector<TNewSpelling>& spellings, int clef,
                           int key)
{
    const int count = static_cast<int>(spellings.size());
    auto sameStaff = [&](int a, int b) {
        return CRawNote::GetStaffOffset(note.GetHead(a)) ==
               CRawNote::GetStaffOffset(note.GetHead(b));
    };
    // Spellings are changed in place, so a later head is checked against the lines that earlier
    // heads have already gone back to.
    for (int n = 0; n < count; ++n) {
        const THeadRec head = note.GetHead(n);
        TNewSpelling& spelling = spellings[std::size_t(n)];
        // A head that stays on its line has no old line to go back to; if there is a clash, the
        // head that moved is the one to give way.
        if (spelling.line == head.line)
            continue;
        bool crowded = false;
        bool oldLineTaken = false;
        for (int m = 0; m < count; ++m) {
            if (m == n || !sameStaff(m, n))
                continue;
            const int line = spellings[std::size_t(m)].line;
            // C sharp (61) beside D (62) in a flat key: the first is respelt to D's line, the
            // pitches differ, so it is crowded. If C's line is free, it returns there with a
            // sharp.
            crowded = crowded || (line == spelling.line && note.GetHead(m).pitch != head.pitch);
            oldLineTaken =
                oldLineTaken || (line == head.line && note.GetHead(m).pitch != head.pitch);
        }
        if (!crowded || oldLineTaken)
            continue;
        const int accidental = AccidentalOnStep(head.pitch, head.line, clef, key);
        // The old line cannot write this pitch with a double accidental or less, so the new
        // spelling stays although the line is shared.
        if (accidental < 0)
            continue;
        spelling.line = head.line;
        spelling.accidental = static_cast<int16_t>(accidental);
    }
}

// The staff step of a pitch on the current track (its drum map or clef), without a track the
// key's pitch of the line.
int TrackStepPitch(int line, int clef, int key)
{
    if (const CTrack* track = gScoreContext.track)
        return track->StepToPitch(line, clef, key);
    return CPitchSpeller::GetStepPitch(static_cast<int16_t>(line), static_cast<int16_t>(clef),
                                       static_cast<int16_t>(key));
}

} // namespace

const CRawNoteHandler& RawNoteHandler()
{
    // One shared instance, built on the first call; the records themselves are passed to each
    // operation.
    static const CRawNoteHandler handler;
    return handler;
}

// ---- helpers ------------------------------------------------------------------------------------

int CRawNoteHandler::TimeToX(int time)
{
    // Goes from time to bar position to x, as the bar alone knows its spacing. Without a current
    // bar the result is 0.
    CBar* bar = gScoreContext.bar;
    if (!bar)
        return 0;
    return bar->PosToX(bar->TimeToPos(std::min(time, kMaxTime)));
}

void CRawNoteHandler::GetClefAndKey(int& clef, int& key)
{
    // The staff has precedence over the track, and with neither both values are 0. Callers receive
    // a clef of 0-13 and a key of 0-14 whatever the staff or track holds.
    clef = 0;
    key = 0;
    if (const CStaff* staff = gScoreContext.staff) {
        clef = staff->GetClef();
        key = staff->GetKey();
    } else if (const CTrack* track = gScoreContext.track) {
        clef = track->GetClef();
        key = track->GetKey();
    }
    clef = std::clamp(clef, 0, 13);
    key = std::clamp(key, 0, 14);
}

int CRawNoteHandler::AccidentalDistance(const CRawNote& note, const THeadRec& head)
{
    // Works in twentieths of a point. The head's own size percentage replaces the chord's, and 0
    // in both means unscaled: distance 4 at 75 percent is 20 units, then 15.
    int units = 5 * head.accDistance;
    const int percent = head.sizePercent ? head.sizePercent : note.Header().sizePercent;
    if (percent)
        units = MulDiv(units, percent, 100);
    return note.ToDeviceUnits(units);
}

// ---- score item operations ----------------------------------------------------------------------

void CRawNoteHandler::Draw(CScoreItem& item) const
{
    CRawNote& note = Chord(item);
    CArtist* artist = gCurrentArtist;
    // Repair comes before the counts are read; a record whose heads do not fit is marked deleted
    // there and not drawn.
    if (!artist || !note.Repair())
        return;
    const int spacing = GetSpacing();
    // The bar is never thinner than one pixel: size 1 gives half 0 and one row, size 3 gives half
    // 1 and three rows.
    const int size = std::max(1, note.ScaleSize(3));
    const int half = size / 2;
    for (int n = 0; n < note.GetHeadCount(); ++n) {
        const THeadRec head = note.GetHead(n);
        const int start = note.Rec().head.item.time + head.startOffset;
        const int startX = TimeToX(start);
        // Added in 64 bits because the duration is a full 32-bit number; the sum is cut to the
        // bar's time limit before it is narrowed.
        const int endX = TimeToX(int(std::min<int64_t>(int64_t(start) + head.duration, kMaxTime)));
        // The object is not read again: it works through its lifetime, so it must stand before
        // StepToY, which then counts the line on the head's own staff.
        const CHeadStaff onStaff(head);
        const int y = StepToY(head.line);
        if (CRawNote::IsAccidentalShown(head))
            note.DrawAccidental(head, startX, y);
        // The staff lines are steps -4 to 4 and steps 5 and -5 touch them from outside, so ledger
        // lines begin at step 6 or -6. The staff can turn them off.
        if ((head.line > 5 || head.line < -5) && gScoreContext.staff &&
            (gScoreContext.staff->Rec().flagsB & kStaffBLedgers) != 0)
            artist->DrawLedgerLines(startX, StepToY(0), head.line, spacing, gHeadWidth);
        const bool selected = CRawNote::IsHeadSelected(head) && !gPrinting && !gNoHandleErase;
        // The 1 added on the right and below makes up for the exclusive edges, so a head of no
        // duration still shows as one pixel column.
        artist->FillRectIndex(RECT{startX, y - half, endX + 1, y + half + 1},
                              selected ? kColorRed : kColorBlack);
    }
}

// The index names a head of the chord here, not a staff; kAllHeads selects the whole chord. The
// item itself becomes selected as well.
void CRawNoteHandler::SelectOn(CScoreItem& item, int16_t staffIndex) const
{
    CBarItemHandler::SelectOn(item, staffIndex);
    CRawNote& note = Chord(item);
    for (int n = 0; n < note.GetHeadCount(); ++n) {
        if (staffIndex != kAllHeads && staffIndex != n)
            continue;
        THeadRec head = note.GetHead(n);
        head.shape |= kHeadSelected;
        note.SetHead(n, head);
    }
}

void CRawNoteHandler::DeselectOn(CScoreItem& item, int16_t staffIndex) const
{
    CRawNote& note = Chord(item);
    bool anyLeft = false;
    for (int n = 0; n < note.GetHeadCount(); ++n) {
        THeadRec head = note.GetHead(n);
        if (staffIndex == kAllHeads || staffIndex == n)
            head.shape &= static_cast<uint8_t>(~kHeadSelected);
        // The chord stays selected as an item while one of its heads is: with heads 0 and 2
        // selected, deselecting 0 leaves the item's own mark in place for head 2.
        anyLeft = anyLeft || CRawNote::IsHeadSelected(head);
        note.SetHead(n, head);
    }
    if (!anyLeft)
        CBarItemHandler::DeselectOn(item, staffIndex);
}

void CRawNoteHandler::GetBoundsOn(CScoreItem& item, RECT& bounds, int16_t staffIndex) const
{
    CRawNote& note = Chord(item);
    // This empty rectangle is the answer when the index matches no head.
    bounds = RECT{0, 0, 0, 0};
    const int spacing = GetSpacing();
    bool first = true;
    for (int n = 0; n < note.GetHeadCount(); ++n) {
        if (staffIndex != kAllHeads && staffIndex != n)
            continue;
        const THeadRec head = note.GetHead(n);
        const int start = note.Rec().head.item.time + head.startOffset;
        const int left = TimeToX(start);
        int right = TimeToX(int(std::min<int64_t>(int64_t(start) + head.duration, kMaxTime)));
        // A head too short to cover a pixel is widened so that it can still be seen and picked.
        if (right == left)
            right += 2;
        const CHeadStaff onStaff(head);
        const int top = StepToY(head.line) - spacing / 2;
        const RECT r{left, top, right, top + spacing};
        // The first head replaces the empty rectangle instead of being joined to it, which would
        // stretch the bounds to the origin.
        if (first) {
            bounds = r;
            first = false;
        } else {
            bounds = RECT{std::min(bounds.left, r.left), std::min(bounds.top, r.top),
                          std::max(bounds.right, r.right), std::max(bounds.bottom, r.bottom)};
        }
    }
}

bool CRawNoteHandler::HitTest(CScoreItem& item, int x, int y) const
{
    CRawNote& note = Chord(item);
    if (!note.Repair())
        return false;
    // A chord that is not shown can be hit while it is selected, so a selection can still be
    // handled.
    if (!note.IsShown() && (note.Rec().head.item.flags & kItemSelected) == 0)
        return false;
    for (int n = 0; n < note.GetHeadCount(); ++n) {
        const THeadRec head = note.GetHead(n);
        if (CRawNote::IsHeadHidden(head))
            continue;
        RECT r;
        note.GetBoundsOn(r, static_cast<int16_t>(n));
        if (Normalised(r, x, y)) {
            // The result goes out through these globals: the head index and which part of it was
            // hit. Heads are tried in order and the first match ends the search, the head itself
            // before its accidental.
            gHitPart = static_cast<int16_t>(n);
            gHitPartCode = kPartHead;
            return true;
        }
        if (CRawNote::IsAccidentalShown(head)) {
            // The accidental keeps its distance from the chord's own column: a head displaced
            // to the other side of the stem stands a head's width less the stem from there.
            int from = r.left;
            // With bounds 12 pixels wide and a 1 pixel stem the head is displaced by 11, so a head
            // in the right column measures its accidental from 11 pixels further left.
            const int displaced = std::max<int>(0, r.right - r.left - gStemPixels);
            if (CRawNote::GetColumn(head) == kColumnRight)
                from -= displaced;
            else if (CRawNote::GetColumn(head) == kColumnLeft)
                from += displaced;
            int right = from - AccidentalDistance(note, head);
            // Values longer than a half note move the zone another 30 units, or 1.5 points, to the
            // left.
            if (note.GetValueCode() < kValueHalf)
                right -= note.ToDeviceUnits(30);
            // Glyph 33 is the plain sharp (32 plus its code); its width serves for every
            // accidental code here, so the zone does not fit each sign exactly.
            const int width = gCurrentArtist ? gCurrentArtist->GetMappedGlyphWidth(33) : 0;
            if (Normalised(RECT{right - width, r.top, right, r.bottom}, x, y)) {
                gHitPart = static_cast<int16_t>(n);
                gHitPartCode = kPartAccidental;
                return true;
            }
        }
    }
    return false;
}

int CRawNoteHandler::GetHeadCount(const CScoreItem& item) const
{
    return Chord(item).GetHeadCount();
}

int16_t CRawNoteHandler::ComputeLength(const CScoreItem& item) const
{
    const CRawNote& note = Chord(item);
    // A deleted record keeps its length: it is dropped whole by the next compaction.
    if (note.IsDeleted())
        return item.Header().length;
    return note.GetNeededLength();
}

void CRawNoteHandler::Nudge(CScoreItem& item, int horizontalSteps, int verticalSteps) const
{
    CRawNote& note = Chord(item);
    if (!note.Repair())
        return;
    if (verticalSteps != 0) {
        if (note.IsFretChord()) {
            // Uses the head of the last hit when that index exists in this chord, otherwise head
            // 0.
            const int head = gHitPart >= 0 && gHitPart < note.GetHeadCount() ? gHitPart : 0;
            int clef = 0;
            int key = 0;
            GetClefAndKey(clef, key);
            // Steps are taken singly, since each one may change string and so the line the next
            // starts from. A refused step is passed over.
            for (int step = 0; step < std::abs(verticalSteps); ++step) {
                const int oldLine = note.GetHead(head).line;
                if (!note.StepHeadPitch(head, verticalSteps > 0, true, clef, key))
                    continue;
                // The head's ties and glissandi go to its new line with it.
                THeadRec moved = note.GetHead(head);
                const int newLine = moved.line;
                if (newLine == oldLine)
                    continue;
                moved.line = static_cast<int8_t>(oldLine);
                note.SetHead(head, moved);
                note.ShiftHeadLine(head, newLine - oldLine);
            }
        } else {
            // Outside fret chords the steps are semitones, and Transpose moves the selected heads
            // only.
            note.Transpose(verticalSteps, kTransposeChromatic);
        }
    }
    if (horizontalSteps != 0 && gScoreContext.bar) {
        // The next position is computed as an int; one that does not fit the record's 16-bit field
        // leaves the chord where it is.
        const int position =
            gScoreContext.bar->NextDistinctPos(note.Rec().head.item.position, horizontalSteps);
        if (position >= INT16_MIN && position <= INT16_MAX)
            note.MoveToPosition(static_cast<int16_t>(position));
    }
}

// ---- stored form --------------------------------------------------------------------------------

void CRawNoteHandler::WriteHeader(const CScoreItem& item, CChunkStream& stream) const
{
    // The header carries the length the content needs, so the reader takes exactly the body
    // written even when the record still holds the bytes of a deleted head.
    unsigned char header[sizeof(TBarItemRec)];
    std::memcpy(header, item.Bytes(), sizeof(header));
    auto& copy = *reinterpret_cast<CScoreItem*>(header);
    // The length is asked of the full record: the copy ends after the item base and has no heads
    // to count. The stored record keeps its own length.
    copy.Header().length = item.ComputeLength();
    CBarItemHandler::WriteHeader(copy, stream);
}

void CRawNoteHandler::WriteBody(const CScoreItem& item, CChunkStream& stream) const
{
    const CRawNote& note = Chord(item);
    const int length = item.Header().length;
    const int needed = item.ComputeLength();
    // Compares the stored count, not GetHeadCount, which is already cut to the room available and
    // would hide the mismatch.
    if (length < CRawNote::kFixedLength ||
        CRawNote::kFixedLength + CRawNote::kHeadSize * note.GetStoredHeadCount() > length) {
        // Counts that do not fit are kept as they are, so the reader refuses the record again.
        if (needed > int(sizeof(TBarItemRec)))
            stream.WriteBytes(item.Bytes() + sizeof(TBarItemRec),
                              needed - int(sizeof(TBarItemRec)));
        return;
    }
    const TRawNoteRec& rec = note.Rec();
    // From here the fields go out in record order, with bit-field bytes rearranged for the file.
    // ConvertRaw undoes the same steps in place, so a change to the order or to a bit layout has
    // to be made in both.
    WriteHeadFields(note, stream);
    stream.WriteByte(ToFileBits_1_7(rec.head.stem));
    stream.WriteByte(ToFileBits_1_1_1_3_1_1(rec.notation));
    stream.WriteByte(ToFileBits_1_1_1_1_4(rec.links));
    // The check above has shown that these heads fit, so GetHead returns real heads for the whole
    // loop. A stored count of 0 is written as 1.
    const int heads = note.GetStoredHeadCount();
    stream.WriteByte(static_cast<uint8_t>(heads));
    for (int n = 0; n < heads; ++n) {
        const THeadRec head = note.GetHead(n);
        // A selected head is the user's pick, not part of the score (as with the record's own
        // selected bit).
        stream.WriteByte(ToFileBits_1_1_6(uint8_t(head.shape & ~kHeadSelected)));
        stream.WriteByte(ToFileBits_1_1_1_1_2_1_1(head.ties));
        stream.WriteByte(ToFileBits_5_3(head.trill));
        stream.WriteByte(ToFileBits_2_1_1_1_3(head.accidental));
        stream.WriteByte(head.accDistance);
        stream.WriteByte(static_cast<uint8_t>(head.line));
        stream.WriteByte(head.sizePercent);
        stream.WriteByte(head.pitch);
        stream.WriteByte(head.velocity);
        stream.WriteByte(head.performance);
        // ConvertRaw reads this and the start offset back as big-endian numbers at bytes 10 and 14
        // of the head.
        stream.WriteLong(head.duration);
        stream.WriteShort(head.startOffset);
    }
    WriteMarks(note, stream);
}

void CRawNoteHandler::ConvertRaw(CScoreItem& item) const
{
    CRawNote& note = Chord(item);
    const int length = item.Header().length;
    // One head needs 22 + 16 = 38 bytes. A shorter record is marked deleted, but one of nine bytes
    // or fewer is left untouched.
    if (length < CRawNote::kFixedLength + CRawNote::kHeadSize) {
        if (length > 9)
            note.Rec().head.item.flags |= kItemDeleted;
        return;
    }
    ConvertHeadFields(note);
    TRawNoteRec& rec = note.Rec();
    uint8_t stem = rec.head.stem, notation = rec.notation, links = rec.links;
    FromFileBits_1_7(stem);
    FromFileBits_1_1_1_3_1_1(notation);
    FromFileBits_1_1_1_1_4(links);
    rec.head.stem = stem;
    rec.notation = notation;
    rec.links = links;
    if (rec.headCount == 0)
        rec.headCount = 1; // a chord holds at least one head
    const int count = rec.headCount;
    // A count of 3 needs 22 + 48 = 70 bytes. This must be known before the loop below, which
    // rewrites the heads in place.
    if (CRawNote::kFixedLength + CRawNote::kHeadSize * count > length) {
        // Heads that do not fit the record cannot be repaired: nothing is read through them.
        rec.head.item.flags |= kItemDeleted;
        return;
    }
    for (int n = 0; n < count; ++n) {
        // Bytes 0 to 3 are bit fields and the numbers lie at 10 and 14; the single bytes between
        // need no conversion. The numbers are copied with memcpy because the packed record does
        // not promise their alignment.
        unsigned char* p = item.Bytes() + CRawNote::kFixedLength + CRawNote::kHeadSize * n;
        FromFileBits_1_1_6(p[0]);
        FromFileBits_1_1_1_1_2_1_1(p[1]);
        FromFileBits_5_3(p[2]);
        FromFileBits_2_1_1_1_3(p[3]);
        const int32_t duration = static_cast<int32_t>(ReadBigU32(p + 10));
        const int16_t start = static_cast<int16_t>(ReadBigU16(p + 14));
        std::memcpy(p + 10, &duration, 4);
        std::memcpy(p + 14, &start, 2);
    }
    // Noted beforehand because ConvertMarks may shorten the list, and the comparison afterwards is
    // how that is noticed.
    const int marks = note.GetMarkCount();
    ConvertMarks(note);
    // A mark list that had to be cut leaves bytes the content does not account for; the record
    // is dropped rather than read on from the middle of its marks.
    if (note.GetMarkCount() != marks)
        rec.head.item.flags |= kItemDeleted;
}

void CRawNoteHandler::UpdateFonts(CScoreItem& item, const CFontArray*) const
{
    // Records of the older packed form arrive here as they lay in memory: check them first.
    Chord(item).Repair();
}

// ---- bar item operations ------------------------------------------------------------------------

void CRawNoteHandler::DeleteSelection(CBarItem& item) const
{
    CRawNote& note = Chord(item);
    // Runs from the last head down, because deleting a head moves the later ones to lower indices;
    // going upwards would skip the head after each deleted one.
    for (int n = note.GetHeadCount() - 1; n >= 0 && !note.IsDeleted(); --n)
        if (CRawNote::IsHeadSelected(note.GetHead(n)))
            note.DeleteHead(n);
    bool visible = false;
    for (int n = 0; n < note.GetHeadCount(); ++n)
        visible = visible || !CRawNote::IsHeadHidden(note.GetHead(n));
    // A chord with nothing but hidden heads left would remain in the bar unseen, so it goes as
    // well.
    if (!visible)
        note.Rec().head.item.flags |= kItemDeleted;
}

void CRawNoteHandler::MarkDeleted(CBarItem& item) const
{
    CRawNote& note = Chord(item);
    // Heads are removed one by one through the record, so what its handler does when a head goes
    // is done for them too. The loop may end early, since DeleteHead marks the chord deleted once
    // the remaining heads are all hidden.
    for (int n = note.GetHeadCount() - 1; n >= 0 && !note.IsDeleted(); --n)
        note.DeleteHead(n);
    // Also covers a record with no readable head, for which the loop does nothing.
    note.Rec().head.item.flags |= kItemDeleted;
}

bool CRawNoteHandler::IntersectsRect(CBarItem& item, const RECT& rect) const
{
    CRawNote& note = Chord(item);
    bool any = false;
    for (int n = 0; n < note.GetHeadCount(); ++n) {
        RECT r;
        note.GetBoundsOn(r, static_cast<int16_t>(n));
        if (r.left <= rect.right && r.right >= rect.left && r.top <= rect.bottom &&
            r.bottom >= rect.top) {
            // The test selects as it goes: heads that touch the rectangle, edges included, become
            // selected, so the loop does not stop at the first match.
            note.SelectOn(static_cast<int16_t>(n));
            any = true;
        }
    }
    return any;
}

int16_t CRawNoteHandler::GetStartTime(const CBarItem& item, int head) const
{
    const CRawNote& note = Chord(item);
    const int time = note.Rec().head.item.time;
    // For the whole chord the mean is returned: offsets 0, 6 and 3 at time 480 add up to 1449,
    // giving 483. An index outside the chord reads an empty head and yields the chord's own time.
    if (head == kAllHeads) {
        int64_t sum = 0;
        for (int n = 0; n < note.GetHeadCount(); ++n)
            sum += time + note.GetHead(n).startOffset;
        const int count = note.GetHeadCount();
        return static_cast<int16_t>(count ? sum / count : time);
    }
    return static_cast<int16_t>(time + note.GetHead(head).startOffset);
}

int16_t CRawNoteHandler::GetEndTime(const CBarItem& item, int head) const
{
    const CRawNote& note = Chord(item);
    // Kept in 64 bits until the end, since a 32-bit duration can pass the range of the result:
    // 30000 + 5000 comes back as 32767.
    const int64_t time = note.Rec().head.item.time;
    auto end = [&](const THeadRec& h) { return time + h.startOffset + h.duration; };
    int64_t result;
    if (head == kAllHeads) {
        int64_t sum = 0;
        for (int n = 0; n < note.GetHeadCount(); ++n)
            sum += end(note.GetHead(n));
        const int count = note.GetHeadCount();
        result = count ? sum / count : time;
    } else {
        result = end(note.GetHead(head));
    }
    return static_cast<int16_t>(std::clamp<int64_t>(result, -32768, 32767));
}

// The staff's slash line is its middle line.
int16_t CRawNoteHandler::GetHeadLine(const CBarItem& item, int head) const
{
    const CRawNote& note = Chord(item);
    if (note.IsRhythmSlash())
        return 0;
    return note.GetHead(head).line;
}

int16_t CRawNoteHandler::GetLine(const CBarItem& item) const
{
    return GetHeadLine(item, 0);
}

int16_t CRawNoteHandler::GetHeadStaffOffset(const CBarItem& item, int head) const
{
    return static_cast<int16_t>(CRawNote::GetStaffOffset(Chord(item).GetHead(head)));
}

void CRawNoteHandler::SetHeadLine(CBarItem& item, int head, int16_t line) const
{
    CRawNote& note = Chord(item);
    THeadRec h = note.GetHead(head);
    // Stores the line alone: pitch and accidental keep their values, and a line beyond the signed
    // byte is cut to its limit.
    h.line = ClampLine(line);
    note.SetHead(head, h);
}

void CRawNoteHandler::SetLine(CBarItem& item, int16_t line) const
{
    SetHeadLine(item, 0, line);
}

bool CRawNoteHandler::IsCrossStaff(const CBarItem& item) const
{
    const CRawNote& note = Chord(item);
    for (int n = 0; n < note.GetHeadCount(); ++n)
        if (CRawNote::GetStaffOffset(note.GetHead(n)) != 0)
            return true;
    return false;
}

void CRawNoteHandler::Respell(CBarItem& item) const
{
    CRawNote& note = Chord(item);
    // A line of a fret chord names a string, so there is no other spelling to change to.
    if (note.IsFretChord())
        return;
    int clef, key;
    GetClefAndKey(clef, key);
    for (int n = 0; n < note.GetHeadCount(); ++n) {
        THeadRec head = note.GetHead(n);
        if (!CRawNote::IsHeadSelected(head))
            continue;
        // Letters count from C = 0 to B = 6; the natural key is passed so that only the line and
        // clef decide.
        const int letter =
            CPitchSpeller::GetDegree(head.line, static_cast<int16_t>(clef), kNaturalKey);
        int accidental = CRawNote::GetAccidental(head);
        if (accidental == kAccNone) {
            // A head without its own accidental sounds what the signature gives, so that is made
            // explicit before a new spelling is chosen. The key answers 1 for sharp and 2 for
            // flat.
            const int keyAcc = CPitchSpeller::GetKeyAccidentalOnLetter(static_cast<int16_t>(letter),
                                                                       static_cast<int16_t>(key));
            accidental = keyAcc == 1 ? kAccSharp : keyAcc == 2 ? kAccFlat : kAccNone;
        }
        // The letters beside the two natural half steps: C and F have one below them, E and B one
        // above. There the neighbouring letter is one semitone away, not two.
        const bool cf = letter == 0 || letter == 3;
        const bool eb = letter == 2 || letter == 6;
        int newAcc = accidental;
        int move = 0;
        switch (accidental) {
        case kAccSharp:
            // The pitch stays and the name moves up a letter: E sharp becomes F, while C sharp
            // becomes D flat.
            if (eb) {
                newAcc = kAccNone;
                move = 1;
            } else {
                newAcc = kAccFlat;
                move = 1;
            }
            break;
        case kAccFlat:
            // The mirror case, one letter down: C flat becomes B, while D flat becomes C sharp.
            if (cf) {
                newAcc = kAccNone;
                move = -1;
            } else {
                newAcc = kAccSharp;
                move = -1;
            }
            break;
        case kAccNone:
        case kAccNatural:
            // C becomes B sharp and E becomes F flat. D, G and A have no neighbour within a
            // semitone, so move stays 0 and the head is left as it is.
            if (cf) {
                newAcc = kAccSharp;
                move = -1;
            } else if (eb) {
                newAcc = kAccFlat;
                move = 1;
            }
            break;
        case kAccDoubleSharp:
            // C double sharp becomes D. On E or B the letter above is one semitone away and would
            // still need a sharp, so those are left alone.
            if (!eb) {
                newAcc = kAccNone;
                move = 1;
            }
            break;
        case kAccDoubleFlat:
            // D double flat becomes C; on C and F the letter below lies one semitone away, so they
            // are left alone.
            if (!cf) {
                newAcc = kAccNone;
                move = -1;
            }
            break;
        default:
            break;
        }
        if (move == 0)
            continue;
        CRawNote::SetAccidentalCode(head, newAcc);
        head.accidental |= kAccShown;
        // Stored before the shift, because ShiftHeadLine reads the head from the record and writes
        // it back; storing this copy later would return the old line.
        note.SetHead(n, head);
        note.ShiftHeadLine(n, move);
        note.Rec().head.item.workFlags |= kWorkRelayout;
    }
}

// Moves the selected heads by staff steps within the key (mode 1), by an interval (mode 0) or by
// semitones (other modes). A head whose pitch would leave 0-127 is skipped while the others still
// move.
void CRawNoteHandler::Transpose(CBarItem& item, int amount, int mode) const
{
    CRawNote& note = Chord(item);
    if (note.IsFretChord())
        return;
    int clef, key;
    GetClefAndKey(clef, key);
    const auto c = static_cast<int16_t>(clef);
    const auto k = static_cast<int16_t>(key);
    for (int n = 0; n < note.GetHeadCount(); ++n) {
        THeadRec head = note.GetHead(n);
        if (!CRawNote::IsHeadSelected(head))
            continue;
        if (mode == 1) {
            const int newLine = head.line + amount;
            // The shift is the distance between the key's pitches on the two lines, added to the
            // head's own pitch, so an alteration is carried along: C sharp (61) up one step in the
            // natural key gains 62 - 60 = 2 and sounds 63.
            const int shift = CPitchSpeller::GetStepPitch(static_cast<int16_t>(newLine), c, k) -
                              CPitchSpeller::GetStepPitch(head.line, c, k);
            if (head.pitch + shift < 0 || head.pitch + shift > 127)
                continue;
            head.pitch = ClampPitch(head.pitch + shift);
            note.SetHead(n, head);
            note.ShiftHeadLine(n, amount);
        } else if (mode == 0) {
            int16_t letter = CPitchSpeller::GetDegree(head.line, c, kNaturalKey);
            int16_t accidental = static_cast<int16_t>(CRawNote::GetAccidental(head));
            if (accidental == kAccNone) {
                // The interval is applied to a letter and an accidental, so an alteration that
                // comes from the signature has to be spelled out first.
                const int keyAcc = CPitchSpeller::GetKeyAccidentalOnLetter(letter, k);
                accidental = static_cast<int16_t>(keyAcc == 1   ? kAccSharp
                                                  : keyAcc == 2 ? kAccFlat
                                                                : kAccNone);
            }
            const int16_t oldLetter = letter;
            // Changes letter and accidental in place and returns the semitones. The amount is held
            // to 19 either way.
            const int shift = CPitchSpeller::TransposeByInterval(
                letter, accidental, static_cast<int16_t>(std::clamp(amount, -19, 19)));
            if (head.pitch + shift < 0 || head.pitch + shift > 127)
                continue;
            head.pitch = ClampPitch(head.pitch + shift);
            // The new letter may lie outside 0-6 after crossing an octave; -1 becomes 6 for the
            // key lookup. The unwrapped letter is kept for the line shift below, where 6 to 8
            // means two steps up.
            const int wrapped = ((letter % 7) + 7) % 7;
            const int keyAcc =
                CPitchSpeller::GetKeyAccidentalOnLetter(static_cast<int16_t>(wrapped), k);
            // An accidental that the signature already gives is dropped: F sharp in a key with F
            // sharp is written plain.
            if ((keyAcc == 1 && accidental == kAccSharp) || (keyAcc == 2 && accidental == kAccFlat))
                accidental = kAccNone;
            else if ((keyAcc == 1 && accidental == kAccFlat) ||
                     (keyAcc == 2 && accidental == kAccSharp))
                accidental = kAccNatural;
            CRawNote::SetAccidentalCode(head, accidental);
            head.accidental |= kAccShown;
            note.SetHead(n, head);
            note.ShiftHeadLine(n, letter - oldLetter);
        } else {
            const int pitch = head.pitch + amount;
            if (pitch < 0 || pitch > 127)
                continue;
            const int oldLine = head.line;
            head.pitch = static_cast<uint8_t>(pitch);
            note.SetHead(n, head);
            note.SpellHead(n, clef, key);
            const int newLine = note.GetHead(n).line;
            // SpellHead has put the head on its new line already. The old line is restored so that
            // the move itself goes through ShiftHeadLine, which counts from the stored line.
            THeadRec back = note.GetHead(n);
            back.line = static_cast<int8_t>(oldLine);
            note.SetHead(n, back);
            note.ShiftHeadLine(n, newLine - oldLine);
        }
    }
    // A rhythm slash reports the middle line whatever its pitch, so its stem has no reason to
    // turn.
    if (!note.IsRhythmSlash())
        note.SetStemDirection(3, false);
    note.LayoutHeads();
}

// Moves all heads, selected or not, in two passes: first the new spellings are worked out from the
// unchanged chord, then the heads are moved. With semitones at 0 the chord is spelled for the new
// key without an octave shift.
void CRawNoteHandler::TransposeToKey(CBarItem& item, int clef, int oldKey, int newKey,
                                     int semitones) const
{
    CRawNote& note = Chord(item);
    // Division drops the remainder towards zero: -14 gives one octave down, and the rest comes
    // from the change of key in the given direction.
    const int octaves = semitones / 12;
    const int direction = semitones > 0 ? 1 : semitones < 0 ? -1 : 0;
    const int count = note.GetHeadCount();
    std::vector<TNewSpelling> spellings(static_cast<std::size_t>(std::max(count, 0)));
    for (int n = 0; n < count; ++n) {
        const THeadRec head = note.GetHead(n);
        TNewSpelling& spelling = spellings[std::size_t(n)];
        spelling.line = head.line;
        spelling.accidental = static_cast<int16_t>(CRawNote::GetAccidental(head));
        // Line and accidental go in with the old spelling and come out with the new one.
        spelling.shift =
            CPitchSpeller::ChangeKey(spelling.line, spelling.accidental, static_cast<int16_t>(clef),
                                     static_cast<int16_t>(oldKey), static_cast<int16_t>(newKey),
                                     static_cast<int16_t>(direction));
    }
    // The check writes the heads' present pitches in the new key, so it fits only the case where
    // the music is not transposed.
    if (direction == 0)
        KeepHeadsOnLinesApart(note, spellings, clef, newKey);
    const bool fromLast = (direction > 0 && note.IsStemUp()) || (direction < 0 && !note.IsStemUp());
    for (int i = 0; i < count; ++i) {
        const int n = fromLast ? count - 1 - i : i;
        const TNewSpelling& spelling = spellings[std::size_t(n)];
        THeadRec head = note.GetHead(n);
        head.pitch = ClampPitch(head.pitch + spelling.shift + 12 * octaves);
        CRawNote::SetAccidentalCode(head, spelling.accidental);
        const int steps = spelling.line + 7 * octaves - head.line;
        note.SetHead(n, head);
        note.ShiftHeadLine(n, steps);
    }
    // Columns and dots depend on the neighbouring lines, so layout waits until the last head has
    // moved.
    note.LayoutHeads();
}

// ---- head base operations -----------------------------------------------------------------------

int CRawNoteHandler::GetTopLine(const CRawHead& head) const
{
    const CRawNote& note = head.As<CRawNote>();
    const int count = note.GetHeadCount();
    if (count == 0)
        return 0;
    // Head 0 is where the stem begins, which is the lowest head when the stem points up; the top
    // is then the last head.
    return note.IsStemUp() ? note.GetHeadLine(count - 1) : note.GetHeadLine(0);
}

int CRawNoteHandler::GetBottomLine(const CRawHead& head) const
{
    const CRawNote& note = head.As<CRawNote>();
    const int count = note.GetHeadCount();
    if (count == 0)
        return 0;
    return note.IsStemUp() ? note.GetHeadLine(0) : note.GetHeadLine(count - 1);
}

namespace {

void SetLink(CRawHead& head, uint8_t bit, bool on)
{
    // The upper four bits of this byte hold the trill or tremolo rate, so one bit is changed and
    // the others are kept.
    uint8_t& links = head.As<CRawNote>().Rec().links;
    links = static_cast<uint8_t>(on ? links | bit : links & ~bit);
}

bool HasLink(const CRawHead& head, uint8_t bit)
{
    return (head.As<CRawNote>().Rec().links & bit) != 0;
}

} // namespace

void CRawNoteHandler::SetSlurEnd(CRawHead& head, bool on) const
{
    SetLink(head, kLinkSlurEnd, on);
}

void CRawNoteHandler::SetSlurStart(CRawHead& head, bool on) const
{
    SetLink(head, kLinkSlurStart, on);
}

void CRawNoteHandler::SetLineEnd(CRawHead& head, bool on) const
{
    SetLink(head, kLinkLineEnd, on);
}

void CRawNoteHandler::SetLineStart(CRawHead& head, bool on) const
{
    SetLink(head, kLinkLineStart, on);
}

bool CRawNoteHandler::HasSlurEnd(const CRawHead& head) const
{
    return HasLink(head, kLinkSlurEnd);
}

bool CRawNoteHandler::HasSlurStart(const CRawHead& head) const
{
    return HasLink(head, kLinkSlurStart);
}

bool CRawNoteHandler::HasLineEnd(const CRawHead& head) const
{
    return HasLink(head, kLinkLineEnd);
}

bool CRawNoteHandler::HasLineStart(const CRawHead& head) const
{
    return HasLink(head, kLinkLineStart);
}

// ---- chord operations ---------------------------------------------------------------------------

void CRawNoteHandler::DeleteHead(CRawNote& note, int n) const
{
    const int count = note.GetHeadCount();
    if (n < 0 || n >= count)
        return;
    THeadRec head = note.GetHead(n);
    // The selection is cleared before the count is looked at, so a sole head that stays in the
    // deleted record is not left selected.
    head.shape &= static_cast<uint8_t>(~kHeadSelected);
    note.SetHead(n, head);
    if (count == 1) {
        note.Rec().head.item.flags |= kItemDeleted;
        return;
    }
    // The bytes after the head (later heads and the marks) move down; the record keeps its
    // length until the track-bar is compacted.
    const int length = note.Header().length;
    // Deleting head 1 of three in a 70-byte record: at is 38, the 16 bytes from 54 on move down to
    // 38, and the last 16 are cleared. The counts are lowered only after the move.
    const int at = CRawNote::kFixedLength + CRawNote::kHeadSize * n;
    std::memmove(note.Bytes() + at, note.Bytes() + at + CRawNote::kHeadSize,
                 std::size_t(length - at - CRawNote::kHeadSize));
    // Zeros in the freed tail keep a second copy of the last head or marks from lingering in the
    // record.
    std::memset(note.Bytes() + length - CRawNote::kHeadSize, 0, CRawNote::kHeadSize);
    note.Rec().headCount = static_cast<uint8_t>(count - 1);
    bool visible = false;
    for (int i = 0; i < count - 1; ++i)
        visible = visible || !CRawNote::IsHeadHidden(note.GetHead(i));
    // Heads that remain but are all hidden leave nothing to see, so the chord goes with the last
    // visible one.
    if (visible)
        note.LayoutHeads();
    else
        note.Rec().head.item.flags |= kItemDeleted;
}

void CRawNoteHandler::ShiftHeadLine(CRawNote& note, int n, int steps) const
{
    // Moves the line and leaves the pitch alone; callers set pitch and accidental themselves. With
    // an index outside the chord nothing is stored.
    THeadRec head = note.GetHead(n);
    head.line = ClampLine(head.line + steps);
    note.SetHead(n, head);
}

// Percussion, tablature and ordinary chromatic steps are handled in turn; what is left, including
// a chromatic step onto the neighbouring line, falls through to the step by line at the end. True
// does not prove that the head moved: on tablature it is also returned when no string fits.
bool CRawNoteHandler::StepHeadPitch(CRawNote& note, int n, bool up, bool chromatic, int clef,
                                    int key) const
{
    if (n < 0 || n >= note.GetHeadCount())
        return false;
    THeadRec head = note.GetHead(n);
    const CTrack* track = gScoreContext.track;
    int low = 0, high = 127;
    if (track) {
        // The track's range is moved by its transposition so that it can be compared with the
        // stored pitches, then held to 0-127.
        low = std::clamp(track->GetLowNote() + track->GetTransposition(), 0, 127);
        high = std::clamp(track->GetHighNote() + track->GetTransposition(), 0, 127);
    }
    const int direction = up ? 1 : -1;
    if (chromatic && track && track->IsPercussion()) {
        const int pitch = head.pitch + direction;
        if (pitch < low || pitch > high)
            return false;
        head.pitch = static_cast<uint8_t>(pitch);
        // The drum map chooses the line for the new pitch, so an accidental would mean nothing and
        // is no longer shown.
        head.line = ClampLine(track->PitchToStep(pitch, clef, key));
        head.accidental &= static_cast<uint8_t>(~kAccShown);
        note.SetHead(n, head);
        return true;
    }
    if (chromatic && track && track->IsTablature()) {
        // A fret chord's head moves to the next string up or down that can play its pitch and
        // takes that string's line and fret; a chord without frets stays as it is.
        if (!note.IsFretChord())
            return true;
        int8_t lines[kTrackStrings];
        const int strings = gScoreContext.track->GetStringLines(lines);
        // Strings are numbered from the top, so going up means the next lower index.
        const int target = track->FindString(head.line) + (up ? -1 : 1);
        if (target < 0 || target >= strings)
            return true;
        const int open = track->GetStringPitch(target);
        // The pitch stays, so going up the fret shrinks and must not fall below the open string;
        // going down it grows and must not pass 25. Pitch 64 cannot go up to a string open at 69,
        // nor down to one open at 38, where it would need fret 26.
        if (up ? head.pitch < open : head.pitch > open + kHighestFret)
            return true;
        // The ties and glissandi on the head go to the new string's line with it.
        note.ShiftHeadLine(n, lines[target] - head.line);
        // Read again because ShiftHeadLine has changed the record; the earlier copy still holds
        // the old line.
        head = note.GetHead(n);
        head.line = lines[target];
        // The hidden and selected bits are kept and the fret on the new string replaces the head
        // type in the upper six bits.
        head.shape =
            static_cast<uint8_t>((head.shape & (kHeadHidden | kHeadSelected)) |
                                 (track->GetHeadForPitch(head.pitch, target) << kHeadTypeShift));
        note.SetHead(n, head);
        return true;
    }
    if (chromatic) {
        const int neighbour =
            CPitchSpeller::GetStepPitch(static_cast<int16_t>(head.line + direction),
                                        static_cast<int16_t>(clef), static_cast<int16_t>(key));
        // A neighbouring line more than a semitone away leaves room between: C (60) going up in
        // the natural key has D at 62, so it becomes 61 and is spelled again. From E (64) the next
        // line is F at 65, so the head simply moves to that line below.
        if (std::abs(neighbour - head.pitch) > 1) {
            const int pitch = head.pitch + direction;
            if (pitch < low || pitch > high)
                return false;
            head.pitch = static_cast<uint8_t>(pitch);
            note.SetHead(n, head);
            note.SpellHead(n, clef, key);
            return true;
        }
    }
    const int line = head.line + direction;
    const int pitch = TrackStepPitch(line, clef, key);
    // The new line must really sound higher or lower in the wanted direction and stay in the
    // track's range; otherwise the head is left unchanged.
    if ((pitch - head.pitch) * direction <= 0 || pitch < low || pitch > high)
        return false;
    head.line = ClampLine(line);
    head.pitch = static_cast<uint8_t>(pitch);
    // The head now takes the pitch its line has by itself, so the accidental and its display flags
    // are all cleared.
    head.accidental &= static_cast<uint8_t>(~(kAccShown | kAccCautionary | kAccParenthesised));
    CRawNote::SetAccidentalCode(head, kAccNone);
    note.SetHead(n, head);
    return true;
}

void CRawNoteHandler::DrawAccidental(CRawNote& note, const THeadRec& head, int x, int y) const
{
    CArtist* artist = gCurrentArtist;
    const int code = CRawNote::GetAccidental(head);
    if (!artist || code < kAccSharp || code > kAccDoubleFlat)
        return;
    // Codes 1 to 5 map to glyphs 33 to 37 and their parenthesised forms to 38 to 42: a flat is 34,
    // or 39 in parentheses.
    int glyph = 32 + code;
    if ((head.accidental & kAccParenthesised) != 0)
        glyph += 5;
    // The glyph is drawn from its left edge, so its own width is taken off too, which keeps the
    // gap to the head equal for wide and narrow signs. At least one more pixel is left free.
    const int left = x - AccidentalDistance(note, head) - artist->GetMappedGlyphWidth(glyph) -
                     std::max(1, note.ScaleSize(1));
    artist->DrawMappedGlyph(left, y, glyph);
}

// ---- marks of a chord ---------------------------------------------------------------------------

void CRawNoteHandler::DrawMark(CRawHead& head, int n, int x) const
{
    CRawNote& note = head.As<CRawNote>();
    CArtist* artist = gCurrentArtist;
    const TNoteMark* found = note.GetMark(n);
    if (!artist || !found)
        return;
    const TNoteMark mark = *found;
    const int code = mark.code;
    const int spacing = GetSpacing();
    const int option = (mark.flags >> kMarkOptionShift) & 3;

    if (code == kMarkArpeggio) {
        // The left reach includes accidentals, so the wavy line stands clear of them.
        const int lineX = x + note.ToDeviceUnits(mark.x) - note.GetLeftExtent(true);
        const int top = StepToY(note.GetTopLine()) + note.ToDeviceUnits(mark.y);
        const int bottom =
            StepToY(note.GetBottomLine() + 1) + note.ToDeviceUnits(mark.extra.arpeggio.length);
        const int half = artist->GetMappedGlyphWidth(172) / 2;
        // Option 1 runs the line from the bottom up with the arrow head at the bottom, option 2
        // from the top down with the head at the top; other values draw no arrow.
        if (option == 1) {
            artist->DrawGlyphLine(lineX, bottom, lineX, top, 162);
            const int tipX = lineX + half + gStemPixels / 2;
            const int base = bottom - spacing / 3 - gStemPixels / 2;
            artist->DrawArrowHead(tipX, base, tipX, base + spacing, spacing, true);
        } else if (option == 2) {
            artist->DrawGlyphLine(lineX, top, lineX, bottom, 162);
            const int tipX = lineX + half - gStemPixels / 2;
            const int base = top - 2 * gStemPixels;
            artist->DrawArrowHead(tipX, base, tipX, base - spacing, spacing, true);
        } else {
            artist->DrawGlyphLine(lineX, top, lineX, bottom, 162);
        }
        return;
    }

    if (IsTrillMark(code)) {
        const TGlyphInfo info = GetGlyphInfo(code);
        const POINT at = note.PlaceMark(n, x);
        int lineX = at.x;
        // A trill section has no sign of its own here; its line and accidental are still drawn.
        if (code != kMarkTrillSection)
            artist->DrawMappedGlyph(at.x, at.y, info.glyph);
        const bool hasLine = (mark.flags & kMarkLine) != 0;
        if (option != 0) {
            const int glyph = 42 + option; // 43 sharp, 44 flat, 45 natural
            // With a line the accidental stands to the right of the sign, raised half a space;
            // without one it is centred two and a half spaces above.
            if (hasLine) {
                artist->DrawMappedGlyph(at.x + artist->GetMappedGlyphWidth(info.glyph) +
                                            spacing / 2,
                                        at.y - spacing / 2, glyph);
                lineX -= spacing;
            } else {
                const int centre = at.x + artist->GetMappedGlyphWidth(info.glyph) / 2;
                artist->DrawGlyphCentered(centre, at.y - MulDiv(5, spacing, 2), glyph);
            }
        }
        if (hasLine) {
            const int startX = lineX + note.ToDeviceUnits(mark.extra.trill.startX);
            const int y = at.y + note.ToDeviceUnits(mark.extra.trill.offsetY);
            CBar* bar = gScoreContext.bar;
            // The end lies in the bar its offset names; beyond this bar the line runs to the
            // bar's right edge until the system's other bars are reachable from here.
            int endX = bar ? (mark.extra.trill.barOffset == 0 ? bar->PosToX(mark.extra.trill.endPos)
                                                              : bar->GetRight())
                           : startX;
            const int width = std::max(1, artist->GetMappedGlyphWidth(162));
            // The line is at least one wave long, even when its stored end lies before its start.
            endX = std::max(endX, startX + width);
            // The end stays one wave inside the bar's right edge, but the minimum length wins:
            // with a width of 10, a start at 95 and the edge at 100, the line still runs to 105.
            if (bar)
                endX = std::min(endX, std::max(startX + width, bar->GetRight() - width));
            artist->DrawGlyphLine(startX, y, endX, y, 162);
        }
        return;
    }

    const bool jazzLine = (code >= 70 && code <= 75) || code == 80 || code == 81;
    if (jazzLine) {
        POINT start = note.PlaceMark(n, x);
        // Codes 70 to 72 clear the accidentals as well; the remaining ones are moved left by the
        // reach of the heads alone.
        start.x -= note.GetLeftExtent(code <= 72);
        POINT end{start.x + note.ToDeviceUnits(mark.extra.jazz.endX),
                  start.y + note.ToDeviceUnits(mark.extra.jazz.endY)};
        const int style = mark.extra.jazz.style;
        if (style == 0) {
            POINT from = start, to = end;
            // The curve's points must run from left to right. The swap works on copies, so the
            // control height below still comes from the mark's own start or end.
            if (to.x < from.x)
                std::swap(from, to);
            // The control points lie a quarter of the width in from each end: for a curve 40 wide,
            // at 10 and 30.
            const int quarter = (to.x - from.x) / 4;
            const int controlY = code == 70 ? end.y : start.y;
            const POINT points[4] = {from, POINT{from.x + quarter, controlY},
                                     POINT{to.x - quarter, controlY}, to};
            artist->DrawCurve(points, note.ScaleSize(15), true, 0);
        } else if (style == 1) {
            artist->DrawLineWidth(start.x, start.y, end.x, end.y, 10);
        } else {
            // Code 80 is drawn from its far end: a sign goes there first, and a line that then
            // runs to the right begins at the middle of that sign, half a space lower.
            if (code == 80) {
                std::swap(start, end);
                artist->DrawMappedGlyph(start.x, start.y, 218);
                if (start.x < end.x) {
                    start.y += spacing / 2;
                    start.x += artist->GetMappedGlyphWidth(218) / 2;
                }
            }
            TFontSpec font;
            artist->GetFont(font);
            // The line is built from glyphs at half size, rounded up (25 gives 13). The old size
            // is set again afterwards, or whatever is drawn next would come out small.
            artist->SetFontSize((font.size + 1) / 2);
            artist->DrawGlyphLine(start.x, start.y, end.x, end.y, GetGlyphChar(style - 2));
            artist->SetFontSize(font.size);
        }
        return;
    }
    CRawHeadHandler::DrawMark(head, n, x);
}
