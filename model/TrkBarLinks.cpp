// The track-bar's link searches: the beams, tuplets, ties, glissandi, slurs and lines that hang
// on a note, found through positions, lines and link bits instead of pointers.
#include "model/TrkBar.h"

#include "model/Bar.h"
#include "model/LiveItems.h"
#include "model/ScoreContext.h"
#include "notation/Beam.h"
#include "notation/Ottava.h"
#include "notation/RawNote.h"
#include "notation/TieType.h"

#include <algorithm>
#include <cstdlib>

// A second result of the searches below: when one finds an item, this is the track-bar that holds
// it. Read it straight after the call, because the next search overwrites it, and do not rely on
// it after a failed search, which may leave it at the last bar visited.
CTrkBar* gFoundTrkBar = nullptr;

// Pairs each link bit of a head with the search for the item behind it; the flag is true for the
// two bits that mark a start.
const THeadLink kHeadLinks[4] = {{kHeadTieStart, true, &CTrkBar::FindTieFrom},
                                 {kHeadTieEnd, false, &CTrkBar::FindTieTo},
                                 {kHeadGlissStart, true, &CTrkBar::FindGlissandoFrom},
                                 {kHeadGlissEnd, false, &CTrkBar::FindGlissandoTo}};

namespace {

constexpr uint8_t kLinkKindCresc = 19;
constexpr uint8_t kKindGlissando = 21;
constexpr uint8_t kKindSlur = 27;
constexpr uint8_t kKindTie = 30;
constexpr uint8_t kKindTuplet = 31;
constexpr int kMaxBeamReach = 255; // a beam's end bar offset is one byte
constexpr int kMaxChain = 4096;    // the longest chain of ties followed

// Gives 0 without score links or a current score. TrkBarAt then returns null for every bar, and
// the searches stay within their own bar.
int BarCount()
{
    const TBarScoreLinks* links = CBar::GetScoreLinks();
    return links && links->getBarCount && gScoreContext.score ? links->getBarCount() : 0;
}

// Bars outside the score give null, so callers may step to bar -1 or past the last bar and test
// only the result.
CTrkBar* TrkBarAt(int track, int bar)
{
    const TBarScoreLinks* links = CBar::GetScoreLinks();
    if (!links || !links->getTrkBar || bar < 0 || bar >= BarCount())
        return nullptr;
    return links->getTrkBar(int16_t(track), int16_t(bar));
}

bool IsLineKind(const CBarItem& item)
{
    const uint8_t kind = item.Header().kind;
    return item.IsBendType() || (kind >= 33 && kind <= 36);
}

// Whether the item is of the kind asked: -1 any line item or slur, -2 any line item; hairpins
// always are.
bool KindMatches(const CBarItem& item, int kind)
{
    const uint8_t own = item.Header().kind;
    // Tested before the kind asked for, so a search for slurs can also return a hairpin that
    // stands at the same place.
    if (own == kLinkKindCresc)
        return true;
    if (kind == -1)
        return IsLineKind(item) || own == kKindSlur;
    if (kind == -2)
        return IsLineKind(item);
    return own == kind;
}

// The staff offset a slur or line anchored on the item names: that of a note's first head. A
// rest has no head: the curves on it name offset 0 wherever it is shown (Display on Next Staff
// moves the rest, not the curves that start or end on it).
int HeadStaffOf(const CRawHead& item)
{
    return item.IsRest() ? 0 : item.GetHeadStaffOffset(0);
}

// A beam of the voice that beams notes of the kind: grace notes have beams of their own, which
// may stand inside the span of a beam over the notes around them.
bool IsBeamOfKind(const CBarItem& item, int voice, bool grace)
{
    // IsBeam comes first because the grace test reads the record as a beam.
    return item.IsBeam() && item.GetVoice() == voice && item.As<CBeam>().IsGraceBeam() == grace;
}

} // namespace

// ---- beams and tuplets --------------------------------------------------------------------------

