// The items that hang on a chord, found through the track-bar's link searches: its beams, the
// slurs and lines that start or end at it, the tuplets over it, the ties and glissandi of its
// heads, and the dynamics and lyrics at its position; how they follow the chord when it moves,
// when a head's line changes and when a head is deleted.
#include "notation/NoteHandler.h"

#include "model/ItemRefList.h"
#include "model/LiveItems.h"
#include "model/Score.h"
#include "model/ScoreContext.h"
#include "model/ScoreContextSaver.h"
#include "model/TrkBar.h"
#include "notation/Beam.h"
#include "notation/Note.h"
#include "notation/RawNote.h"
#include "notation/Tie.h"
#include "notation/TieType.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The most ties one head may carry at either end that a line shift still moves.
constexpr int kMaxHeadTies = 8;

// Lists the head's tie or glissando found by the search; a head bit without its item is
// cleared unless the head is selected.
template <class TFind>
void CollectHeadLink(CRawNote& note, int n, uint8_t bit, TItemRefList& list, TFind find)
{
    THeadRec head = note.GetHead(n);
    if ((head.ties & bit) == 0)
        return;
    if (CBarItem* item = find()) {
        list.Add(static_cast<int16_t>(n), item, gFoundTrkBar);
        return;
    }
    if (!CRawNote::IsHeadSelected(head)) {
        head.ties = static_cast<uint8_t>(head.ties & ~bit);
        note.SetHead(n, head);
    }
}

// Heads of one line can hold more than one tie, and each head's search finds the tie whose key
// names the head's pitch: a tie whose key still names a pitch its head had before (a fret
// nudged, a head spelled again) is found only once the ties of that key are out of the way. Lists
// the ties the head searches find while those listed from the entry `first` on are hidden, until
// no more come up.
void CollectSharedTies(CTrkBar& store, CRawNote& note, TItemRefList& list, int first)
{
    std::vector<CBarItem*> hidden;
    for (int listed = first; listed < list.GetCount() && list.HasRoom();) {
        for (; listed < list.GetCount(); ++listed) {
            CBarItem* item = list[listed].item;
            if (item->IsTie() && !item->IsDeleted()) {
                item->Rec().flags |= kItemDeleted;
                hidden.push_back(item);
            }
        }
        for (int n = 0; n < note.GetHeadCount() && list.HasRoom(); ++n) {
            const uint8_t ties = note.GetHead(n).ties;
            if (ties & kHeadTieEnd)
                if (CBarItem* tie = store.FindTieTo(note, n))
                    list.Add(static_cast<int16_t>(n), tie, gFoundTrkBar);
            if (ties & kHeadTieStart)
                if (CBarItem* tie = store.FindTieFrom(note, n))
                    list.Add(static_cast<int16_t>(n), tie, gFoundTrkBar);
        }
    }
    for (CBarItem* item : hidden)
        item->Rec().flags &= static_cast<uint8_t>(~kItemDeleted);
}

// Whether a head ends a tie or glissando, which the searches may find in the previous bar.
bool EndsLinkFromBefore(const CRawNote& note)
{
    for (int n = 0; n < note.GetHeadCount(); ++n)
        if (note.GetHead(n).ties & (kHeadTieEnd | kHeadGlissEnd))
            return true;
    return false;
}

// The track-bar of the last search, or the store searched from.
CTrkBar* FoundIn(CTrkBar* store)
{
    return gFoundTrkBar ? gFoundTrkBar : store;
}

// Hides (marks deleted, for a search to pass over) the live ties of the voice in the track-bar
// whose key names one of the pitches; they are listed for ShowTies.
void HideTiesOfPitches(CTrkBar* store, int voice, const std::vector<int>& pitches,
                       std::vector<CBarItem*>& hidden)
{
    if (!store || pitches.empty())
        return;
    CLiveItems items(*store);
    while (CBarItem* item = items.Next())
        if (item->IsTie() && item->GetVoice() == voice &&
            std::find(pitches.begin(), pitches.end(), item->As<CTie>().GetKey()) != pitches.end()) {
            item->Rec().flags |= kItemDeleted;
            hidden.push_back(item);
        }
}

