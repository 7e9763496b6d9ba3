/*
 * Draws, measures, moves, transposes and stores guitar frame items. Positions come from Anchor,
 * which reads the bar and staff in gScoreContext: GetBoundsOn and DropAt set that context up
 * themselves, while DrawInContext relies on its caller for it. A record shorter than
 * CGuitarFrame::kLength lacks some of the fields, so field access is guarded by a length test;
 * such a record is not drawn, and ConvertRaw marks it deleted. WriteBody and ConvertRaw form a
 * pair and must agree on the field order and the factor of five.
 */
#include "notation/GuitarFrameHandler.h"

#include "foundation/ByteOrder.h"
#include "model/Bar.h"
#include "model/ChunkStream.h"
#include "model/DragInfo.h"
#include "model/ScoreContext.h"
#include "model/ScorePos.h"
#include "model/Staff.h"
#include "notation/Artist.h"
#include "notation/Chord.h"
#include "notation/ChordLib.h"
#include "notation/DrawingState.h"
#include "notation/GuitarFrame.h"
#include "notation/GuitarLib.h"
#include "notation/MarkHost.h"
#include "notation/PitchSpeller.h"
#include "notation/StaffUnits.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kFrameBodyStart = sizeof(TBarItemRec);
// The frame's own fields, from the root to the name: one raw block in the file.
constexpr int kBlockStart = offsetof(TGuitarFrameRec, root);
constexpr int kBlockEnd = offsetof(TGuitarFrameRec, carried);
// Offset of the name's last byte, which Transpose and WriteBody force to zero so that the name is
// always terminated.
constexpr int kNameEnd = offsetof(TGuitarFrameRec, name) + CGuitarFrame::kNameSize - 1;
constexpr int kDefaultFrets = 5;
constexpr int kDefaultStrings = 6;
constexpr int kDefaultSpacing = 6; // points: a staff space at 100 percent

CGuitarFrame& Frame(CScoreItem& item)
{
    return item.As<CGuitarFrame>();
}

const CGuitarFrame& Frame(const CScoreItem& item)
{
    return item.As<CGuitarFrame>();
}

int16_t BigShort(const unsigned char* p)
{
    return static_cast<int16_t>(ReadBigU16(p));
}

// Multiplies as unsigned, so a large value wraps to 16 bits instead of overflowing a signed type:
// -3 gives -15, but 7000 gives 35000, which is stored as -30536.
int16_t TimesFive(int16_t v)
{
    return static_cast<int16_t>(static_cast<uint16_t>(v) * 5u);
}

// The remainder of a negative value is negative in C++, so the divisor is added before the second
// remainder: -1 with divisor 7 gives -1, then 6, then 6. The divisor must be positive.
int FrameFloorMod(int value, int divisor)
{
    return ((value % divisor) + divisor) % divisor;
}

// The root code of a letter with an accidental (0 none, 1 sharp, 2 flat); the codes have no E
// sharp, B sharp, C flat or F flat, which are written as their neighbouring letters.
uint8_t RootCode(int letter, int accidental)
{
    // Neighbouring letters lie three codes apart, with room for a sharp and a flat between them,
    // except from 6 to 7 and from 16 round to 0. Letter 0 sharp is 1 and letter 1 flat is 2, so
    // two spellings of one pitch keep separate codes; letter 2 sharp becomes 7, the code of letter
    // 3.
    static const uint8_t kNatural[7] = {0, 3, 6, 7, 10, 13, 16};
    const int natural = kNatural[FrameFloorMod(letter, 7)];
    if (accidental == CPitchSpeller::kSharp)
        return static_cast<uint8_t>(natural == 6 ? 7 : natural == 16 ? 0 : natural + 1);
    if (accidental == CPitchSpeller::kFlat)
        return static_cast<uint8_t>(natural == 0 ? 16 : natural == 7 ? 6 : natural - 1);
    return static_cast<uint8_t>(natural);
}

// Root codes count spellings, 17 to the octave, so semitone arithmetic on them would be wrong; the
// code is first turned into a letter and an accidental.
int CodePitchClass(int code)
{
    int letter = 0;
    int accidental = 0;
    GetChordLib().GetPaneChoice(code, letter, accidental);
    return CChord::PitchClass(letter, accidental);
}

// The diagram's anchor: the bar position's x and the chord-symbol line's y (points).
POINT Anchor(const CGuitarFrame& frame)
{
    const TGuitarFrameRec& rec = frame.Rec();
    const CBar* bar = gScoreContext.bar;
    const CStaff* staff = gScoreContext.staff;
    // Without a bar or a staff in the context, the bare offset is converted, which places the
    // frame relative to zero.
    const int x = bar ? bar->PosToXOffset(rec.item.position, rec.x) : StaffUnits(frame, rec.x);
    const int y =
        staff ? staff->OffsetToY(staff->Rec().chordLine + rec.y) : StaffUnits(frame, rec.y);
    return POINT{x, y};
}

int LineSpacing()
{
    const CStaff* staff = gScoreContext.staff;
    return staff ? staff->GetLineSpacing() : kDefaultSpacing;
}

} // namespace

