/*
 * Edits and measures a chord whose head records lie inside the item's own bytes, with its marks
 * behind them. A head is read as a copy, changed there by the static setters, and takes effect
 * only when SetHead writes it back. Work that reaches ties, slurs, lines or beams needs the
 * track-bar from StoreOf; without one, only the chord itself changes. The link searches report
 * where they found an item through gFoundTrkBar, so the methods that start them save that global
 * and put it back.
 */
#include "notation/RawNote.h"

#include "notation/HeadGlyphs.h"

#include "model/HandlerCast.h"
#include "model/ItemRefList.h"
#include "model/ScoreContext.h"
#include "model/Staff.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "notation/Beam.h"
#include "notation/EngraverSettings.h"
#include "notation/PitchSpeller.h"
#include "notation/RawHeadHandler.h"
#include "notation/RawNoteHandler.h"
#include "notation/TieType.h"
#include "platform/MulDiv.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kNormalStem = 14; // quarter spaces: three and a half spaces
constexpr int kNaturalKey = 0;  // C major: the key without signature accidentals
constexpr int kStemsUp = 1;     // a voice's fixed stem settings
constexpr int kStemsDown = 2;

// The sum is 64 bits wide so that adding several 32-bit durations cannot overflow. The quotient is
// cut toward zero, and an empty chord gives 0.
int AverageOf(int64_t sum, int count)
{
    return count > 0 ? static_cast<int>(sum / count) : 0;
}

} // namespace

// Falls back to the shared note handler when the item's own handler is of another kind, so callers
// can use the reference without a test.
const CRawNoteHandler& CRawNote::NoteHandler() const
{
    const auto* handler = FindHandlerAs<CRawNoteHandler>(*this);
    return handler ? *handler : RawNoteHandler();
}

// ---- heads --------------------------------------------------------------------------------------

void CRawNote::SetHead(int n, const THeadRec& head)
{
    // An index outside the chord is ignored, which keeps the copy from running into the marks
    // behind the heads.
    if (n >= 0 && n < GetHeadCount())
        std::memcpy(HeadBytes(n), &head, sizeof(head));
}

// A record too short for the heads it claims answers its stored length, because a marks offset
// worked out from that head count would point past its end.
int16_t CRawNote::GetNeededLength() const
{
    const int length = Header().length;
    if (length < kFixedLength || kFixedLength + kHeadSize * GetStoredHeadCount() > length)
        return static_cast<int16_t>(length);
    return static_cast<int16_t>(GetMarksOffset() + GetMarksLength());
}

// Returns false when the record cannot hold its heads; such a record is flagged deleted instead of
// being cut to fit.
bool CRawNote::Repair()
{
    const int length = Header().length;
    if (length < kFixedLength + kHeadSize) {
        // A record of nine bytes or fewer is refused without being written to.
        if (length > 9)
            Rec().head.item.flags |= kItemDeleted;
        return false;
    }
    // Room for one head was proved by the length test above, so raising an empty count to one
    // stays inside the record.
    if (Rec().headCount == 0)
        Rec().headCount = 1;
    if (kFixedLength + kHeadSize * GetStoredHeadCount() > length) {
        Rec().head.item.flags |= kItemDeleted;
        return false;
    }
    // The marks start behind the last head, so they are checked only once the head count is known
    // to fit.
    CheckMarks();
    return true;
}

// The column shares its byte with the tie bits, which are kept. Only two bits are stored, so a
// column of -1 becomes 3.
void CRawNote::SetColumn(THeadRec& h, int column)
{
    h.ties = static_cast<uint8_t>((h.ties & ~(3 << kHeadColumnShift)) |
                                  ((column & 3) << kHeadColumnShift));
}

void CRawNote::SetDotShift(THeadRec& h, int shift)
{
    h.accidental = static_cast<uint8_t>((h.accidental & ~3) | (shift & 3));
}

// The low five bits, which hold the dot shift among others, survive; only the low three bits of
// the code are stored.
void CRawNote::SetAccidentalCode(THeadRec& h, int code)
{
    h.accidental = static_cast<uint8_t>((h.accidental & 0x1F) | ((code & 7) << kAccCodeShift));
}