void ShowTies(const std::vector<CBarItem*>& hidden)
{
    for (CBarItem* item : hidden)
        item->Rec().flags &= static_cast<uint8_t>(~kItemDeleted);
}

// Moves a start or end line of a curve by the steps.
void ShiftCurveLine(CBarItem& item, bool start, int steps)
{
    if (!item.IsTieType())
        return;
    TTieTypeRec& curve = item.As<CTieType>().Rec();
    const int line = start ? curve.startLine : curve.endLine;
    const auto moved = static_cast<int16_t>(std::clamp(line + steps, -32768, 32767));
    if (start)
        curve.startLine = moved;
    else
        curve.endLine = moved;
}

// The beams of the chord (a tremolo beam and the beam under it), each with its track-bar.
std::vector<TItemRef> BeamsOf(CTrkBar& store, CRawHead& note)
{
    std::vector<TItemRef> beams;
    while (beams.size() < 8) {
        CBeam* beam = store.FindBeamOf(note);
        if (!beam)
            break;
        beams.push_back(TItemRef{0, beam, FoundIn(&store)});
        beam->Rec().item.flags |= kItemDeleted;
    }
    for (const TItemRef& ref : beams)
        ref.item->Rec().flags &= static_cast<uint8_t>(~kItemDeleted);
    return beams;
}

// The slurs and lines that start (ending false) or end at the chord, with their track-bars.
std::unique_ptr<TItemRefList> LinkedAt(CTrkBar& store, CRawHead& note, bool ending)
{
    auto list = std::make_unique<TItemRefList>();
    const bool links = ending ? note.HasSlurEnd() || note.HasLineEnd()
                              : note.HasSlurStart() || note.HasLineStart();
    if (links)
        list->CollectLinked(store, note, -1, ending);
    return list;
}

} // namespace

void CNoteHandler::CollectAttached(CRawHead& head, TItemRefList& list, int headIndex) const
{
    CTrkBar* store = gScoreContext.trkBar;
    if (!store)
        return;
    CScoreContextSaver saver;
    CTrkBar* const savedFound = gFoundTrkBar;
    auto& note = head.As<CRawNote>();
    if (EndsLinkFromBefore(note))
        PreparePreviousStore(*store);
    const int voice = note.GetVoice();
    const int16_t position = note.Rec().head.item.position;

    if (note.IsBeamed()) {
        if (CBeam* beam = store->FindBeamOf(note)) {
            list.Add(0, beam, gFoundTrkBar);
            if (beam->IsTremolo()) {
                // The note's ordinary beam lies under the tremolo strokes.
                beam->Rec().item.flags |= kItemDeleted;
                if (CBeam* other = store->FindBeamOf(note))
                    list.Add(0, other, gFoundTrkBar);
                beam->Rec().item.flags &= static_cast<uint8_t>(~kItemDeleted);
            }
        }
    }

    list.CollectSpans(*store, note);

    const int heads = note.GetHeadCount();
    const int firstHeadLink = list.GetCount();
    for (int n = 0; n < heads; ++n) {
        if (headIndex != kAllHeads && n != headIndex)
            continue;
        CollectHeadLink(note, n, kHeadTieEnd, list, [&] { return store->FindTieTo(note, n); });
        CollectHeadLink(note, n, kHeadTieStart, list, [&] { return store->FindTieFrom(note, n); });
        CollectHeadLink(note, n, kHeadGlissEnd, list,
                        [&] { return store->FindGlissandoTo(note, n); });
        CollectHeadLink(note, n, kHeadGlissStart, list,
                        [&] { return store->FindGlissandoFrom(note, n); });
    }
    if (headIndex == kAllHeads)
        CollectSharedTies(*store, note, list, firstHeadLink);

    CLiveItems items(*store);
    while (CBarItem* item = items.Next())
        if ((item->IsDynamic() || item->IsLyric()) && item->GetVoice() == voice &&
            item->Rec().position == position)
            list.Add(0, item, store);

    gFoundTrkBar = savedFound;
}