const CGuitarFrameHandler& GuitarFrameHandler()
{
    static const CGuitarFrameHandler handler;
    return handler;
}

void CGuitarFrameHandler::Clear(CScoreItem& item) const
{
    // The base runs first so that its clearing cannot undo the default counts set below.
    CBarItemHandler::Clear(item);
    if (item.Header().length < CGuitarFrame::kLength)
        return;
    Frame(item).SetFretCount(kDefaultFrets);
    Frame(item).SetStringCount(kDefaultStrings);
}

// ---- drawing and geometry
// ------------------------------------------------------------------------

void CGuitarFrameHandler::DrawInContext(CBarItem& item) const
{
    CGuitarFrame& frame = Frame(item);
    if (!gCurrentArtist || item.Header().length < CGuitarFrame::kLength)
        return;
    const POINT at = Anchor(frame);
    // A selected frame keeps its normal colour in print and in drag feedback. The flag is kept in
    // a local so that the colour is put back exactly when it was changed.
    const bool selectionColour =
        (frame.Rec().item.flags & kItemSelected) != 0 && !gDragFeedback && !gPrinting;
    if (selectionColour)
        item.UseSelectionColour();
    frame.DrawDiagram(at.x, at.y, frame.ScaleSize(100), LineSpacing(), frame.Rec().hideName == 0);
    // During a drag a line ties the diagram to the point GetDragAnchor reports; when it reports
    // none, no line is drawn.
    POINT anchor{};
    if (gDragFeedback && GetDragAnchor(item, anchor))
        gCurrentArtist->DrawStyledLine(at.x, at.y, anchor.x, anchor.y, 1);
    if (selectionColour)
        item.UseNormalColour();
}

void CGuitarFrameHandler::GetBoundsOn(CScoreItem& item, RECT& bounds, int16_t) const
{
    CGuitarFrame& frame = Frame(item);
    // Set before the length test, so a short record answers with an empty box and not with
    // whatever the caller had there.
    bounds = RECT{0, 0, 0, 0};
    if (item.Header().length < CGuitarFrame::kLength)
        return;
    // Must come before Anchor and LineSpacing, which both read the current staff.
    frame.SetStaffContext();
    const POINT at = Anchor(frame);
    bounds = frame.GetDiagramBounds(at.x, at.y, frame.ScaleSize(100), LineSpacing());
}

// ---- editing, drags and drops
// ---------------------------------------------------------------------

void CGuitarFrameHandler::Edit(CScoreItem&, int32_t, int32_t) const
{
    GetMarkHost().PostDocumentCommand(kCmdEditGuitarFrame);
}

void CGuitarFrameHandler::DragBy(CScoreItem& item, TDragInfo* drag) const
{
    int dx = 0;
    int dy = 0;
    if (!GetDragStep(drag, dx, dy))
        return;
    CBarItem& frame = item.As<CBarItem>();
    // The sum is formed in 64 bits and clamped afterwards, so a long drag stops at the limit of
    // the 16-bit offset and does not wrap to the other side.
    frame.SetXOffset(ClampShort(int64_t(frame.GetXOffset()) + LayoutStep(item, dx)));
    frame.SetYOffset(ClampShort(int64_t(frame.GetYOffset()) + LayoutStep(item, dy)));
}

// The frame drops from its anchor, and keeps it on the chord-symbol line of the staff it lands on.
CBarItem* CGuitarFrameHandler::DropAt(CBarItem& item, TScorePos& dropPlace,
                                      TScorePos& endPlace) const
{
    if (item.Header().length < CGuitarFrame::kLength)
        return nullptr;
    // Anchor depends on this context, so it is set before the drop point is taken.
    item.SetStaffContext();
    const POINT at = Anchor(Frame(item));
    dropPlace.pointX = at.x;
    dropPlace.pointY = at.y;
    CBarItem* copy = item.DropOnStaff(dropPlace, endPlace);
    if (!copy)
        return nullptr;
    // The stored y counts from a chord-symbol line, and that line may lie elsewhere on the new
    // staff, so the copy's offset is worked out again from the y in points. The staff in dropPlace
    // is preferred; the context's staff serves when there is none.
    if (const CStaff* staff = dropPlace.staff ? dropPlace.staff : gScoreContext.staff)
        copy->SetYOffset(CChord::OffsetOnChordLine(*staff, at.y));
    return copy;
}

// ---- transposition
// -------------------------------------------------------------------------------