// The rate takes the upper half of the links byte and the link bits in the lower half stay. Only
// four bits fit: 17 would be stored as 1.
void CRawNote::SetRate(int rate)
{
    Rec().links = static_cast<uint8_t>((Rec().links & 0x0F) | ((rate & 0x0F) << 4));
}

// ---- chord operations ---------------------------------------------------------------------------

int CRawNote::GetHeadGlyph(const THeadRec& head) const
{
    return HeadTypeGlyph(GetHeadType(head), GetValueCode(), IsStemUp(), IsGrace());
}

int CRawNote::GetStemLength() const
{
    if (IsRhythmSlash())
        return kNormalStem;
    const int count = GetHeadCount();
    if (count == 0)
        return kNormalStem + GetStemAdjustment();
    // Hidden heads at the far end do not lengthen the stem; head 0 is used even when hidden.
    int far = count - 1;
    while (far > 0 && IsHeadHidden(GetHead(far)))
        --far;
    const THeadRec head0 = GetHead(0);
    const THeadRec farHead = GetHead(far);
    int farLine = farHead.line;
    bool clamped = false;
    if (IsStemUp()) {
        // Pretending the far head is at -7 makes the stem end on the middle line: a single head at
        // -10 gets 14 + 2 * 3 = 20 quarter spaces, which is ten steps.
        if (farLine <= -8 && !IsGrace()) {
            farLine = -7;
            clamped = true;
        }
    } else if (farLine >= 8) {
        farLine = 7;
        clamped = true;
    }
    int length = kNormalStem + 2 * std::abs(farLine - head0.line);
    const int code = GetValueCode();
    // Code 6 adds 2 and code 7 adds 4. A stem already stretched to the middle line gets nothing
    // extra, unless the chord is a grace chord.
    if ((!clamped || IsGrace()) && code >= 6)
        length += 2 * code - 10;
    return length + GetStemAdjustment();
}

int CRawNote::GetLeftExtent(bool withAccidentals) const
{
    int extent = 0;
    for (int n = 0; n < GetHeadCount(); ++n) {
        const THeadRec head = GetHead(n);
        if (withAccidentals && IsAccidentalShown(head)) {
            // The head's own size wins over the chord's, and zero in both means full size. With a
            // distance of 24 and 50 percent, 120 + 120 = 240 shrinks to 120 twentieths of a point.
            const int percent = head.sizePercent ? head.sizePercent : Header().sizePercent;
            int units = 120 + 5 * head.accDistance;
            if (percent)
                units = MulDiv(units, percent, 100);
            extent = std::max(extent, units);
        }
        if (GetColumn(head) == kColumnLeft)
            extent = std::max(extent, 1); // the negated two-bit column, 1/20 point
    }
    return ToDeviceUnits(extent);
}

// Direction 1 is up, 2 is down, and 3 asks for the voice's setting. Other values, and a voice
// without a fixed direction, let the heads decide. A rhythm slash keeps the stem it has.
void CRawNote::SetStemDirection(int direction, bool redirectTies)
{
    if (IsRhythmSlash())
        return;
    const bool wasUp = IsStemUp();
    if (direction == 3) {
        const CTrack* track = gScoreContext.track;
        direction = track ? track->GetStemDirection(GetVoice()) : 0;
    }
    if (direction == 1) {
        SetStemUp(true);
    } else if (direction == 2) {
        SetStemUp(false);
    } else {
        // The head farthest from the middle line decides, and at equal distance the side with more
        // heads. Heads on the middle line do not count, and a full draw gives a stem down. Lines
        // -4, 2 and 4 draw at distance 4, then two heads against one turn the stem down.
        int above = 0, below = 0, countAbove = 0, countBelow = 0;
        for (int n = 0; n < GetHeadCount(); ++n) {
            const int line = GetHead(n).line;
            if (line > 0) {
                above = std::max(above, line);
                ++countAbove;
            } else if (line < 0) {
                below = std::max(below, -line);
                ++countBelow;
            }
        }
        bool up;
        if (below != above)
            up = below > above;
        else
            up = countBelow > countAbove;
        SetStemUp(up);
    }
    // Runs before the store is looked up, so a chord outside the current track-bar still gets its
    // heads arranged for the new stem.
    LayoutHeads();
    CTrkBar* store = CRawHeadHandler::StoreOf(*this);
    if (!store)
        return;
    CTrkBar* const savedFound = gFoundTrkBar;
    // Ties are looked at even when the stem kept its side, whereas beams and attached items follow
    // only a real change.
    if (redirectTies)
        RedirectTies(*store);
    if (IsStemUp() != wasUp)
        FollowStem(*store);
    gFoundTrkBar = savedFound;
}