void CNoteHandler::InvalidateAttached(CScoreItem& item) const
{
    CTrkBar* store = StoreOf(item.As<CBarItem>());
    if (!store)
        return;
    CScoreContextSaver saver;
    auto list = std::make_unique<TItemRefList>();
    item.As<CRawHead>().CollectAttached(*list, kAllHeads);
    for (int n = 0; n < list->GetCount(); ++n) {
        const TItemRef& ref = (*list)[n];
        (ref.trkBar ? ref.trkBar : store)->MakeCurrent();
        ref.item->Invalidate();
    }
}

int CNoteHandler::GetBarRange(CBarItem& item, int& first, int& last, const CTrkBar& trkBar) const
{
    first = last = trkBar.GetBarIndex();
    CScoreContextSaver saver;
    CTrkBar* const savedFound = gFoundTrkBar;
    auto& store = const_cast<CTrkBar&>(trkBar);
    store.MakeCurrent();
    auto list = std::make_unique<TItemRefList>();
    item.As<CRawHead>().CollectAttached(*list, kAllHeads);
    for (int n = 0; n < list->GetCount(); ++n) {
        const TItemRef& ref = (*list)[n];
        int from = 0;
        int to = 0;
        ref.item->GetBarRange(from, to, ref.trkBar ? *ref.trkBar : trkBar);
        first = std::min(first, from);
        last = std::max(last, to);
    }
    gFoundTrkBar = savedFound;
    return last - first;
}

void CNoteHandler::MoveToPosition(CBarItem& item, int16_t position) const
{
    auto& note = item.As<CRawNote>();
    const int16_t old = note.Rec().head.item.position;
    CTrkBar* store = StoreOf(item);
    if (store && old != position && note.Repair()) {
        CTrkBar* const savedFound = gFoundTrkBar;
        if (EndsLinkFromBefore(note))
            PreparePreviousStore(*store);
        // Ties and glissandi: an end at a head takes the new end position, a start the new
        // position. A head bit whose item is gone is cleared.
        for (int n = 0; n < note.GetHeadCount(); ++n) {
            for (const THeadLink& link : kHeadLinks) {
                THeadRec head = note.GetHead(n);
                if ((head.ties & link.bit) == 0)
                    continue;
                CBarItem* linked = (store->*link.find)(note, n);
                if (!linked) {
                    head.ties = static_cast<uint8_t>(head.ties & ~link.bit);
                    note.SetHead(n, head);
                    continue;
                }
                PrepareLinkedStore(FoundIn(store));
                if (link.start)
                    linked->SetPosition(position);
                else
                    linked->SetEndPosition(position);
            }
        }
        // The chord's lyrics (those selected move by themselves).
        const int voice = note.GetVoice();
        CLiveItems items(*store);
        while (CBarItem* lyric = items.Next())
            if (lyric->IsLyric() && lyric->GetVoice() == voice && lyric->Rec().position == old &&
                (lyric->Rec().flags & kItemSelected) == 0)
                lyric->SetPosition(position);
        gFoundTrkBar = savedFound;
    }
    CRawHeadHandler::MoveToPosition(item, position);
}