// Kind 1 moves the root by scale steps of the key in force (with the accidental the key gives the
// new letter), kind 2 by semitones spelled in that key; the bass moves by the interval the root
// moved. The fingering then comes from the library's frame for the new chord, when it has one.
void CGuitarFrameHandler::Transpose(CBarItem& item, int amount, int kind) const
{
    if ((kind != 1 && kind != 2) || item.Header().length < CGuitarFrame::kLength)
        return;
    CGuitarFrame& frame = Frame(item);
    TGuitarFrameRec& rec = frame.Rec();
    const int key = CChord::GetKeyInForce(rec.item.position);
    // Read before rec.root is overwritten, because the distance the root moved is measured from
    // it.
    const int oldPitch = CodePitchClass(rec.root);
    int letter = 0;
    int accidental = 0;
    int interval = amount;
    if (kind == 1) {
        GetChordLib().GetPaneChoice(rec.root, letter, accidental);
        letter = FrameFloorMod(letter + amount, 7);
        accidental = CPitchSpeller::GetKeyAccidentalOnLetter(static_cast<int16_t>(letter),
                                                             static_cast<int16_t>(key));
        // A difference of pitch classes can be negative when the letter wraps round, and it says
        // nothing of the octave; that is enough here, since the codes carry no octave.
        interval = CChord::PitchClass(letter, accidental) - oldPitch;
    } else {
        CChord::SpellInKey(oldPitch + amount, key, letter, accidental);
    }
    rec.root = RootCode(letter, accidental);
    // The bass is moved by semitones and spelled in the key for both kinds, so with kind 1 it
    // follows the root's actual interval and not its number of scale steps.
    CChord::SpellInKey(CodePitchClass(rec.bass) + interval, key, letter, accidental);
    rec.bass = RootCode(letter, accidental);

    // The search uses the new root and bass, so both must be stored first. Without a match the old
    // fingering stays under the new codes. A match that is this very frame is passed over, because
    // memcpy must not be given overlapping ranges.
    const CGuitarFrame* found =
        GetGuitarLib().FindFrame(rec.root, rec.suffix, rec.bass, rec.tuning);
    // The library's frame gives the diagram; the item keeps its place, flags and offsets.
    if (found && found != &frame && found->Header().length >= CGuitarFrame::kLength)
        std::memcpy(item.Bytes() + kBlockStart, found->Bytes() + kBlockStart,
                    kBlockEnd - kBlockStart);
    // Done whether or not a library frame was copied, so the name ends in either case.
    item.Bytes()[kNameEnd] = 0;
}

// ---- fields and stored forms
// ---------------------------------------------------------------------

void CGuitarFrameHandler::Reconstruct(CScoreItem& item, uint8_t suffix) const
{
    if (item.Header().length >= CGuitarFrame::kLength)
        Frame(item).Rec().suffix = suffix;
}

int16_t CGuitarFrameHandler::GetXOffset(const CBarItem& item) const
{
    return item.Header().length >= CGuitarFrame::kLength ? Frame(item).Rec().x : int16_t(0);
}

int16_t CGuitarFrameHandler::GetYOffset(const CBarItem& item) const
{
    return item.Header().length >= CGuitarFrame::kLength ? Frame(item).Rec().y : int16_t(0);
}

void CGuitarFrameHandler::SetXOffset(CBarItem& item, int16_t offset) const
{
    if (item.Header().length >= CGuitarFrame::kLength)
        Frame(item).Rec().x = offset;
}

void CGuitarFrameHandler::SetYOffset(CBarItem& item, int16_t offset) const
{
    if (item.Header().length >= CGuitarFrame::kLength)
        Frame(item).Rec().y = offset;
}

// Bytes beyond the known record are left out of the length, while a short record keeps its own.
int16_t CGuitarFrameHandler::ComputeLength(const CScoreItem& item) const
{
    return std::min(item.Header().length, CGuitarFrame::kLength);
}

void CGuitarFrameHandler::WriteBody(const CScoreItem& item, CChunkStream& stream) const
{
    // A short record cannot be split into fields, so the bytes it has after the bar-item part are
    // written unchanged, without scaling.
    if (item.Header().length < CGuitarFrame::kLength) {
        if (item.Header().length > kFrameBodyStart)
            stream.WriteBytes(item.Bytes() + kFrameBodyStart,
                              item.Header().length - kFrameBodyStart);
        return;
    }
    // The item is const, so the name is terminated in a copy.
    unsigned char block[kBlockEnd - kBlockStart];
    std::memcpy(block, item.Bytes() + kBlockStart, sizeof(block));
    block[kNameEnd - kBlockStart] = 0;
    stream.WriteBytes(block, sizeof(block));
    const TGuitarFrameRec& rec = Frame(item).Rec();
    // The order and widths here must match the record's layout, because ConvertRaw finds the
    // values at their field offsets.
    stream.WriteShort(rec.carried);
    stream.WriteScaledShort(rec.x);
    stream.WriteScaledShort(rec.y);
}

void CGuitarFrameHandler::ConvertRaw(CScoreItem& item) const
{
    CGuitarFrame& frame = Frame(item);
    if (item.Header().length < CGuitarFrame::kLength) {
        frame.MarkDeleted();
        return;
    }
    TGuitarFrameRec& rec = frame.Rec();
    const unsigned char* bytes = item.Bytes();
    // Source and target are the same bytes: each field is read in full as big-endian before it is
    // stored. A second run would swap and multiply the values again, so this must happen once per
    // record read.
    rec.carried = BigShort(bytes + offsetof(TGuitarFrameRec, carried));
    rec.x = TimesFive(BigShort(bytes + offsetof(TGuitarFrameRec, x)));
    rec.y = TimesFive(BigShort(bytes + offsetof(TGuitarFrameRec, y)));
    rec.name[CGuitarFrame::kNameSize - 1] = 0;
}