CBeam* CTrkBar::FindBeamOf(const CRawHead& note)
{
    const int voice = note.GetVoice();
    const int position = note.Rec().item.position;
    const bool grace = note.IsGrace();
    // The carry bit says the beam began in an earlier bar, so only earlier bars are searched,
    // nearest first, and a miss does not fall back to this bar.
    if (note.Rec().rhythm & kRhythmBeamCarry) {
        const int bar = GetBarIndex();
        for (int b = bar - 1; b >= 0 && b >= bar - kMaxBeamReach; --b) {
            CTrkBar* trkBar = TrkBarAt(GetTrackIndex(), b);
            if (!trkBar)
                break;
            gFoundTrkBar = trkBar;
            CLiveItems items(*trkBar);
            while (CBarItem* item = items.Next()) {
                if (!IsBeamOfKind(*item, voice, grace))
                    continue;
                // For a note in bar 7 at position 200, a beam in bar 5 with endBar 2 and endPos
                // 300 matches, as 5 + 2 is 7 and 300 is not before 200. With endBar 1 it would end
                // in bar 6 and be passed over.
                const TBeamSegment& primary = item->As<CBeam>().Rec().primary;
                // It ends in this bar at or after the note, or in a later bar.
                if (b + primary.endBar > bar ||
                    (b + primary.endBar == bar && primary.endPos >= position))
                    return &item->As<CBeam>();
            }
        }
        return nullptr;
    }
    gFoundTrkBar = this;
    CLiveItems items(*this);
    while (CBarItem* item = items.Next()) {
        if (!IsBeamOfKind(*item, voice, grace))
            continue;
        const TBeamSegment& primary = item->As<CBeam>().Rec().primary;
        // When endBar is above 0, endPos belongs to a later bar and cannot be compared with this
        // note. A beam from 600 to position 100 of the next bar therefore covers a note at 700.
        if (primary.startPos <= position && (primary.endPos >= position || primary.endBar > 0))
            return &item->As<CBeam>();
    }
    return nullptr;
}

CBarItem* CTrkBar::FindTupletAt(const CRawHead& note, bool last)
{
    gFoundTrkBar = this;
    const int voice = note.GetVoice();
    const int position = note.Rec().item.position;
    // Where tuplets overlap, the first record that covers the note is returned, or the last one
    // when the caller asks for it.
    CBarItem* found = nullptr;
    CLiveItems items(*this);
    while (CBarItem* item = items.Next()) {
        if (!item->IsTuplet() || item->GetVoice() != voice)
            continue;
        const TTieTypeRec& anchors = item->As<CTieType>().Rec();
        // A bar has 1024 positions, so an end in a later bar is pushed past every position of this
        // one. End position 100 in the next bar becomes 1124 and covers a note at 900. One bar's
        // worth is enough for larger offsets too, since the note lies in this bar.
        const int end = anchors.endPosition + (anchors.endBarOffset != 0 ? 1024 : 0);
        if (item->Rec().position <= position && position <= end) {
            found = item;
            if (!last)
                break;
        }
    }
    return found;
}

// ---- items starting and ending at a note --------------------------------------------------------

CBarItem* CTrkBar::FindItemStartingAt(const CRawHead& note, int kind)
{
    // Only this bar is searched, because an item is stored in the track-bar where it starts. The
    // first match in run order wins.
    gFoundTrkBar = this;
    const int voice = note.GetVoice();
    CLiveItems items(*this);
    while (CBarItem* item = items.Next()) {
        if (item->GetVoice() == voice && KindMatches(*item, kind) &&
            item->Rec().position == note.Rec().item.position)
            return item;
    }
    return nullptr;
}

CBarItem* CTrkBar::FindItemEndingAt(const CRawHead& note, int kind)
{
    const int voice = note.GetVoice();
    const int bar = GetBarIndex();
    // Items are stored where they start, so one that ends here may lie in any earlier bar within
    // reach. This bar is tried first, then the bars before it.
    for (int b = bar; b >= 0; --b) {
        CTrkBar* trkBar = b == bar ? this : TrkBarAt(GetTrackIndex(), b);
        if (!trkBar)
            break;
        gFoundTrkBar = trkBar;
        CLiveItems items(*trkBar);
        while (CBarItem* item = items.Next()) {
            if (item->GetVoice() != voice || !KindMatches(*item, kind))
                continue;
            // An item in bar 8 with a span of 2 and end position 512 ends on a note at 512 in bar
            // 10.
            if (b + item->GetBarSpan() == bar && item->GetEndPosition() == note.Rec().item.position)
                return item;
        }
        // Tested after the bar has been searched, so the bar 255 back is still included.
        if (bar - b >= kMaxBeamReach)
            break;
    }
    return nullptr;
}