void CNoteHandler::ShiftHeadLine(CRawNote& note, int n, int steps) const
{
    CTrkBar* store = StoreOf(note);
    if (store && steps != 0 && n >= 0 && n < note.GetHeadCount()) {
        CTrkBar* const savedFound = gFoundTrkBar;
        // The ties and glissandi are found on the head's line before it moves.
        const THeadRec head = note.GetHead(n);
        if (head.ties & (kHeadTieEnd | kHeadGlissEnd))
            PreparePreviousStore(*store);
        // Every tie at the head moves: a head may carry two (an import's, or one tied in from
        // the left over one from the bar before), each found on the line it has not left yet.
        // While another head of the chord stands on that line (heads trading lines as they are
        // spelled again), the ties there may be that head's: only the first found moves, and
        // never one whose key names another pitch a head on the line holds (a search that finds
        // no tie of the head's pitch takes any tie there).
        bool lineShared = false;
        std::vector<int> othersPitches;
        for (int other = 0; other < note.GetHeadCount(); ++other) {
            const THeadRec& otherHead = note.GetHead(other);
            if (other == n || otherHead.line != head.line ||
                CRawNote::GetStaffOffset(otherHead) != CRawNote::GetStaffOffset(head))
                continue;
            lineShared = true;
            if (otherHead.pitch != head.pitch)
                othersPitches.push_back(otherHead.pitch);
        }
        std::vector<CBarItem*> hidden;
        HideTiesOfPitches(store, note.GetVoice(), othersPitches, hidden);
        if ((head.ties & kHeadTieEnd) && store->GetBarIndex() > 0 && gScoreContext.score)
            HideTiesOfPitches(gScoreContext.score->GetTrkBar(int16_t(store->GetTrackIndex()),
                                                             int16_t(store->GetBarIndex() - 1)),
                              note.GetVoice(), othersPitches, hidden);
        const int most = lineShared ? 1 : kMaxHeadTies;
        CBarItem* lastMoved = nullptr;
        for (int found = 0; (head.ties & kHeadTieStart) && found < most; ++found) {
            store->MakeCurrent();
            CBarItem* tie = store->FindTieFrom(note, n);
            if (!tie || tie == lastMoved)
                break;
            ShiftCurveLine(*tie, true, steps);
            lastMoved = tie;
        }
        lastMoved = nullptr;
        for (int found = 0; (head.ties & kHeadTieEnd) && found < most; ++found) {
            store->MakeCurrent();
            CBarItem* tie = store->FindTieTo(note, n);
            if (!tie || tie == lastMoved)
                break;
            PrepareLinkedStore(FoundIn(store));
            ShiftCurveLine(*tie, false, steps);
            lastMoved = tie;
        }
        ShowTies(hidden);
        if (head.ties & kHeadGlissStart)
            if (CBarItem* glissando = store->FindGlissandoFrom(note, n))
                ShiftCurveLine(*glissando, true, steps);
        if (head.ties & kHeadGlissEnd)
            if (CBarItem* glissando = store->FindGlissandoTo(note, n)) {
                PrepareLinkedStore(FoundIn(store));
                ShiftCurveLine(*glissando, false, steps);
            }
        // The slurs, lines and beam hang on the chord where its stem begins.
        if (n == 0) {
            for (const bool ending : {false, true}) {
                const auto linked = LinkedAt(*store, note, ending);
                for (int i = 0; i < linked->GetCount(); ++i) {
                    CBarItem& curve = *(*linked)[i].item;
                    PrepareLinkedStore((*linked)[i].trkBar);
                    const bool endInTheAir = !ending && curve.As<CTieType>().EndsInTheAir();
                    ShiftCurveLine(curve, !ending, steps);
                    if (endInTheAir)
                        ShiftCurveLine(curve, false, steps);
                }
            }
            if (note.IsBeamed())
                if (CBeam* beam = store->FindBeamOf(note)) {
                    CTrkBar* beamStore = FoundIn(store);
                    PrepareLinkedStore(beamStore);
                    const int barOffset = store->GetBarIndex() - beamStore->GetBarIndex();
                    const int16_t position = note.Rec().head.item.position;
                    TBeamRec& rec = beam->Rec();
                    auto moved = [steps](int8_t line) {
                        return static_cast<int8_t>(std::clamp(line + steps, -128, 127));
                    };
                    if (rec.primary.startBar == barOffset && rec.primary.startPos == position)
                        rec.startLine = moved(rec.startLine);
                    if (rec.primary.endBar == barOffset && rec.primary.endPos == position)
                        rec.endLine = moved(rec.endLine);
                }
        }
        gFoundTrkBar = savedFound;
    }
    CRawNoteHandler::ShiftHeadLine(note, n, steps);
}