void CRawNote::RedirectTies(CTrkBar& store)
{
    struct TFound
    {
        CBarItem* tie;
        int head;
    };
    // All ties are collected before one is turned, because the choice of side depends on how many
    // start at the chord.
    std::vector<TFound> ties;
    for (int n = 0; n < GetHeadCount(); ++n) {
        THeadRec head = GetHead(n);
        if ((head.ties & kHeadTieStart) == 0)
            continue;
        if (CBarItem* tie = store.FindTieFrom(*this, n)) {
            ties.push_back(TFound{tie, n});
        } else {
            // The bit claims a tie that the search cannot find, so it is cleared in the stored
            // head too.
            head.ties &= static_cast<uint8_t>(~kHeadTieStart);
            SetHead(n, head);
        }
    }
    const CTrack* track = gScoreContext.track;
    const int stems = track ? track->GetStemDirection(GetVoice()) : 0;
    const int last = GetHeadCount() - 1;
    for (const TFound& found : ties) {
        CTieType& tie = found.tie->As<CTieType>();
        bool up;
        // A voice with fixed stems curves all its ties to the stem's side. Otherwise, with two or
        // more ties and a stem up, the one at head 0 curves down and the one at the last head up;
        // a lone or inner tie follows its start line.
        if (stems == kStemsUp || stems == kStemsDown)
            up = stems == kStemsUp;
        else if (ties.size() >= 2 && found.head == 0)
            up = !IsStemUp(); // away from the stem
        else if (ties.size() >= 2 && found.head == last)
            up = IsStemUp(); // on the stem's side
        else
            up = tie.Rec().startLine > 0;
        // Flip turns the curve over instead of setting a side, so it must run only when the side
        // is wrong.
        if (tie.IsCurveUp() != up)
            tie.Flip(0);
    }
}

void CRawNote::FollowStem(CTrkBar& store)
{
    const int16_t position = Rec().head.item.position;
    if (IsBeamed()) {
        if (CBeam* beam = store.FindBeamOf(*this)) {
            CTrkBar* beamStore = gFoundTrkBar ? gFoundTrkBar : &store;
            // The beam names its ends by bars counted from its own: a chord in bar 5 under a beam
            // kept in bar 4 has offset 1. Only a chord at either end of the primary segment asks
            // for a new beam layout.
            const int barOffset = store.GetBarIndex() - beamStore->GetBarIndex();
            const TBeamSegment& primary = beam->Rec().primary;
            if ((primary.startBar == barOffset && primary.startPos == position) ||
                (primary.endBar == barOffset && primary.endPos == position)) {
                // The beam's track-bar is kept for undo before the flags change, so that undo
                // holds the earlier state.
                PrepareLinkedStore(beamStore);
                beam->Rec().item.workFlags |= kWorkRelayout;
                beam->Rec().beamFlags |= kBeamRecompute;
            }
        }
    }
    // On the stack: stems follow note after note while a file is read, and a list of this size
    // from the heap costs more than the collecting.
    TItemRefList attached;
    CollectAttached(attached, kAllHeads);
    for (int n = 0; n < attached.GetCount(); ++n) {
        const TItemRef& ref = attached[n];
        CBarItem& item = *ref.item;
        if (item.IsPedal())
            continue;
        PrepareLinkedStore(ref.trkBar);
        item.Rec().workFlags |= kWorkRelayout;
        // A tuplet that starts at the chord goes to the side away from the stem.
        if (item.IsTuplet() && ref.trkBar == &store && item.Rec().position == position &&
            item.As<CTieType>().IsCurveUp() == IsStemUp())
            item.Flip(0);
    }
}

// The adjustment is a signed seven-bit number above the stem-up bit, hence the limits -64 and 63;
// -1 is stored as 127 shifted left by one.
void CRawNote::SetStemHeight(int adjustment)
{
    adjustment = std::clamp(adjustment, -64, 63);
    Rec().head.stem =
        static_cast<uint8_t>((Rec().head.stem & kStemUp) | ((adjustment & 0x7F) << 1));
}