// Gathers up to capacity items linked to the note and returns how many: 0 asks for slurs and lines
// ending there, 1 for those starting, 4 for tuplets and 5 for beams. Any other value gives none.
// The note's own marks are tested first, so an item whose mark is missing on the note is not
// reported.
int CTrkBar::CollectNoteLinks(CRawHead& note, CBarItem** list, int capacity, int which)
{
    int count = 0;
    auto gather = [&](auto find) {
        while (count < capacity) {
            CBarItem* item = find();
            if (!item)
                break;
            // Each search returns only its first match. Marking that one deleted hides it from the
            // next search, which then reaches the following match; without this the loop would
            // fill the list with the same item.
            item->Rec().flags |= kItemDeleted;
            list[count++] = item;
        }
    };
    switch (which) {
    case 0:
        if (note.HasSlurEnd() || note.HasLineEnd())
            gather([&] { return FindItemEndingAt(note, -1); });
        break;
    case 1:
        if (note.HasSlurStart() || note.HasLineStart())
            gather([&] { return FindItemStartingAt(note, -1); });
        break;
    case 4:
        if (note.IsInTuplet())
            gather([&] { return FindTupletAt(note, false); });
        break;
    case 5:
        if (note.IsBeamed())
            gather([&]() -> CBarItem* { return FindBeamOf(note); });
        break;
    default:
        break;
    }
    // The marks were only a device of the search and must be gone before anything else walks the
    // run. The searches yield live items, so clearing the bit restores each one's former state.
    // The last search usually failed, so gFoundTrkBar does not tell where the listed items are.
    for (int i = 0; i < count; ++i)
        list[i]->Rec().flags &= static_cast<uint8_t>(~kItemDeleted);
    return count;
}

// Clears marks that no item backs, and sets none. Each mark is checked on its own: -2 leaves slurs
// out, so a slur alone does not keep a line mark. The searches move gFoundTrkBar.
void CTrkBar::ClearLostCurveMarks(CRawHead& note)
{
    if (note.HasLineEnd() && !FindItemEndingAt(note, -2))
        note.SetLineEnd(false);
    if (note.HasLineStart() && !FindItemStartingAt(note, -2))
        note.SetLineStart(false);
    if (note.HasSlurEnd() && !FindItemEndingAt(note, kKindSlur))
        note.SetSlurEnd(false);
    if (note.HasSlurStart() && !FindItemStartingAt(note, kKindSlur))
        note.SetSlurStart(false);
}

// Drops the marks of the note that lead nowhere, then returns its beam, or the note itself when it
// has none. The result is never null.
CBarItem* CTrkBar::CheckNoteLinks(CRawHead& note)
{
    ClearLostCurveMarks(note);
    if (note.IsInTuplet() && !FindTupletAt(note, false))
        note.Rec().rhythm &= static_cast<uint8_t>(~kRhythmInTuplet);
    if (note.IsBeamed()) {
        if (CBeam* beam = FindBeamOf(note))
            return beam;
        // The beamed mark is cleared only when the search finds no beam, so the note then counts
        // as unbeamed.
        note.SetBeamed(false);
    }
    return &note;
}

void CTrkBar::ClearLostLineMarks(int voice)
{
    // The end searches step into earlier bars and change gFoundTrkBar. It is put back so that a
    // caller's earlier result stays valid.
    CTrkBar* const savedFound = gFoundTrkBar;
    CLiveItems items(*this);
    while (CBarItem* item = items.Next()) {
        // Rests are checked as well, because curves may start or end on them.
        if (!item->IsNoteOrRest() || item->GetVoice() != voice)
            continue;
        ClearLostCurveMarks(item->As<CRawHead>());
    }
    gFoundTrkBar = savedFound;
}

// ---- ties and glissandi -------------------------------------------------------------------------

