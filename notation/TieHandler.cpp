/*
 * Shapes, draws, drags, flips, deletes and stores ties. ComputePoints turns the anchor points and
 * the stored curvature into start, middle and end, which DrawShape hands to the artist and whose
 * indexes match the hit parts in DragBy. The link to the notes lives in tie bits on the note
 * heads, so deleting a tie also has to clear those bits on both notes. The current staff and
 * track-bar come from the shared gScoreContext; without a track-bar, MarkDeleted only flags the
 * tie.
 */
#include "notation/TieHandler.h"

#include "foundation/ByteOrder.h"
#include "foundation/Input.h"
#include "model/ChunkStream.h"
#include "model/DragInfo.h"
#include "model/ScoreContext.h"
#include "model/Staff.h"
#include "model/TrkBar.h"
#include "notation/Artist.h"
#include "notation/DrawingState.h"
#include "notation/MarkHost.h"
#include "notation/RawNote.h"
#include "notation/StaffUnits.h"
#include "notation/Tie.h"

namespace {

constexpr int kMinWidth = 4; // points between the ends of the shortest tie
constexpr int kThickness = 20;
constexpr int kDottedStyle = 2;

CTie& Tie(CScoreItem& item)
{
    return item.As<CTie>();
}

const CTie& Tie(const CScoreItem& item)
{
    return item.As<CTie>();
}

// The note's head record when the note is a notated chord holding it.
bool NoteHead(const CBarItem* note, int head, THeadRec& out)
{
    // Answers false for null, for items that are not notes and for a head number out of range, so
    // callers need no checks of their own.
    if (!note || !note->IsNote())
        return false;
    const auto& chord = note->As<CRawNote>();
    if (head < 0 || head >= chord.GetHeadCount())
        return false;
    out = chord.GetHead(head);
    return true;
}

void SetHeadBit(CBarItem* note, int head, uint8_t bit, bool on)
{
    THeadRec h;
    if (!NoteHead(note, head, h))
        return;
    if (on)
        h.ties |= bit;
    else
        h.ties &= static_cast<uint8_t>(~bit);
    // h is a copy, so the changed record has to be written back to the chord.
    note->As<CRawNote>().SetHead(head, h);
}

// Takes the bit off the head and off every other head of the chord that shares the tie with it:
// a chord holding one pitch twice on one line (a turn or an arpeggio written as one chord) ties
// each of them with the same tie.
void ClearSharedHeadBit(CBarItem* note, int head, uint8_t bit)
{
    THeadRec h;
    if (!NoteHead(note, head, h))
        return;
    const auto& chord = note->As<CRawNote>();
    for (int n = 0; n < chord.GetHeadCount(); ++n) {
        const THeadRec other = chord.GetHead(n);
        if (n == head || (other.line == h.line && other.pitch == h.pitch &&
                          CRawNote::GetStaffOffset(other) == CRawNote::GetStaffOffset(h)))
            SetHeadBit(note, n, bit, false);
    }
}

} // namespace

const CTieHandler& TieHandler()
{
    static const CTieHandler handler;
    return handler;
}

// The array must have room for three points. The slash and head-width shifts come before the
// minimum width is enforced, so that check sees the final ends.
int CTieHandler::ComputePoints(CTieType& curve, POINT* points) const
{
    POINT start{};
    POINT end{};
    curve.GetAnchorPoints(start, end);
    const TTieRec& rec = curve.As<CTie>().Rec();
    const CStaff* staff = gScoreContext.staff;
    const int spacing = staff ? staff->GetLineSpacing() : 6;
    // On a rhythm slash, a tie curving up starts further right and sits half a line space higher,
    // while one curving down has both ends drawn in.
    if ((rec.curve.anchorFlags & kTieSlashNote) != 0) {
        const int s = spacing / 2;
        if (curve.IsCurveUp()) {
            start.x += spacing;
            start.y -= s;
            end.y -= s;
        } else {
            start.x += s;
            end.x -= s;
        }
    }
    start.x += staff ? staff->Rec().headWidth : spacing;
    if (end.x - start.x < kMinWidth) {
        // Rounds up, so ends 1 point apart move 2 each and finish 5 apart; rounding down would
        // leave them at 3. Ends that have crossed work too: a width of -3 gives 4 steps and again
        // 5.
        const int steps = (kMinWidth - (end.x - start.x) + 1) / 2;
        start.x -= steps;
        end.x += steps;
    }
    // A tie flatter than 120 that starts on an odd line is drawn 30 higher in its own direction:
    // 60 becomes 90 and -60 becomes -90, while 120 and 0 stay. The stored curvature is not
    // touched.
    int raise = rec.curvature;
    if ((rec.curve.startLine & 1) != 0) {
        if (rec.curvature > 0 && rec.curvature < 120)
            raise += 30;
        else if (rec.curvature < 0 && rec.curvature > -120)
            raise -= 30;
    }
    points[0] = start;
    // The middle's height is measured from the end point; y grows downwards, so a positive raise
    // is subtracted.
    points[1] = POINT{(start.x + end.x) / 2, end.y - StaffUnits(curve, raise)};
    points[2] = end;
    return 3;
}

void CTieHandler::DrawShape(CTieType& curve, POINT* points, int count) const
{
    if (!gCurrentArtist || count < 3)
        return;
    gCurrentArtist->DrawTieCurve(points, curve.ScaleSize(kThickness),
                                 curve.IsDotted() ? kDottedStyle : 0);
}

bool CTieHandler::IsCurveUp(const CTieType& curve) const
{
    return curve.As<CTie>().Rec().curvature >= 0;
}