void CRawNote::SetHeadType(int n, int type)
{
    THeadRec head = GetHead(n);
    if (n < 0 || n >= GetHeadCount())
        return;
    // Invisibility is a bit beside the type, so the head keeps its type and the chord's flags stay
    // as they are.
    if (type == kHeadInvisible) {
        head.shape |= kHeadHidden;
        SetHead(n, head);
        return;
    }
    // Both chord flags are cleared here and rebuilt below from head 0, whichever head was changed.
    Rec().notation &= static_cast<uint8_t>(~kNotationFretChord);
    Rec().head.rhythm &= static_cast<uint8_t>(~kRhythmSlash);
    // Only the selection bit is carried over, so giving a hidden head a type shows it again.
    head.shape =
        static_cast<uint8_t>((head.shape & kHeadSelected) | ((type & 0x3F) << kHeadTypeShift));
    SetHead(n, head);
    // Read after the store above, since head n may itself be head 0.
    const int type0 = GetHeadType(GetHead(0));
    if (IsFretType(type0))
        Rec().notation |= kNotationFretChord;
    const CTrack* track = gScoreContext.track;
    if (track && track->IsPercussion())
        return;
    // These types on head 0 make the whole chord a rhythm slash, with its stem down. From then on
    // SetStemDirection leaves it alone and GetStemLength answers the plain length.
    if (type0 == 2 || type0 == 5 || type0 == 6 || type0 == 7) {
        Rec().head.rhythm |= kRhythmSlash;
        SetStemUp(false);
        THeadRec changed = GetHead(n);
        SetColumn(changed, kColumnNormal);
        SetHead(n, changed);
    }
}

bool CRawNote::HasTie() const
{
    for (int n = 0; n < GetHeadCount(); ++n)
        if ((GetHead(n).ties & (kHeadTieStart | kHeadTieEnd)) != 0)
            return true;
    return false;
}

int32_t CRawNote::GetHeadDuration(int n) const
{
    // This special index asks for the average over the chord: 480 and 241 give 360.
    if (n == 0x8001) {
        int64_t sum = 0;
        for (int i = 0; i < GetHeadCount(); ++i)
            sum += GetHead(i).duration;
        return AverageOf(sum, GetHeadCount());
    }
    return GetHead(n).duration;
}

// The pitch is fixed here, and line and accidental are derived from it for the clef and key;
// SetAccidental goes the other way, from line to pitch. The heads are not laid out again, so that
// is left to the caller.
void CRawNote::SpellHead(int n, int clef, int key)
{
    THeadRec head = GetHead(n);
    const int16_t accidental = CPitchSpeller::GetAccidental(head.pitch, static_cast<int16_t>(key));
    SetAccidentalCode(head, accidental);
    head.accidental = static_cast<uint8_t>(accidental != 0 ? head.accidental | kAccShown
                                                           : head.accidental & ~kAccShown);
    head.line = static_cast<int8_t>(CPitchSpeller::GetStaffStep(
        head.pitch, static_cast<int16_t>(clef), static_cast<int16_t>(key)));
    SetHead(n, head);
}

void CRawNote::SetAccidental(int n, int code, bool parentheses, int clef, int key)
{
    if (n < 0 || n >= GetHeadCount())
        return;
    THeadRec head = GetHead(n);
    // The distance starts from the engraver setting on each call, so the additions below do not
    // pile up when an accidental is changed repeatedly.
    head.accDistance = static_cast<uint8_t>(gEngraver->m_accidentalDistance & 0xFF);
    const int16_t line = head.line;
    if (code < 0) {
        head.accidental &= static_cast<uint8_t>(~(kAccShown | kAccCautionary | kAccParenthesised));
        SetAccidentalCode(head, kAccNone);
        // Without an accidental the key signature rules: a head on the F line in G major sounds F
        // sharp.
        head.pitch = static_cast<uint8_t>(
            std::clamp<int>(CPitchSpeller::GetStepPitch(line, static_cast<int16_t>(clef),
                                                        static_cast<int16_t>(key)),
                            0, 127));
    } else {
        // An explicit accidental overrides the key, so the alteration counts from the natural
        // step. On that F line in G major, a sharp gives 65 + 1 = 66, not 67.
        const int natural =
            CPitchSpeller::GetStepPitch(line, static_cast<int16_t>(clef), kNaturalKey);
        const int pitch = natural + CPitchSpeller::GetAlteration(static_cast<int16_t>(code));
        if (pitch >= 0 && pitch <= 127)
            head.pitch = static_cast<uint8_t>(pitch);
        SetAccidentalCode(head, code);
        head.accidental |= kAccShown;
        // The extra widths add up: a double flat in parentheses stands 36 farther out than the
        // plain setting.
        if (code == kAccDoubleFlat)
            head.accDistance = static_cast<uint8_t>(head.accDistance + 24);
        if (parentheses) {
            head.accDistance = static_cast<uint8_t>(head.accDistance + 12);
            head.accidental |= kAccParenthesised | kAccCautionary;
        }
    }
    SetHead(n, head);
    LayoutHeads();
}