CBarItem* CTrkBar::FindLinked(const CRawNote& note, int head, uint8_t kind, bool starting,
                              bool previousBar)
{
    // Searches this track-bar only. The note itself may stand in a later bar; previousBar then
    // asks for curves that end outside the bar they start in.
    gFoundTrkBar = this;
    const THeadRec h = note.GetHead(head);
    const int staffOffset = CRawNote::GetStaffOffset(h);
    const int voice = note.GetVoice();
    // Ties get two walks. The first accepts a tie that keeps the head's pitch or none at all; the
    // second accepts any tie anchored at the right place, so a tie still holding a former pitch is
    // found, but only after a better match has been ruled out.
    const int walks = kind == kKindTie ? 2 : 1;
    for (int walk = 0; walk < walks; ++walk) {
        CLiveItems items(*this);
        while (CBarItem* item = items.Next()) {
            if (item->Header().kind != kind || item->GetVoice() != voice)
                continue;
            CTieType& curve = item->As<CTieType>();
            TTieTypeRec& anchors = curve.Rec();
            // The upper seven bits hold the pitch the tie joins, with 0 for none recorded; the
            // lowest bit is separate.
            const int key = anchors.anchorFlags >> 1;
            if (kind == kKindTie && walk == 0 && key != 0 && key != h.pitch)
                continue;
            bool match;
            if (starting)
                match = item->Rec().position == note.Rec().head.item.position &&
                        anchors.startLine == h.line && curve.GetStartStaffField() == staffOffset;
            else
                match = anchors.endPosition == note.Rec().head.item.position &&
                        anchors.endLine == h.line &&
                        (previousBar ? anchors.endBarOffset != 0 : anchors.endBarOffset == 0) &&
                        curve.GetEndStaffField() == staffOffset;
            if (!match)
                continue;
            // The search writes to the tie it finds, so later searches can go by the pitch. For
            // pitch 60 with the lowest bit set, the byte becomes 120 + 1 = 121, and 121 >> 1 gives
            // 60 again.
            if (kind == kKindTie)
                anchors.anchorFlags =
                    static_cast<uint8_t>((anchors.anchorFlags & 1) | ((h.pitch & 0x7F) << 1));
            return item;
        }
    }
    return nullptr;
}

CBarItem* CTrkBar::FindTieFrom(const CRawNote& note, int head)
{
    return FindLinked(note, head, kKindTie, true, false);
}

CBarItem* CTrkBar::FindGlissandoFrom(const CRawNote& note, int head)
{
    return FindLinked(note, head, kKindGlissando, true, false);
}

CBarItem* CTrkBar::FindTieTo(const CRawNote& note, int head)
{
    // A tie within the bar is preferred; otherwise it must start in the bar just before. In the
    // first bar TrkBarAt gives null and the result is null.
    if (CBarItem* tie = FindLinked(note, head, kKindTie, false, false))
        return tie;
    CTrkBar* previous = TrkBarAt(GetTrackIndex(), GetBarIndex() - 1);
    return previous ? previous->FindLinked(note, head, kKindTie, false, true) : nullptr;
}

CBarItem* CTrkBar::FindGlissandoTo(const CRawNote& note, int head)
{
    // A note at the bar's start may end a glissando of its own bar too: one from a grace note
    // before it, or between grace notes.
    if (CBarItem* glissando = FindLinked(note, head, kKindGlissando, false, false))
        return glissando;
    CTrkBar* previous = TrkBarAt(GetTrackIndex(), GetBarIndex() - 1);
    if (!previous)
        return nullptr;
    if (CBarItem* glissando = previous->FindLinked(note, head, kKindGlissando, false, true))
        return glissando;
    // A glissando joins the first and the last of the notes it was made over, which may lie bars
    // apart: it starts in an earlier bar whose span reaches this one.
    for (int back = 2; back <= kMaxBeamReach; ++back) {
        CTrkBar* earlier = TrkBarAt(GetTrackIndex(), GetBarIndex() - back);
        if (!earlier)
            break;
        CBarItem* glissando = earlier->FindLinked(note, head, kKindGlissando, false, true);
        // FindLinked accepts any later end bar, so the distance is checked here. For a note in bar
        // 9, a glissando in bar 6 counts only with an offset of 3; an offset of 2 would end in bar
        // 8.
        if (glissando && glissando->As<CTieType>().Rec().endBarOffset == back)
            return glissando;
    }
    return nullptr;
}