void CNoteHandler::DeleteHead(CRawNote& chord, int n) const
{
    CNote& note = chord.As<CNote>();
    int count = note.GetHeadCount();
    CTrkBar* store = StoreOf(note);
    if (store && n >= 0 && n < count && count > 1) {
        // A chord of hidden heads alone is no note: when its last visible head goes, its hidden
        // heads (the notes a turn or a trill plays) go first, each with its ties and glissandi,
        // and the chord then goes as a note of one head does.
        bool lastVisible = !CRawNote::IsHeadHidden(note.GetHead(n));
        for (int h = 0; h < count; ++h)
            lastVisible = lastVisible && (h == n || CRawNote::IsHeadHidden(note.GetHead(h)));
        if (lastVisible) {
            for (int h = count - 1; h >= 0; --h) {
                if (h == n)
                    continue;
                DeleteHead(note, h);
                if (h < n)
                    --n;
            }
            count = note.GetHeadCount();
        }
    }
    if (store && n >= 0 && n < count) {
        CScoreContextSaver saver;
        CTrkBar* const savedFound = gFoundTrkBar;
        note.SetStemHeight(0);
        if (note.GetHead(n).ties & kHeadTieStart)
            note.RemoveOutgoingTie(n);
        if (note.GetHead(n).ties & kHeadTieEnd)
            note.RemoveIncomingTie(n);
        store->MakeCurrent();

        if (note.IsBeamed()) {
            for (const TItemRef& ref : BeamsOf(*store, note)) {
                PrepareLinkedStore(ref.trkBar);
                if (ref.item->As<CBeam>().IsTremolo()) {
                    // Retiming the note's own bar would sort its records under the note.
                    ref.trkBar->MakeCurrent();
                    ref.item->As<CBeam>().TakeApart(store);
                    store->MakeCurrent();
                } else {
                    ref.item->Rec().workFlags |= kWorkRelayout;
                }
            }
        }

        // The head's glissandi (a bit whose glissando is gone is cleared).
        if (note.GetHead(n).ties & kHeadGlissEnd)
            PreparePreviousStore(*store);
        for (const bool ending : {true, false}) {
            const uint8_t bit = ending ? kHeadGlissEnd : kHeadGlissStart;
            THeadRec head = note.GetHead(n);
            if ((head.ties & bit) == 0)
                continue;
            CBarItem* glissando =
                ending ? store->FindGlissandoTo(note, n) : store->FindGlissandoFrom(note, n);
            if (glissando) {
                CTrkBar* holder = FoundIn(store);
                PrepareLinkedStore(holder);
                holder->MakeCurrent();
                glissando->MarkDeleted();
                store->MakeCurrent();
            }
            head = note.GetHead(n);
            head.ties = static_cast<uint8_t>(head.ties & ~bit);
            note.SetHead(n, head);
        }

        if (count == 1) {
            // The chord goes: so do the slurs and lines at it, and the tuplets it leaves empty.
            for (const bool ending : {true, false}) {
                const auto linked = LinkedAt(*store, note, ending);
                for (int i = 0; i < linked->GetCount(); ++i) {
                    const TItemRef& ref = (*linked)[i];
                    CTrkBar* holder = ref.trkBar ? ref.trkBar : store;
                    PrepareLinkedStore(holder);
                    holder->MakeCurrent();
                    ref.item->MarkDeleted();
                    store->MakeCurrent();
                }
            }
            if (note.IsInTuplet()) {
                CBarItem* tuplets[TItemRefList::kCapacity];
                const int found =
                    store->CollectNoteLinks(note, tuplets, TItemRefList::kCapacity, 4);
                // The chord counts as gone while its tuplets are asked (and re-attached).
                uint8_t& flags = note.Rec().head.item.flags;
                const uint8_t wasDeleted = flags & kItemDeleted;
                flags |= kItemDeleted;
                for (int i = 0; i < found; ++i) {
                    CBarItem& tuplet = *tuplets[i];
                    tuplet.Rec().workFlags |= kWorkRelayout;
                    store->MakeCurrent();
                    if (!tuplet.IsDeleted() && tuplet.As<CTieType>().DeleteIfDangling(false))
                        tuplet.MarkDeleted();
                }
                flags = static_cast<uint8_t>((flags & ~kItemDeleted) | wasDeleted);
                store->MakeCurrent();
            }
            store->CheckNoteLinks(note);
        }
        gFoundTrkBar = savedFound;
    }
    CRawNoteHandler::DeleteHead(note, n);
}