void CTieHandler::DragBy(CScoreItem& item, TDragInfo* drag) const
{
    int dx = 0;
    int dy = 0;
    if (!GetDragStep(drag, dx, dy) || item.Header().length < CTie::kLength)
        return;
    TTieRec& rec = Tie(item).Rec();
    const int stepX = LayoutStep(item, dx);
    const int stepY = LayoutStep(item, dy);
    // With Alt down the whole tie moves, whatever part was hit; the curvature is left alone, so
    // the bend stays.
    if (gAltDown) {
        rec.curve.startX = ClampShort(int64_t(rec.curve.startX) + stepX);
        rec.curve.endX = ClampShort(int64_t(rec.curve.endX) + stepX);
        rec.curve.startY = ClampShort(int64_t(rec.curve.startY) + stepY);
    } else if (gHitPart == 0) {
        rec.curve.startX = ClampShort(int64_t(rec.curve.startX) + stepX);
        rec.curve.startY = ClampShort(int64_t(rec.curve.startY) + stepY);
    } else if (gHitPart == 1) {
        // Dragging down lowers the middle, and past zero the tie turns over: a curvature of 20
        // with a step of 50 becomes -30.
        rec.curvature = ClampShort(int64_t(rec.curvature) - stepY);
    } else if (gHitPart == 2) {
        rec.curve.endX = ClampShort(int64_t(rec.curve.endX) + stepX);
        rec.curve.startY = ClampShort(int64_t(rec.curve.startY) + stepY);
    }
    // Both ends share one height, so the branches change startY only and this line carries it
    // over.
    rec.curve.endY = rec.curve.startY;
}

void CTieHandler::Flip(CBarItem& item, int) const
{
    TTieRec& rec = Tie(item).Rec();
    // Negated in 64 bits because -32768 has no positive 16-bit counterpart. A tie with curvature
    // 120 and ends at -45 becomes -120 and 45; a curvature of 0 stays 0 and still counts as up.
    rec.curvature = ClampShort(-int64_t(rec.curvature));
    rec.curve.startY = ClampShort(-int64_t(rec.curve.startY));
    rec.curve.endY = ClampShort(-int64_t(rec.curve.endY));
}

bool CTieHandler::IsEndOn(const CBarItem&, const CBarItem* note, int head) const
{
    THeadRec h;
    return NoteHead(note, head, h) && (h.ties & kHeadTieEnd) != 0;
}

bool CTieHandler::IsStartOn(const CBarItem&, const CBarItem* note, int head) const
{
    THeadRec h;
    return NoteHead(note, head, h) && (h.ties & kHeadTieStart) != 0;
}

// Changes this one head only; other heads sharing the tie are not touched, unlike in MarkDeleted.
void CTieHandler::SetEndOn(CBarItem&, CBarItem* note, bool on, int head) const
{
    SetHeadBit(note, head, kHeadTieEnd, on);
}

void CTieHandler::SetStartOn(CBarItem&, CBarItem* note, bool on, int head) const
{
    SetHeadBit(note, head, kHeadTieStart, on);
}

void CTieHandler::MarkDeleted(CBarItem& item) const
{
    if (CTrkBar* trkBar = gScoreContext.trkBar) {
        int head = 0;
        if (CRawHead* end = trkBar->FindTieTarget(item, head, false)) {
            // Saved at once, since the second search below may set gFoundTrkBar anew.
            CTrkBar* endBar = gFoundTrkBar;
            auto& note = end->As<CRawNote>();
            ClearSharedHeadBit(&note, head, kHeadTieEnd);
            if (note.GetHeadCount() == 1)
                note.SetRate(0); // its tremolo strokes go with the tie
            // The tie may end in another track-bar, whose accidentals and items then need updating
            // as well. The tie's own track-bar is made current again before the search for the
            // start.
            if (endBar && endBar != trkBar) {
                endBar->SetAccidentals();
                endBar->InvalidateItems();
                trkBar->MakeCurrent();
            }
        }
        head = 0;
        if (CRawHead* start = trkBar->FindTieTarget(item, head, true))
            ClearSharedHeadBit(start, head, kHeadTieStart);
        trkBar->MakeCurrent();
        // Runs after both bits are cleared, so it sees the notes without the tie.
        trkBar->SetAccidentals();
        trkBar->InvalidateItems();
    }
    item.Rec().flags |= kItemDeleted;
}

void CTieHandler::WriteBody(const CScoreItem& item, CChunkStream& stream) const
{
    const int length = item.Header().length;
    // A short record has no curvature to read, so the base class stores it.
    if (length < CTie::kLength) {
        CTieTypeHandler::WriteBody(item, stream);
        return;
    }
    WriteCurveFields(Tie(item), stream);
    stream.WriteScaledShort(Tie(item).Rec().curvature);
    // Bytes past the known fields are written unchanged: with a length of 40, the last 6 go out as
    // they are.
    if (length > CTie::kLength)
        stream.WriteBytes(item.Bytes() + CTie::kLength, length - CTie::kLength);
}

// Converts in place, so it must run just once on a raw record; a second pass would change the
// values again. A short record is marked deleted instead, with its fields left unconverted.
void CTieHandler::ConvertRaw(CScoreItem& item) const
{
    if (item.Header().length < CTie::kLength) {
        Tie(item).Rec().curve.item.flags |= kItemDeleted;
        return;
    }
    ConvertCurveFields(Tie(item));
    ByteSwapShortX5(item.Bytes() + offsetof(TTieRec, curvature));
}