// Goes from a curve of this track-bar to the note at one of its ends. Only notes are considered,
// not rests. On success head is the joined head and gFoundTrkBar the note's bar; on failure head
// keeps its value.
CRawHead* CTrkBar::FindTieTarget(const CBarItem& item, int& head, bool atStart)
{
    const CTieType& curve = item.As<CTieType>();
    const TTieTypeRec& anchors = curve.Rec();
    const int line = atStart ? anchors.startLine : anchors.endLine;
    const int position = atStart ? item.Rec().position : anchors.endPosition;
    const int staffOffset = atStart ? curve.GetStartStaffField() : curve.GetEndStaffField();
    const uint8_t kind = item.Header().kind;
    const int voice = item.GetVoice();
    const int bar = GetBarIndex();
    // A negative offset is treated as an end in this bar.
    const int endBar = bar + std::max(0, int(anchors.endBarOffset));
    const int barCount = BarCount();
    for (int step = 0;; ++step) {
        int b;
        if (atStart) {
            // A start is looked for in this bar and then in the one before, no further.
            if (step > 1)
                break;
            b = bar - step;
        } else {
            b = bar + step;
            if (b > endBar)
                break;
        }
        CTrkBar* trkBar = b == bar ? this : TrkBarAt(GetTrackIndex(), b);
        if (!trkBar || (b != bar && b >= barCount))
            break;
        gFoundTrkBar = trkBar;
        // Bars between the curve and its end are visited only to make sure they exist; a gap ends
        // the search with null.
        if (!atStart && b != endBar)
            continue;
        CLiveItems items(*trkBar);
        while (CBarItem* found = items.Next()) {
            if (!found->IsNote() || found->GetVoice() != voice || found->Rec().position != position)
                continue;
            auto& note = found->As<CRawNote>();
            if (kind == kKindTie || kind == kKindGlissando) {
                const uint8_t bit = kind == kKindTie ? (atStart ? kHeadTieStart : kHeadTieEnd)
                                                     : (atStart ? kHeadGlissStart : kHeadGlissEnd);
                // Two heads of a chord may share a line (B and B sharp): a tie keeps the pitch
                // it joins, and its head is the one of that pitch.
                const int key = kind == kKindTie ? anchors.anchorFlags >> 1 : 0;
                // Remembers the first head with the right line, staff and link bit, in case no
                // head has the tie's pitch. With heads of pitch 71 and 72 on one line and a key of
                // 72, it is first 0 and then becomes 1; with a key of 60 it stays 0.
                int first = -1;
                for (int n = 0; n < note.GetHeadCount(); ++n) {
                    const THeadRec h = note.GetHead(n);
                    if (h.line != line || CRawNote::GetStaffOffset(h) != staffOffset ||
                        (h.ties & bit) == 0)
                        continue;
                    if (first < 0)
                        first = n;
                    if (key == 0 || h.pitch == key) {
                        first = n;
                        break;
                    }
                }
                if (first >= 0) {
                    head = first;
                    return &note;
                }
            } else if (note.GetHeadStaffOffset(0) == staffOffset &&
                       (atStart ? item.IsStartOn(&note, 0) : item.IsEndOn(&note, 0))) {
                // The other kinds of curve are anchored on the chord as a whole, so its first head
                // stands for it.
                head = 0;
                return &note;
            }
        }
    }
    return nullptr;
}

// Must be called on the note's own track-bar. On entry head is the head to follow, on success it
// is the head reached in the next note, and gFoundTrkBar is then that note's bar.
CRawNote* CTrkBar::GetTiedNext(const CRawNote& note, int& head)
{
    CBarItem* tie = FindTieFrom(note, head);
    // Taken at once, because FindTieTarget overwrites gFoundTrkBar.
    CTrkBar* holder = gFoundTrkBar;
    if (!tie || !holder)
        return nullptr;
    CRawHead* target = holder->FindTieTarget(*tie, head, false);
    return target ? &target->As<CRawNote>() : nullptr;
}