// ---- forwarded ----------------------------------------------------------------------------------

void CRawNote::DeleteHead(int n)
{
    NoteHandler().DeleteHead(*this, n);
}

void CRawNote::ShiftHeadLine(int n, int steps)
{
    NoteHandler().ShiftHeadLine(*this, n, steps);
}

void CRawNote::MoveHeadToStaff(int n, int staves, int fromClef, int toClef)
{
    if (n < 0 || n >= GetHeadCount())
        return;
    THeadRec head = GetHead(n);
    // A head is drawn at most two staves above or below its own.
    const int offset = GetStaffOffset(head) + staves;
    if (offset < -2 || offset > 2)
        return;
    // The head's ties and glissandi are found by its line and staff: the line moves first, with
    // them, and then they take the new staff with the head.
    ShiftHeadLine(n, CPitchSpeller::ClefStepDifference(static_cast<int16_t>(toClef),
                                                       static_cast<int16_t>(fromClef)));
    // ShiftHeadLine has rewritten the stored head; going on with the older copy would bring back
    // the old line at the final SetHead.
    head = GetHead(n);
    if (CTrkBar* store = CRawHeadHandler::StoreOf(*this)) {
        CTrkBar* const savedFound = gFoundTrkBar;
        for (const THeadLink& link : kHeadLinks) {
            if ((head.ties & link.bit) == 0)
                continue;
            CBarItem* item = (store->*link.find)(*this, n);
            if (!item)
                continue;
            // The search just above set gFoundTrkBar for this item, so this call must come before
            // another search.
            PrepareLinkedStore(gFoundTrkBar);
            auto& curve = item->As<CTieType>();
            if (link.start)
                curve.SetStartStaffField(offset);
            else
                curve.SetEndStaffField(offset);
        }
        // The slurs and lines at the chord hang on its first head and name its staff.
        if (n == 0 && (HasSlurStart() || HasSlurEnd() || HasLineStart() || HasLineEnd()))
            for (const bool ending : {false, true}) {
                if (ending ? !HasSlurEnd() && !HasLineEnd() : !HasSlurStart() && !HasLineStart())
                    continue;
                auto linked = std::make_unique<TItemRefList>();
                linked->CollectLinked(*store, *this, -1, ending);
                for (int i = 0; i < linked->GetCount(); ++i) {
                    CBarItem& item = *(*linked)[i].item;
                    // The list can also hold items that are not ties or curves, and those have no
                    // staff field to set.
                    if (!item.IsTieType())
                        continue;
                    PrepareLinkedStore((*linked)[i].trkBar);
                    auto& curve = item.As<CTieType>();
                    if (ending)
                        curve.SetEndStaffField(offset);
                    else
                        curve.SetStartStaffField(offset);
                }
            }
        gFoundTrkBar = savedFound;
    }
    // The offset is a signed three-bit number at the top of the trill byte, so -1 is stored as 7;
    // the limit of two staves keeps it in range.
    head.trill = static_cast<uint8_t>((head.trill & 0x1F) | ((offset & 7) << 5));
    SetHead(n, head);
}

bool CRawNote::StepHeadPitch(int n, bool up, bool chromatic, int clef, int key)
{
    return NoteHandler().StepHeadPitch(*this, n, up, chromatic, clef, key);
}

void CRawNote::DrawAccidental(const THeadRec& head, int x, int y)
{
    NoteHandler().DrawAccidental(*this, head, x, y);
}