CRawNote* CTrkBar::GetTiedPrevious(const CRawNote& note, int& head)
{
    CBarItem* tie = FindTieTo(note, head);
    CTrkBar* holder = gFoundTrkBar;
    if (!tie || !holder)
        return nullptr;
    // The tie may be stored in the previous bar, and its end offset and positions count from
    // there, so the search runs on the holder and not on this track-bar.
    CRawHead* target = holder->FindTieTarget(*tie, head, true);
    return target ? &target->As<CRawNote>() : nullptr;
}

// Follows ties back to the first note and forward to the last, fills in both ends and returns the
// ticks between them. With a start at 1440 in a bar of 1920 ticks and an end at 480 in the next
// bar, that is 1920 + 480 - 1440 = 960.
int32_t CTrkBar::FollowTieChain(const CRawNote& note, int head, TTieChainEnd& start,
                                TTieChainEnd& end)
{
    const CRawNote* first = &note;
    CTrkBar* firstBar = this;
    int h = head;
    // The limit stops a chain that loops back on itself; a note tied to itself stops at once
    // below.
    for (int n = 0; n < kMaxChain; ++n) {
        firstBar->MakeCurrent();
        CRawNote* previous = firstBar->GetTiedPrevious(*first, h);
        if (!previous || previous == first)
            break;
        first = previous;
        // Safe to read only after a step that succeeded, which is why the break comes first. The
        // next step must start from the bar that holds the note.
        firstBar = gFoundTrkBar;
    }
    const CRawNote* last = &note;
    CTrkBar* lastBar = this;
    // The backward walk has moved h to a head of the first note, so the forward walk starts again
    // from the caller's head.
    h = head;
    for (int n = 0; n < kMaxChain; ++n) {
        lastBar->MakeCurrent();
        CRawNote* next = lastBar->GetTiedNext(*last, h);
        if (!next || next == last)
            break;
        last = next;
        lastBar = gFoundTrkBar;
    }
    lastBar->MakeCurrent();
    start.barIndex = firstBar->GetBarIndex();
    start.time = first->Rec().head.item.time;
    end.barIndex = lastBar->GetBarIndex();
    end.time = last->GetEndTimeExact();
    int64_t length = 0;
    // Adds the whole bars from the start bar up to, but not including, the end bar, since end.time
    // counts from the start of its own bar. A bar without a track-bar adds nothing.
    for (int b = start.barIndex; b < end.barIndex; ++b)
        if (CTrkBar* trkBar = TrkBarAt(GetTrackIndex(), b))
            length += trkBar->GetBarDuration();
    // The walks made other bars current; this one is current again on return.
    MakeCurrent();
    return static_cast<int32_t>(length + static_cast<int64_t>(end.time) -
                                static_cast<int64_t>(start.time));
}

// Follows the tie bits of the heads forward and does not look for tie items. A head at 960 lasting
// 960 in a bar of 1920, tied to one at 0 lasting 480, gives 1920 + 0 + 480 - 960 = 1440. The note
// must be a record of this run and not a copy, because it is recognised by its address.
int32_t CTrkBar::GetTiedDuration(const CRawNote& note, int head)
{
    const int32_t time = note.Rec().head.item.time;
    int64_t result = time + note.GetHeadDuration(head);
    int currentIndex = head;
    const CRawNote* at = &note;
    CTrkBar* trkBar = this;
    int64_t barStart = 0;
    const int voice = note.GetVoice();
    for (int chain = 0; chain < kMaxChain; ++chain) {
        const THeadRec current = at->GetHead(currentIndex);
        if (!(current.ties & kHeadTieStart))
            break;
        // The voice's next note, in this bar or a later one.
        const CRawNote* next = nullptr;
        // Stays false until the walk has gone past the current note. In a later bar every note of
        // the voice qualifies.
        bool passed = false;
        for (int b = trkBar->GetBarIndex(); !next; ++b) {
            CTrkBar* in = b == trkBar->GetBarIndex() ? trkBar : TrkBarAt(GetTrackIndex(), b);
            if (!in)
                break;
            if (in != trkBar) {
                // Added on leaving a bar, so barStart is the distance from the first note's bar to
                // the bar now searched, and bars without a note of the voice count too.
                barStart += trkBar->GetBarDuration();
                trkBar = in;
                passed = true;
            }
            CLiveItems items(*in);
            while (CBarItem* item = items.Next()) {
                if (!item->IsNote() || item->GetVoice() != voice)
                    continue;
                if (!passed) {
                    if (item == at) {
                        passed = true;
                    }
                    continue;
                }
                next = &item->As<CRawNote>();
                break;
            }
        }
        if (!next)
            break;
        // A head ties to the head of its key in the next note; of two heads of one key (a
        // unison), the second tied one goes on to the second.
        const auto sameKey = [&current](const THeadRec& h) {
            return CRawNote::GetStaffOffset(h) == CRawNote::GetStaffOffset(current) &&
                   h.line == current.line && h.pitch == current.pitch;
        };
        // Counts the earlier heads of the same key that are also tied on, to find which of the
        // matching heads in the next note belongs to this one.
        int rank = 0;
        for (int n = 0; n < currentIndex; ++n)
            if (sameKey(at->GetHead(n)) && (at->GetHead(n).ties & kHeadTieStart))
                ++rank;
        int found = -1;
        for (int n = 0; n < next->GetHeadCount(); ++n) {
            const THeadRec h = next->GetHead(n);
            if (!sameKey(h) || !(h.ties & kHeadTieEnd))
                continue;
            found = n;
            // For the second of two tied unisons rank is 1: the first match lowers it to 0 and the
            // second ends the loop. If the next note has only one such head, found stays on that
            // one.
            if (rank-- == 0)
                break;
        }
        // A start bit without a matching end bit in the next note ends the chain and adds no
        // length.
        if (found < 0)
            break;
        // Set anew from the end of the head reached, not summed, so a gap between two notes counts
        // as part of the duration.
        result = barStart + next->Rec().head.item.time + next->GetHeadDuration(found);
        currentIndex = found;
        at = next;
    }
    return static_cast<int32_t>(result - time);
}

// Looks in this bar only, and takes rests as well as notes.
CRawHead* CTrkBar::FindTieStartNote(const CBarItem& item)
{
    gFoundTrkBar = this;
    const int staffOffset = item.As<CTieType>().GetStartStaffField();
    CLiveItems items(*this);
    while (CBarItem* found = items.Next()) {
        if (!found->IsNoteOrRest() || found->GetVoice() != item.GetVoice() ||
            found->Rec().position != item.Rec().position)
            continue;
        // A tuplet is tied to a position in its voice and not to a head, so line and staff do not
        // matter. The same holds for its end note.
        if (item.IsTuplet())
            return &found->As<CRawHead>();
        if (HeadStaffOf(found->As<CRawHead>()) == staffOffset && item.IsStartOn(found, 0))
            return &found->As<CRawHead>();
    }
    return nullptr;
}

CRawHead* CTrkBar::FindTieEndNote(const CBarItem& item)
{
    const CTieType& curve = item.As<CTieType>();
    const TTieTypeRec& anchors = curve.Rec();
    // The end note is looked up directly in the bar the offset names. If that bar has no track-bar
    // the result is null and gFoundTrkBar is left alone.
    CTrkBar* trkBar = anchors.endBarOffset == 0
                          ? this
                          : TrkBarAt(GetTrackIndex(), GetBarIndex() + anchors.endBarOffset);
    if (!trkBar)
        return nullptr;
    gFoundTrkBar = trkBar;
    CLiveItems items(*trkBar);
    while (CBarItem* found = items.Next()) {
        if (!found->IsNoteOrRest() || found->GetVoice() != item.GetVoice() ||
            found->Rec().position != anchors.endPosition)
            continue;
        if (item.IsTuplet())
            return &found->As<CRawHead>();
        if (HeadStaffOf(found->As<CRawHead>()) == curve.GetEndStaffField() &&
            item.IsEndOn(found, 0))
            return &found->As<CRawHead>();
    }
    return nullptr;
}

// ---- plain searches -----------------------------------------------------------------------------

COttava* CTrkBar::FindOttava(const COttava& ottava)
{
    gFoundTrkBar = this;
    return ottava.FindLinked(*this);
}

int CTrkBar::GetOttavaShift(const CBarItem& item)
{
    gFoundTrkBar = this;
    const int position = item.Rec().position;
    CLiveItems items(*this);
    while (CBarItem* found = items.Next()) {
        if (!found->IsOttava() || found->GetVoice() != item.GetVoice())
            continue;
        const COttava& ottava = found->As<COttava>();
        // A part that is not the first covers the bar from its beginning, and one that is not the
        // last covers it to its end. With a first part starting at 300 and going on into the next
        // bar, position 200 gives 0 and position 900 gives the transposition.
        if ((ottava.IsFirst() && position < ottava.Rec().item.position) ||
            (ottava.IsLast() && position > ottava.Rec().endPosition))
            return 0;
        return ottava.Rec().transposition;
    }
    return 0;
}

CBarItem* CTrkBar::FindNextSameKind(const CBarItem& item, int& barIndex)
{
    const uint8_t kind = item.Header().kind;
    const int voice = item.GetVoice();
    // Grace notes are followed only by grace notes, and other notes only by notes that are not
    // grace notes.
    const bool grace = item.IsRawHead() && item.As<CRawHead>().IsGrace();
    // Keeps this bar in the search even when the bar count is unknown and comes back as 0.
    const int barCount = std::max(BarCount(), GetBarIndex() + 1);
    for (int b = GetBarIndex(); b < barCount; ++b) {
        CTrkBar* trkBar = b == GetBarIndex() ? this : TrkBarAt(GetTrackIndex(), b);
        if (!trkBar)
            break;
        gFoundTrkBar = trkBar;
        CLiveItems items(*trkBar);
        while (CBarItem* found = items.Next()) {
            if (found == &item || found->Header().kind != kind || found->GetVoice() != voice)
                continue;
            // In the item's own bar the match must lie strictly later, so a record at the same
            // position is not its successor. In later bars any position will do.
            if (b == GetBarIndex() && found->Rec().position <= item.Rec().position)
                continue;
            if (found->IsRawHead() && found->As<CRawHead>().IsGrace() != grace)
                continue;
            // Written only on success; otherwise the caller's value stays.
            barIndex = b;
            return found;
        }
    }
    return nullptr;
}

CRawHead* CTrkBar::FindNearestNote(int voice, int16_t position)
{
    gFoundTrkBar = this;
    CRawHead* nearest = nullptr;
    int distance = 0;
    CLiveItems items(*this);
    while (CBarItem* item = items.Next()) {
        if (!item->IsNoteOrRest() || item->GetVoice() != voice)
            continue;
        const int d = std::abs(item->Rec().position - position);
        // The strict comparison keeps the earlier record when two are equally near: for position
        // 150, notes at 100 and 200 are both 50 away and the first in the run is returned.
        if (!nearest || d < distance) {
            nearest = &item->As<CRawHead>();
            distance = d;
        }
    }
    return nearest;
}

CRawHead* CTrkBar::FindNoteNear(int voice, int16_t position, int tolerance)
{
    gFoundTrkBar = this;
    CLiveItems items(*this);
    while (CBarItem* item = items.Next()) {
        if (!item->IsNoteOrRest() || item->GetVoice() != voice)
            continue;
        const int at = item->Rec().position;
        // The window reaches four times as far before the position as after it: with tolerance 40,
        // position 500 accepts 460 to 510. The first record inside it is returned, which need not
        // be the nearest.
        if (at >= position - tolerance && at <= position + tolerance / 4)
            return &item->As<CRawHead>();
    }
    return nullptr;
}

// Matches the start time in ticks exactly, not the position in the bar, and returns the first such
// record of the voice and kind.
CBarItem* CTrkBar::FindItem(int voice, int16_t time, uint8_t kind)
{
    gFoundTrkBar = this;
    CLiveItems items(*this);
    while (CBarItem* item = items.Next())
        if (item->GetVoice() == voice && item->Rec().time == time && item->Header().kind == kind)
            return item;
    return nullptr;
}
