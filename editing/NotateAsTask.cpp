#include "editing/NotateAsTask.h"

#include "editing/MergeNoteAndRest.h"
#include "editing/Select.h"
#include "foundation/Errors.h"
#include "model/Bar.h"
#include "model/ClefTiming.h"
#include "model/Line.h"
#include "model/ItemRecord.h"
#include "model/ItemRefList.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "notation/Beam.h"
#include "notation/Beamer.h"
#include "notation/Durations.h"
#include "notation/NoteMark.h"
#include "notation/RawHeadHandler.h"
#include "notation/RawNote.h"
#include "notation/Slur.h"
#include "notation/Tie.h"
#include "notation/TieType.h"
#include "notation/Tuplet.h"
#include "editing/Preferences.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

namespace {

constexpr int kBeat = 480;
constexpr int kHalfBeat = 240;
constexpr uint8_t kMarkVariant = 0x02;
constexpr int16_t kTripletHook = 120;    // layout units: the tuplet's bracket side above the notes
constexpr int kNoteAreaPositions = 1024; // positions of a bar's note area
// The kinds of the lines that hang on notes like slurs: bends, barres, pedals, bracket groups.
constexpr uint8_t kFirstLineKind = 33;
constexpr uint8_t kLastLineKind = 36;

int TicksOf(const CRawHead& item)
{
    return int(std::lround(item.GetDuration()));
}
int EndOf(const CRawHead& item)
{
    return int(std::lround(item.GetEndTimeExact()));
}

// Moves an item to a new time, its heads keeping the times they sound at.
void MoveKeepingHeads(CRawHead& item, int time)
{
    const int shift = item.Rec().item.time - time;
    item.Rec().item.time = int16_t(time);
    if (!item.IsNote() || shift == 0)
        return;
    auto& note = item.As<CRawNote>();
    for (int h = 0; h < note.GetHeadCount(); ++h) {
        THeadRec head = note.GetHead(h);
        head.startOffset = int16_t(head.startOffset + shift);
        note.SetHead(h, head);
    }
}

bool IsNewItem(const CBarItem& item)
{
    return (item.Rec().flags & kItemNew) != 0;
}

// A place for an item put in after `before` at the time given: where the bar's spacing puts that
// time, kept after `before` and before the next note or rest of its voice (a bar spaced unevenly,
// or a voice fuller than its meter, would otherwise put it past its neighbours). The marks of the
// voice keep their order too: one of a later time stays after the item, one of a time from after
// `before` up to the item's before it (ties, slurs and lines move with the notes they join). The
// whole track-bar is looked through: a mark put in later stands at the end of its run, not in
// the place of its position. A clef of any voice keeps the item on the side of the music it
// governs.
int16_t PlaceAfter(CBar& bar, CTrkBar& trkBar, const CBarItem& before, const CBarItem& placed,
                   int time)
{
    int lower = before.Rec().position;
    int upper = kNoteAreaPositions;
    for (CBarItem* item = trkBar.GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
        if (item->Header().length <= 0)
            break;
        if (item == &placed || item == &before || item->IsDeleted())
            continue;
        // A clef, whatever its voice, governs the music from its time on: the item stays before
        // one of a later time and after one of its own time or earlier.
        if (item->IsClef() && item->Rec().position > before.Rec().position) {
            if (item->Rec().time > time)
                upper = std::min(upper, int(item->Rec().position));
            else if (item->Rec().time > before.Rec().time && item->Rec().position < upper)
                lower = std::max(lower, int(item->Rec().position));
            continue;
        }
        if (item->GetVoice() != before.GetVoice())
            continue;
        if (item->IsNoteOrRest()) {
            if (item->Rec().time > before.Rec().time &&
                item->Rec().position > before.Rec().position)
                upper = std::min(upper, int(item->Rec().position));
        } else if (item->IsTieType()) {
            // Ties, slurs and lines move with the notes they join; one that stands after the note
            // with a later time (a pedal line's start) keeps the item before it.
            if (item->Rec().position > before.Rec().position && item->Rec().time > time)
                upper = std::min(upper, int(item->Rec().position));
        } else if (!item->IsData() && !item->IsRawNote() && !item->IsKeySig() && !item->IsClef() &&
                   !(item->IsTempo() && (item->Rec().flags & kItemInvisible) != 0)) {
            if (item->Rec().position < before.Rec().position)
                continue;
            if (item->Rec().time > time)
                upper = std::min(upper, int(item->Rec().position));
            else if (item->Rec().time > before.Rec().time && item->Rec().position < upper)
                lower = std::max(lower, int(item->Rec().position) - 1);
        }
    }
    const int spaced = bar.TimeToPos(time);
    if (spaced > lower && spaced < upper)
        return int16_t(spaced);
    // Otherwise the middle of the room; with no room, the item shares the place of what it must
    // follow (at one place marks stand before notes: it cannot take a later mark's place).
    return int16_t(upper > lower + 1 ? lower + (upper - lower) / 2 : lower);
}

// Whether a head of the note starts a tie or a glissando.
bool LeavesByTieOrGlissando(const CRawNote& note)
{
    for (int h = 0; h < note.GetHeadCount(); ++h)
        if ((note.GetHead(h).ties & (kHeadTieStart | kHeadGlissStart)) != 0)
            return true;
    return false;
}

} // namespace

CNotateAsTask* CNotateAsTask::Create(CZinDoc& document, int command)
{
    if (command < kFirstCommand || command > kLastCommand)
        return nullptr;
    auto* task = new CNotateAsTask;
    task->m_command = command;
    task->Init(&document, command, 0);
    return task;
}

CBeam* CNotateAsTask::BeamToChange(const CRawHead& note)
{
    CBeam* beam = m_trkBar->FindBeamOf(note);
    CTrkBar* holder = gFoundTrkBar;
    if (beam && holder && holder != m_trkBar &&
        !SaveTrackBar(int16_t(holder->GetTrackIndex()), int16_t(holder->GetBarIndex())))
        RaiseMemoryError();
    return beam;
}

bool CNotateAsTask::Combines() const
{
    return m_command == kArpeggio || m_command == kTrill || m_command == kTurn;
}

CRawHead& CNotateAsTask::Item(std::size_t n)
{
    return reinterpret_cast<CBarItem*>(reinterpret_cast<uint8_t*>(m_trkBar->GetItems()) +
                                       m_items[n])
        ->As<CRawHead>();
}

void CNotateAsTask::Do()
{
    SetEraseItems(0);
    SetDeselectItems(0);
    SetCompactBars(0);
    Execute();
    CSelect& selection = m_document->GetSelect();
    selection.SetItemCount(0);
    selection.SetNoteCount(0);
    selection.SetRawNoteCount(0);
}

void CNotateAsTask::DoItem()
{
    CCruise::DoItem();
    auto& item = m_item->As<CBarItem>();
    item.Rec().flags &= uint8_t(~kItemNew);
    if (!item.IsNoteOrRest()) {
        item.Deselect();
        return;
    }
    // A rest takes no part in a chord; like everything else the task passes over, it is left
    // unselected (the task leaves no selection behind).
    if (Combines() && item.IsRest()) {
        item.Deselect();
        return;
    }
    if (int(m_items.size()) >= kMaxItems)
        return;
    item.Rec().flags |= kItemNew;
    item.Invalidate();
    m_items.push_back(int32_t(reinterpret_cast<uint8_t*>(&item) -
                              reinterpret_cast<uint8_t*>(m_trkBar->GetItems())));
    if (!item.IsNote())
        return;
    auto& note = item.As<CRawNote>();
    for (int h = 0; h < note.GetHeadCount(); ++h) {
        THeadRec head = note.GetHead(h);
        head.shape |= kHeadSelected;
        note.SetHead(h, head);
    }
    if (CBeam* beam = BeamToChange(note))
        beam->CBarItem::Rec().workFlags |= kWorkRelayout;
}

void CNotateAsTask::ReleaseForChord(CRawNote& note)
{
    if (CBeam* beam = BeamToChange(note)) {
        note.SetBeamed(false);
        beam->MarkDeleted();
    }
    while (CBarItem* tuplet = m_trkBar->FindTupletAt(note, false)) {
        tuplet->Invalidate();
        tuplet->MarkDeleted();
    }
    note.Rec().head.tupletDivisor = 0;
    note.Rec().head.tupletMultiplier = 0;
    note.Rec().head.rhythm &= uint8_t(~kRhythmInTuplet);
}

void CNotateAsTask::LeaveAsTheyAre()
{
    for (std::size_t n = 0; n < m_items.size(); ++n) {
        CRawHead& item = Item(n);
        item.Deselect();
        item.Rec().item.flags &= uint8_t(~(kItemNew | kItemSelected));
        if (!item.IsNote())
            continue;
        auto& note = item.As<CRawNote>();
        for (int h = 0; h < note.GetHeadCount(); ++h) {
            THeadRec head = note.GetHead(h);
            head.shape &= uint8_t(~kHeadSelected);
            note.SetHead(h, head);
        }
    }
}

void CNotateAsTask::EndVoice()
{
    const bool anyCount = m_command == kTwoTiedNotes || m_command == kCueNotes;
    if (!m_items.empty() && !anyCount && m_items.size() < 2) {
        // Too few to rewrite: the item stays as it was, no longer selected (the task leaves no
        // selection behind).
        LeaveAsTheyAre();
    } else if (!m_items.empty()) {
        m_document->PrepareChange(m_barIndex, m_trkBar);
        // The notes combined into one chord leave their beams and tuplets.
        if (Combines())
            for (std::size_t n = 0; n < m_items.size(); ++n)
                if (Item(n).IsNote())
                    ReleaseForChord(Item(n).As<CRawNote>());
        // Triplets change note values inside the beat: with Auto Position the bar is spaced
        // again afterwards, and its system is kept for undo.
        const bool respace = m_command == kTriplets && gPreferences.autoPosition;
        if (respace && !SaveLine(m_lineIndex))
            RaiseMemoryError();
        switch (m_command) {
        case kArpeggio:
        case kTrill:
        case kTurn:
            CombineIntoChord();
            break;
        case kReducedRests:
            ReduceRests();
            // A clef that stood before a rest or note taken into the note before it now governs
            // the next one.
            RetimeClefs(*m_trkBar);
            break;
        case kSwingEighths:
            SwingEighths();
            break;
        case kTriplets:
            MakeTriplets();
            break;
        case kSingleNote:
            JoinTiedPairs();
            RetimeClefs(*m_trkBar);
            break;
        case kTwoTiedNotes:
            SplitIntoTiedNotes();
            break;
        case kCueNotes:
            MakeCue();
            break;
        default:
            break;
        }
        FinishVoice();
        // The triplet's notes are spaced by their new values (its eighth clear of the next
        // note).
        if (respace) {
            if (!m_bar->Respace(0, m_score->GetTrackCount() - 1))
                RaiseMemoryError();
            if (m_line)
                m_line->ResetBarWidths(true);
        }
    }
    m_items.clear();
    m_turnVariant = false;
}

// ---- the actions ------------------------------------------------------------------------------

CNotateAsTask::TTieRef CNotateAsTask::RefOf(CBarItem& tie) const
{
    CTrkBar* holder = gFoundTrkBar ? gFoundTrkBar : m_trkBar;
    return TTieRef{holder, int32_t(tie.Bytes() - reinterpret_cast<uint8_t*>(holder->GetItems()))};
}

CBarItem* CNotateAsTask::TieAt(const TTieRef& ref)
{
    auto* tie = reinterpret_cast<CBarItem*>(reinterpret_cast<uint8_t*>(ref.trkBar->GetItems()) +
                                            ref.offset);
    return tie->IsDeleted() ? nullptr : tie;
}

CNotateAsTask::TTieRef CNotateAsTask::AnotherTieOut(const CRawNote& note, int line,
                                                   const TTieRef& found)
{
    const auto gathered = [this](const TTieRef& ref) {
        return std::any_of(m_tiesOut.begin(), m_tiesOut.end(), [&ref](const TTieRef& other) {
            return other.trkBar == ref.trkBar && other.offset == ref.offset;
        });
    };
    if (!gathered(found) || found.trkBar != m_trkBar)
        return found;
    for (CBarItem* item = m_trkBar->GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
        if (item->Header().length <= 0)
            break;
        if (item->IsDeleted() || !item->IsTie() || item->GetVoice() != note.GetVoice() ||
            item->Rec().position != note.Rec().head.item.position ||
            item->As<CTieType>().Rec().startLine != line)
            continue;
        const TTieRef ref{m_trkBar, int32_t(item->Bytes() -
                                            reinterpret_cast<uint8_t*>(m_trkBar->GetItems()))};
        if (!gathered(ref))
            return ref;
    }
    return found;
}

void CNotateAsTask::GatherTies()
{
    m_tiesIn.clear();
    m_tiesOut.clear();
    m_shownHeads.clear();
    const std::size_t count = m_items.size();
    // Ties from outside into the group (the last note's own come from inside it).
    for (std::size_t n = 0; n + 1 < count; ++n) {
        auto& note = Item(n).As<CRawNote>();
        for (int h = 0; h < note.GetHeadCount(); ++h) {
            // Only a head that ends a tie is asked for it: the search falls back on the head's
            // line, where another pitch of the line (a drum's) may end its own tie.
            CBarItem* tie =
                (note.GetHead(h).ties & kHeadTieEnd) != 0 ? m_trkBar->FindTieTo(note, h) : nullptr;
            if (tie) {
                if (m_tiesIn.size() < std::size_t(kMaxItems))
                    m_tiesIn.push_back(RefOf(*tie));
            } else {
                THeadRec head = note.GetHead(h);
                head.ties &= uint8_t(~kHeadTieEnd);
                note.SetHead(h, head);
            }
        }
    }
    // A tie from one note of the group to a later one joins the two heads into the later one,
    // which then sounds from the earlier one's start; other ties leave the group. Two heads of a
    // chord on one line and of one pitch (a turn's) share one tie: the second, whose tie the first
    // took along, joins the next later head of its line that no earlier head joined.
    std::set<std::pair<std::size_t, int>> joined; // (item, head) that took up an earlier head
    for (std::size_t n = 0; n < count; ++n) {
        auto& note = Item(n).As<CRawNote>();
        std::set<int> linesJoined;
        for (int h = 0; h < note.GetHeadCount(); ++h) {
            THeadRec head = note.GetHead(h);
            CBarItem* tie =
                (head.ties & kHeadTieStart) != 0 ? m_trkBar->FindTieFrom(note, h) : nullptr;
            const bool shared =
                !tie && (head.ties & kHeadTieStart) != 0 && linesJoined.count(head.line) != 0;
            if (!tie && !shared) {
                head.ties &= uint8_t(~kHeadTieStart);
                note.SetHead(h, head);
                continue;
            }
            const TTieRef ref = tie ? RefOf(*tie) : TTieRef{};
            // The tie ends on the line it gives (a clef between the notes writes the pitch on
            // another line there).
            const int endLine = tie ? int(tie->As<CTieType>().Rec().endLine) : int(head.line);
            bool absorbed = false;
            for (std::size_t m = n + 1; m < count && !absorbed && n + 1 < count; ++m) {
                auto& later = Item(m).As<CRawNote>();
                for (int k = 0; k < later.GetHeadCount() && !absorbed; ++k) {
                    THeadRec other = later.GetHead(k);
                    if (other.line != endLine || other.pitch != head.pitch ||
                        (other.ties & kHeadTieEnd) == 0 || !CRawNote::IsHeadSelected(other) ||
                        joined.count({m, k}) != 0)
                        continue;
                    const int distance = (later.Rec().head.item.time + other.startOffset) -
                                         (note.Rec().head.item.time + head.startOffset);
                    other.startOffset = int16_t(other.startOffset - distance);
                    other.duration += distance;
                    // It takes up the earlier head's glissandi too: the chord leaves the earlier
                    // head out, and a glissando into or out of it hangs on the later one.
                    other.ties = uint8_t((other.ties & ~kHeadTieEnd) |
                                         (head.ties & (kHeadTieEnd | kHeadGlissStart |
                                                       kHeadGlissEnd)));
                    later.SetHead(k, other);
                    if (tie)
                        tie->Rec().flags |= kItemDeleted;
                    head.shape &= uint8_t(~kHeadSelected);
                    note.SetHead(h, head);
                    joined.insert({m, k});
                    // A head of the shown note taken up by a later one is shown there.
                    if (n == 0 || m_shownHeads.count({n, h}) != 0)
                        m_shownHeads.insert({m, k});
                    linesJoined.insert(head.line);
                    absorbed = true;
                }
            }
            if (!absorbed && !tie) {
                head.ties &= uint8_t(~kHeadTieStart);
                note.SetHead(h, head);
            } else if (!absorbed && m_tiesOut.size() < std::size_t(kMaxItems)) {
                m_tiesOut.push_back(AnotherTieOut(note, head.line, ref));
            }
        }
    }
}

void CNotateAsTask::GatherGlissandi()
{
    m_glissandiIn.clear();
    m_glissandiOut.clear();
    const std::size_t count = m_items.size();
    // The group note at a position of the bar with a head on the line that carries the bit.
    auto groupHeadAt = [&](int16_t position, int line, uint8_t bit, int& head) -> CRawNote* {
        for (std::size_t m = 0; m < count; ++m) {
            auto& note = Item(m).As<CRawNote>();
            if (note.Rec().head.item.position != position)
                continue;
            for (int k = 0; k < note.GetHeadCount(); ++k)
                if (note.GetHead(k).line == line && (note.GetHead(k).ties & bit)) {
                    head = k;
                    return &note;
                }
        }
        return nullptr;
    };
    auto clearBit = [](CRawNote& note, int h, uint8_t bit) {
        THeadRec head = note.GetHead(h);
        head.ties &= uint8_t(~bit);
        note.SetHead(h, head);
    };
    for (std::size_t n = 0; n < count; ++n) {
        auto& note = Item(n).As<CRawNote>();
        for (int h = 0; h < note.GetHeadCount(); ++h) {
            const uint8_t ties = note.GetHead(h).ties;
            if (ties & kHeadGlissStart) {
                gFoundTrkBar = nullptr;
                CBarItem* glissando = m_trkBar->FindGlissandoFrom(note, h);
                if (!glissando) {
                    clearBit(note, h, kHeadGlissStart);
                } else {
                    const TTieTypeRec& rec = glissando->As<CTieType>().Rec();
                    int endHead = -1;
                    CRawNote* end =
                        rec.endBarOffset == 0
                            ? groupHeadAt(rec.endPosition, rec.endLine, kHeadGlissEnd, endHead)
                            : nullptr;
                    if (end && end != &note) {
                        // Both its notes become the one chord: it goes.
                        glissando->Invalidate();
                        glissando->Rec().flags |= kItemDeleted;
                        clearBit(note, h, kHeadGlissStart);
                        clearBit(*end, endHead, kHeadGlissEnd);
                    } else if (m_glissandiOut.size() < std::size_t(kMaxItems)) {
                        m_glissandiOut.push_back(RefOf(*glissando));
                    }
                }
            }
            if (note.GetHead(h).ties & kHeadGlissEnd) {
                gFoundTrkBar = nullptr;
                CBarItem* glissando = m_trkBar->FindGlissandoTo(note, h);
                if (!glissando) {
                    clearBit(note, h, kHeadGlissEnd);
                } else if (m_glissandiIn.size() < std::size_t(kMaxItems)) {
                    const TTieRef ref = RefOf(*glissando);
                    PrepareLinkedStore(ref.trkBar);
                    m_glissandiIn.push_back(ref);
                }
            }
        }
    }
}

bool CNotateAsTask::IsSpan(const CBarItem& item)
{
    const uint8_t kind = item.Header().kind;
    return kind == CSlur::kKind || (kind >= kFirstLineKind && kind <= kLastLineKind) ||
           item.IsCresc();
}

bool CNotateAsTask::GatherSpans(int16_t chordPosition)
{
    std::set<int16_t> positions;
    for (std::size_t n = 0; n < m_items.size(); ++n)
        positions.insert(Item(n).Rec().item.position);
    const int bar = m_trkBar->GetBarIndex();
    std::set<const CBarItem*> seen;
    m_spanBars.clear();
    for (std::size_t n = 0; n < m_items.size(); ++n) {
        TItemRefList attached;
        attached.Init();
        Item(n).CollectAttached(attached, kAllHeads);
        m_trkBar->MakeCurrent();
        for (int a = 0; a < attached.GetCount(); ++a) {
            CBarItem* item = attached[a].item;
            if (!item || item->IsDeleted() || !IsSpan(*item) || !seen.insert(item).second)
                continue;
            CTrkBar* holder = attached[a].trkBar ? attached[a].trkBar : m_trkBar;
            const bool startIn = holder == m_trkBar && positions.count(item->Rec().position);
            const bool endIn = holder->GetBarIndex() + item->GetBarSpan() == bar &&
                               positions.count(item->GetEndPosition());
            if (holder != m_trkBar)
                m_document->PrepareChange(int16_t(holder->GetBarIndex()), holder);
            if (startIn && endIn) {
                // It lay over the notes that become one chord.
                item->Invalidate();
                item->Rec().flags |= kItemDeleted;
                continue;
            }
            if (startIn)
                item->SetPosition(chordPosition);
            if (endIn)
                item->SetEndPosition(chordPosition);
            m_spanBars.insert(int16_t(holder->GetBarIndex()));
        }
    }
    m_trkBar->MakeCurrent();
    return !seen.empty();
}

void CNotateAsTask::MarkSpansOn(CRawNote& chord)
{
    chord.SetSlurStart(false);
    chord.SetSlurEnd(false);
    chord.SetLineStart(false);
    chord.SetLineEnd(false);
    const int16_t position = chord.Rec().head.item.position;
    const int bar = m_trkBar->GetBarIndex();
    m_spanBars.insert(int16_t(bar));
    for (const int16_t b : m_spanBars) {
        CTrkBar* holder = b == bar ? m_trkBar : m_score->GetTrkBar(m_trkBar->GetTrackIndex(), b);
        if (!holder)
            continue;
        holder->MakeCurrent();
        for (CBarItem* item = holder->GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
            if (item->IsDeleted() || !IsSpan(*item) || item->GetVoice() != m_voice)
                continue;
            const bool starts = b == bar && item->Rec().position == position;
            const bool ends = b + item->GetBarSpan() == bar && item->GetEndPosition() == position;
            m_trkBar->MakeCurrent();
            if (starts)
                item->SetStartOn(&chord, true, 0);
            if (ends)
                item->SetEndOn(&chord, true, 0);
            holder->MakeCurrent();
        }
    }
    m_trkBar->MakeCurrent();
}

void CNotateAsTask::CombineIntoChord()
{
    // The glissandi are gathered by the heads that carry them before a tied head hands its
    // glissandi to the later head that takes it up.
    GatherGlissandi();
    GatherTies();
    CRawNote& first = Item(0).As<CRawNote>();
    const int chordTime = first.Rec().head.item.time;
    const int16_t chordPosition = first.Rec().head.item.position;
    const bool spansKept = GatherSpans(chordPosition);
    std::vector<uint8_t> chord(CRawNote::kFixedLength);
    std::memcpy(chord.data(), first.Bytes(), CRawNote::kFixedLength);
    int visible = 0;
    if (m_command == kTurn && m_items.size() == 5 && TicksOf(Item(4)) > TicksOf(Item(0)))
        m_turnVariant = true;
    int length = 0;
    int heads = 0;
    for (std::size_t n = 0; n < m_items.size(); ++n) {
        CRawNote& note = Item(n).As<CRawNote>();
        const int time = note.Rec().head.item.time;
        for (int h = 0; h < note.GetHeadCount(); ++h) {
            THeadRec head = note.GetHead(h);
            if (!CRawNote::IsHeadSelected(head))
                continue;
            head.startOffset = int16_t(time + head.startOffset - chordTime);
            head.shape &= uint8_t(~kHeadSelected);
            if (m_command != kArpeggio && int(n) != visible && m_shownHeads.count({n, h}) == 0)
                head.shape |= kHeadHidden;
            const auto* bytes = reinterpret_cast<const uint8_t*>(&head);
            chord.insert(chord.end(), bytes, bytes + sizeof head);
            ++heads;
        }
        length = std::max(length, time + TicksOf(note) - chordTime);
        // Only the record goes: its ties now belong to the chord.
        note.Rec().head.item.flags |= kItemDeleted;
    }
    if (heads > 255 || heads == 0)
        return;
    // The chord sounds from its first note to the end of its last: the rests of its voice between
    // them go with the notes (left standing, they lay under the chord, and one past the bar's end
    // no longer followed the music before it).
    for (CBarItem* item = m_trkBar->GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
        if (item->Header().length <= 0)
            break;
        const int time = item->Rec().time;
        if (!item->IsDeleted() && item->IsRest() && item->GetVoice() == m_voice &&
            time > chordTime && time < chordTime + length) {
            item->Invalidate();
            item->MarkDeleted();
        }
    }
    // The ties into the group end on the chord, those out of it start there.
    for (const TTieRef& ref : m_tiesIn)
        if (CBarItem* tie = TieAt(ref))
            tie->As<CTieType>().Rec().endPosition = chordPosition;
    bool tiedOn = false;
    for (const TTieRef& ref : m_tiesOut)
        if (CBarItem* tie = TieAt(ref)) {
            tie->Rec().position = chordPosition;
            tiedOn = true;
        }
    // So do the glissandi into and out of it.
    for (const TTieRef& ref : m_glissandiIn)
        if (CBarItem* glissando = TieAt(ref))
            glissando->As<CTieType>().Rec().endPosition = chordPosition;
    for (const TTieRef& ref : m_glissandiOut)
        if (CBarItem* glissando = TieAt(ref))
            glissando->Rec().position = chordPosition;
    auto& record = *reinterpret_cast<TRawNoteRec*>(chord.data());
    record.headCount = uint8_t(heads);
    record.head.value = uint8_t(record.head.value & ~(7 << kValueMarkShift));
    reinterpret_cast<CBarItem*>(chord.data())->Header().length = int16_t(chord.size());
    CBarItem* inserted = m_trkBar->InsertItemCopy(*reinterpret_cast<CBarItem*>(chord.data()));
    if (!inserted)
        RaiseMemoryError();
    auto& made = inserted->As<CRawNote>();
    made.Rec().head.item.flags &= uint8_t(~(kItemDeleted | kItemSelected));
    if (spansKept)
        MarkSpansOn(made);
    SetValueOfTicks(made, length);
    made.SetBeamed(false);
    made.SetStemHeight(0);
    made.LayoutHeads();
    made.Rec().head.item.flags |= kItemNew;
    // A span no note value shows whole (a whole note and a sixteenth) gets the longest value that
    // fits, and rests for what is left: the music after the chord keeps its time. A chord whose
    // heads are tied on past the span holds on to its end in tied chords instead: a rest would
    // stand between its ties and the notes they lead to.
    // In a voice fuller than its meter the chord may sound past the barline: what it holds on to
    // in tied copies or rests ends there.
    const int written = TicksOf(made);
    const int held = std::min(length, m_trkBar->GetBarDuration() - chordTime);
    if (written > 0 && written < held && tiedOn) {
        HoldTied(*inserted, chordTime + held);
    } else if (written > 0 && written < held) {
        const int from = chordTime + written;
        const int to = chordTime + held;
        if (!m_trkBar->FillGap(m_voice, int16_t(from), int16_t(to), 0))
            RaiseMemoryError();
        for (CBarItem* item = m_trkBar->GetItems(); item && !item->IsEnd();
             item = item->GetNext()) {
            if (item->Header().length <= 0)
                break;
            if (item->IsRest() && !item->IsDeleted() && item->GetVoice() == m_voice &&
                item->Rec().time >= from && item->Rec().time < to)
                item->Rec().flags &= uint8_t(~kItemNew);
        }
        m_trkBar->SortItems();
    }
    // A clef that stood among the combined notes now follows the chord: it takes the time of the
    // note or rest it stands before.
    m_trkBar->Retime();
}

void CNotateAsTask::HoldTied(CBarItem& chord, int to)
{
    std::vector<uint8_t> ties;
    CBarItem* piece = &chord;
    for (int guard = 0; guard < 16; ++guard) {
        const int at = EndOf(piece->As<CRawHead>());
        if (at >= to)
            break;
        CBarItem* original = m_trkBar->DuplicateItem(piece);
        if (!original)
            RaiseMemoryError();
        auto& note = original->As<CRawNote>();
        auto& copy = original->GetNext()->As<CRawNote>();
        // Only the chord itself is new (its mark and beaming follow); the copies are plain.
        copy.Rec().head.item.flags &= uint8_t(~(kItemNew | kItemSelected));
        SetValueOfTicks(copy, to - at);
        copy.Rec().head.item.time = int16_t(at);
        copy.Rec().head.item.position = PlaceAfter(*m_bar, *m_trkBar, note, copy, at);
        copy.SetSlurStart(false);
        copy.SetSlurEnd(false);
        copy.SetLineStart(false);
        copy.SetLineEnd(false);
        // The ties leaving the chord now leave its last copy.
        for (CBarItem* item = m_trkBar->GetItems(); item && !item->IsEnd();
             item = item->GetNext()) {
            if (item->Header().length <= 0)
                break;
            if (!item->IsDeleted() && item->IsTie() && item->GetVoice() == m_voice &&
                item->Rec().position == note.Rec().head.item.position)
                item->Rec().position = copy.Rec().head.item.position;
        }
        // One head a line and staff goes on, as a tie is found by its line: a line the chord
        // holds twice (a note repeated in the arpeggio, or B flat and B of a trill) is held by
        // the head whose tie leads on past the chord, so that the held pitch is the one tied
        // on; without one, by its first head.
        const int heads = note.GetHeadCount();
        std::vector<int> holder(static_cast<std::size_t>(heads));
        const auto sameLine = [&note](int a, int b) {
            return note.GetHead(a).line == note.GetHead(b).line &&
                   CRawNote::GetStaffOffset(note.GetHead(a)) ==
                       CRawNote::GetStaffOffset(note.GetHead(b));
        };
        for (int h = 0; h < heads; ++h) {
            int first = h;
            int tiedOn = -1;
            for (int k = 0; k < heads; ++k) {
                if (!sameLine(k, h))
                    continue;
                first = std::min(first, k);
                if (tiedOn < 0 && (note.GetHead(k).ties & kHeadTieStart) != 0)
                    tiedOn = k;
            }
            holder[std::size_t(h)] = tiedOn >= 0 ? tiedOn : first;
        }
        const int time = note.Rec().head.item.time;
        for (int h = 0; h < heads; ++h) {
            THeadRec head = note.GetHead(h);
            const int kept = holder[std::size_t(h)];
            THeadRec later = copy.GetHead(kept);
            const int soundsTo = time + head.startOffset + head.duration;
            if (kept == h) {
                later.duration = std::max(soundsTo - at, 1);
                later.startOffset = 0;
                later.ties = uint8_t((head.ties & kHeadTieStart) | kHeadTieEnd);
                later.accidental &= uint8_t(~kAccShown);
                head.ties = uint8_t(head.ties | kHeadTieStart);
                head.shape |= kHeadSelected;
            } else {
                later.duration = std::max<int>(later.duration, soundsTo - at);
                later.ties = uint8_t(later.ties | (head.ties & kHeadTieStart));
                head.ties = uint8_t(head.ties & ~kHeadTieStart);
            }
            note.SetHead(h, head);
            copy.SetHead(kept, later);
        }
        // The head of its line shows in the copy when any head it holds for showed (the chord
        // held for its shown head alone is no note).
        for (int h = 0; h < heads; ++h) {
            const int kept = holder[std::size_t(h)];
            if (kept != h && !CRawNote::IsHeadHidden(copy.GetHead(h))) {
                THeadRec shown = copy.GetHead(kept);
                shown.shape &= uint8_t(~kHeadHidden);
                copy.SetHead(kept, shown);
            }
        }
        // The heads that go are marked and deleted one by one, each found again: deleting a head
        // lays the chord's heads out anew, and their order may change. Its links went to the
        // head of its line: deleting it takes none of them.
        for (int h = 0; h < heads; ++h) {
            THeadRec mark = copy.GetHead(h);
            if (holder[std::size_t(h)] != h) {
                mark.ties = 0;
                mark.shape |= kHeadSelected;
            } else {
                mark.shape &= uint8_t(~kHeadSelected);
            }
            copy.SetHead(h, mark);
        }
        for (int left = heads; left > 0; --left) {
            int gone = -1;
            for (int h = 0; h < copy.GetHeadCount() && gone < 0; ++h)
                if (CRawNote::IsHeadSelected(copy.GetHead(h)))
                    gone = h;
            if (gone < 0)
                break;
            copy.DeleteHead(gone);
        }
        std::vector<uint8_t> memory(std::size_t(CTie::kLength) * std::size_t(heads));
        int made = 0;
        CTie::CreateTies(note, true, copy.Rec().head.item.position, 1, memory.data(), true, made);
        memory.resize(std::size_t(CTie::kLength) * std::size_t(std::max(made, 0)));
        ties.insert(ties.end(), memory.begin(), memory.end());
        piece = original->GetNext();
    }
    for (std::size_t at = 0; at + CTie::kLength <= ties.size(); at += CTie::kLength)
        if (!m_trkBar->InsertItemCopy(*reinterpret_cast<CBarItem*>(ties.data() + at)))
            RaiseMemoryError();
    m_trkBar->SortItems();
}

void CNotateAsTask::ReduceRests()
{
    for (std::size_t n = 0; n + 1 < m_items.size(); ++n) {
        CRawHead& note = Item(n);
        CRawHead& rest = Item(n + 1);
        if (!note.IsNote() || !rest.IsRest() || note.IsDeleted())
            continue;
        const int total = TicksOf(note) + TicksOf(rest);
        if (total > kBeat && m_items.size() != 2)
            continue;
        if (!MergeNoteAndRest(*m_trkBar, note, rest))
            continue;
        rest.Rec().item.flags &= uint8_t(~kItemNew);
        note.Invalidate();
        rest.Invalidate();
        ++n;
        // A note tied into this one merges with it too when of the same value or one longer.
        auto& chord = note.As<CRawNote>();
        bool allTieEnds = chord.GetHeadCount() > 0;
        for (int h = 0; h < chord.GetHeadCount(); ++h)
            allTieEnds = allTieEnds && (chord.GetHead(h).ties & kHeadTieEnd) != 0;
        if (!allTieEnds)
            continue;
        int head = 0;
        CRawNote* previous = m_trkBar->GetTiedPrevious(chord, head);
        if (previous && gFoundTrkBar == m_trkBar && !previous->IsDeleted() &&
            (previous->GetValueCode() == chord.GetValueCode() ||
             previous->GetValueCode() == chord.GetValueCode() - 1))
            MergeTiedPair(*previous, chord);
    }
}

bool CNotateAsTask::MergeTiedPair(CRawNote& first, CRawNote& second)
{
    // The ties between the notes that become one go with the second note; the ties that leave
    // the second note start from the note that stays. (The merge may take the first note into
    // the one tied into it.)
    int head = 0;
    CRawNote* previous = m_trkBar->GetTiedPrevious(first, head);
    if (previous && (gFoundTrkBar != m_trkBar || previous->IsDeleted()))
        previous = nullptr;
    const auto sameHead = [](const THeadRec& a, const THeadRec& b) {
        return a.pitch == b.pitch && a.line == b.line;
    };
    std::vector<std::pair<CBarItem*, THeadRec>> onward;
    std::vector<THeadRec> secondHeads;
    for (int h = 0; h < second.GetHeadCount(); ++h) {
        THeadRec later = second.GetHead(h);
        secondHeads.push_back(later);
        CBarItem* tie = m_trkBar->FindTieFrom(second, h);
        if (tie && gFoundTrkBar == m_trkBar)
            onward.emplace_back(tie, later);
        // Without its tie-start bit the head's tie out stays when the note goes.
        later.ties &= uint8_t(~kHeadTieStart);
        second.SetHead(h, later);
    }
    if (!MergeNoteAndRest(*m_trkBar, first, second)) {
        for (int h = 0; h < second.GetHeadCount(); ++h)
            second.SetHead(h, secondHeads[std::size_t(h)]);
        return false;
    }
    CRawNote& kept = first.IsDeleted() && previous ? *previous : first;
    // A head of the first note whose pitch the second lacks is not tied to it: its tie runs on
    // past the second (off the bar) and stays with the head.
    const auto secondHas = [&](const THeadRec& head) {
        return std::any_of(secondHeads.begin(), secondHeads.end(),
                           [&](const THeadRec& other) { return sameHead(other, head); });
    };
    for (int h = 0; h < kept.GetHeadCount(); ++h) {
        THeadRec head = kept.GetHead(h);
        if (&kept != &first || secondHas(head))
            head.ties &= uint8_t(~kHeadTieStart);
        for (const THeadRec& other : secondHeads)
            if (sameHead(other, head))
                head.ties |= uint8_t(other.ties & kHeadTieStart);
        kept.SetHead(h, head);
    }
    // The ties out of the second note leave the note that stays from its head of their pitch; one
    // from a pitch it has not goes (its end note, maybe in the next bar, kept for undo first).
    for (const auto& [tie, from] : onward) {
        bool held = false;
        for (int h = 0; h < kept.GetHeadCount(); ++h)
            held = held || sameHead(kept.GetHead(h), from);
        if (held) {
            tie->Rec().position = kept.Rec().head.item.position;
            tie->Rec().time = kept.Rec().head.item.time;
            continue;
        }
        if (!SaveTrackBar(int16_t(m_trkBar->GetTrackIndex()),
                          int16_t(m_trkBar->GetBarIndex() + std::max<int>(tie->GetBarSpan(), 0))))
            RaiseMemoryError();
        m_trkBar->MakeCurrent();
        tie->Invalidate();
        tie->MarkDeleted();
        m_trkBar->MakeCurrent();
    }
    return true;
}

void CNotateAsTask::SwingEighths()
{
    bool rewritten = false;
    const auto rewrite = [this, &rewritten](std::size_t first, std::size_t last) {
        const std::size_t count = last - first + 1;
        std::size_t second = first + 1;
        if (count == 2) {
            if (Item(first).IsRest() && Item(last).IsRest())
                return;
        } else if (count == 3 && Item(first + 1).IsRest()) {
            if (Item(first).IsRest() && Item(last).IsRest())
                return;
            second = last;
        } else {
            return;
        }
        CRawHead& a = Item(first);
        CRawHead& b = Item(second);
        // A pair grouped by a tuplet (a triplet quarter and eighth) sheds it; a pair in a longer
        // tuplet, or with a ratio no tuplet shows, stays as it is: its tuplet would keep notes
        // that are no longer of its ratio.
        std::vector<CBarItem*> tuplets;
        for (std::size_t n = first; n <= last; ++n) {
            CRawHead& item = Item(n);
            CBarItem* tuplet = item.IsInTuplet() || item.Rec().tupletDivisor != 0
                                   ? m_trkBar->FindTupletAt(item, false)
                                   : nullptr;
            if (!tuplet && (item.IsInTuplet() || item.Rec().tupletDivisor != 0))
                return;
            if (!tuplet)
                continue;
            const TTieTypeRec& ends = tuplet->As<CTieType>().Rec();
            if (tuplet->Rec().position < Item(first).Rec().item.position ||
                ends.endBarOffset != 0 || ends.endPosition > Item(last).Rec().item.position)
                return;
            if (std::find(tuplets.begin(), tuplets.end(), tuplet) == tuplets.end())
                tuplets.push_back(tuplet);
        }
        for (CBarItem* tuplet : tuplets) {
            tuplet->Invalidate();
            tuplet->MarkDeleted();
        }
        m_trkBar->MakeCurrent();
        if (second != first + 1)
            Item(first + 1).MarkDeleted();
        MoveKeepingHeads(a, a.Rec().item.time - a.Rec().item.time % kBeat);
        MoveKeepingHeads(b, b.Rec().item.time - b.Rec().item.time % kHalfBeat);
        for (CRawHead* item : {&a, &b}) {
            item->Rec().tupletDivisor = 0;
            item->Rec().tupletMultiplier = 0;
            item->Rec().rhythm &= uint8_t(~kRhythmInTuplet);
            item->SetValueCode(kValueEighth);
            item->SetDots(0);
            item->Invalidate();
        }
        rewritten = true;
    };
    int state = 0;
    std::size_t first = 0;
    int beatStart = 0;
    for (std::size_t n = 0; n < m_items.size();) {
        CRawHead& item = Item(n);
        const int time = item.Rec().item.time;
        if (state == 0) {
            if (time % kBeat == 0) {
                first = n;
                beatStart = time;
                state = 1;
            }
            ++n;
            continue;
        }
        if (time >= beatStart + kBeat) {
            if (n > first + 1)
                rewrite(first, n - 1);
            state = 0;
            continue; // the item is examined again
        }
        if (EndOf(item) == beatStart + kBeat) {
            rewrite(first, n);
            state = 0;
        }
        ++n;
    }
    // What starts on a note moved to the half beat (its ties, a slur) takes the note's new time.
    if (rewritten)
        m_trkBar->Retime();
}

void CNotateAsTask::MakeTriplets()
{
    // A grace note takes no time of the beat: it stays as it is, before the note it leads to.
    for (std::size_t n = m_items.size(); n-- > 0;) {
        CRawHead& item = Item(n);
        if (!item.IsNote() || !item.IsGrace())
            continue;
        item.Deselect();
        item.Rec().item.flags &= uint8_t(~(kItemNew | kItemSelected));
        auto& note = item.As<CRawNote>();
        for (int h = 0; h < note.GetHeadCount(); ++h) {
            THeadRec head = note.GetHead(h);
            head.shape &= uint8_t(~kHeadSelected);
            note.SetHead(h, head);
        }
        m_items.erase(m_items.begin() + std::ptrdiff_t(n));
    }
    if (m_items.size() < 2)
        return;
    const std::size_t count = std::min<std::size_t>(m_items.size(), 3);
    CRawHead& first = Item(0);
    const int start = first.Rec().item.time;
    const int span = EndOf(Item(count - 1)) - start;
    if (span <= 0)
        return;
    // A member of a tuplet given a triplet's value would leave its tuplet short of its notes:
    // music already grouped so stays as it is.
    for (std::size_t n = 0; n < count; ++n)
        if (Item(n).IsInTuplet() || Item(n).Rec().tupletDivisor != 0)
            return;
    // The beams of the notes are laid out again over their new values. A beam of this bar that
    // also joins notes after them is taken apart instead (rebuilt, it kept its place before the
    // triplet's notes while joining only the later ones): its later notes are beamed again with
    // the triplet's by the meter.
    const auto inGroup = [this, count](const CRawHead* note) {
        for (std::size_t n = 0; n < count; ++n)
            if (&Item(n) == note)
                return true;
        return false;
    };
    for (std::size_t n = 0; n < count; ++n) {
        if (!Item(n).IsBeamed() || !Item(n).IsNote())
            continue;
        CBeam* beam = BeamToChange(Item(n));
        if (!beam)
            continue;
        const bool ownBar = gFoundTrkBar == m_trkBar;
        std::vector<TCoveredItem> covered(64);
        const int joined =
            ownBar && !beam->IsTremolo()
                ? beam->CollectCovered(*m_trkBar, covered.data(), int(covered.size()))
                : 0;
        bool reachesOn = false;
        for (int c = 0; c < joined; ++c)
            reachesOn = reachesOn || (covered[std::size_t(c)].trkBar == m_trkBar &&
                                      !inGroup(covered[std::size_t(c)].item) &&
                                      covered[std::size_t(c)].item->IsNote());
        if (!reachesOn || joined >= int(covered.size()) ||
            std::any_of(covered.begin(), covered.begin() + joined,
                        [this](const TCoveredItem& c) { return c.trkBar != m_trkBar; })) {
            beam->CBarItem::Rec().workFlags |= kWorkRelayout;
            continue;
        }
        for (int c = 0; c < joined; ++c)
            if (covered[std::size_t(c)].item->IsNote())
                covered[std::size_t(c)].item->Rec().item.flags |= kItemNew;
        beam->Invalidate();
        beam->TakeApart(m_trkBar);
        m_trkBar->MakeCurrent();
    }
    // An item put at a new place in the bar takes along what starts on it there (a tie, a
    // glissando, a slur or line) and what ends on it in this bar.
    const auto place = [this](CRawHead& item, int16_t position) {
        const int16_t old = item.Rec().item.position;
        TItemRefList attached;
        attached.Init();
        item.CollectAttached(attached, kAllHeads);
        for (int n = 0; n < attached.GetCount() && old != position; ++n) {
            const TItemRef& ref = attached[n];
            if (!ref.item || !(ref.item->IsTieType() || ref.item->IsCresc()))
                continue;
            CTrkBar* holder = ref.trkBar ? ref.trkBar : m_trkBar;
            if (holder == m_trkBar && ref.item->Rec().position == old)
                ref.item->SetPosition(position);
            if (holder->GetBarIndex() + ref.item->GetBarSpan() == m_trkBar->GetBarIndex() &&
                ref.item->GetEndPosition() == old) {
                if (holder != m_trkBar)
                    m_document->PrepareChange(int16_t(holder->GetBarIndex()), holder);
                ref.item->SetEndPosition(position);
            }
        }
        m_trkBar->MakeCurrent();
        item.Rec().item.position = position;
    };
    if (count == 2) {
        if (span != kBeat)
            return;
        CRawHead& second = Item(1);
        const bool longFirst = second.Rec().item.time >= start + kHalfBeat;
        CRawHead* items[2] = {&first, &second};
        int time = start;
        for (int n = 0; n < 2; ++n) {
            CRawHead& item = *items[n];
            const bool quarter = (n == 0) == longFirst;
            item.SetValueCode(quarter ? kValueQuarter : kValueEighth);
            item.SetDots(0);
            item.Rec().tupletDivisor = 3;
            item.Rec().tupletMultiplier = 2;
            item.SetBeamed(false);
            item.Rec().rhythm &= uint8_t(~kRhythmInTuplet);
            MoveKeepingHeads(item, time);
            place(item, int16_t(m_bar->TimeToPos(time)));
            time += quarter ? 2 * span / 3 : span / 3;
        }
        // The tuplet over the two takes its ends, staves and marks' heights from them.
        TTupletSetup setup;
        setup.first = 3;
        setup.second = 2;
        CBarItem* const notes[2] = {&first, &second};
        CTuplet::InitFromNotes(notes, 2, setup);
        if (!m_trkBar->AddTuplet(PlacementOfSetup(setup, kTripletHook)))
            RaiseMemoryError();
        m_trkBar->Retime();
        return;
    }
    const int code = CDurations::GetValueIndex(int16_t(span / 2));
    for (std::size_t n = 0; n < count; ++n) {
        CRawHead& item = Item(n);
        item.SetValueCode(code);
        item.Rec().tupletDivisor = 3;
        item.Rec().tupletMultiplier = 2;
        MoveKeepingHeads(item, start + int(n) * span / 3);
    }
    // The notes take their triplet times before the voice is beamed again, so that the beams
    // group the three together.
    m_trkBar->Retime();
    DropTiesOverSilence();
}

void CNotateAsTask::DropTiesOverSilence()
{
    // Triplets of a value shorter than a third of their span end the voice earlier: its last
    // note, once tied over the barline, would be joined to the next bar's note across silence
    // (and rests filled in there later would stand between the tie's two notes).
    CRawNote* last = nullptr;
    for (CBarItem* item = m_trkBar->GetItems(); item && !item->IsEnd(); item = item->GetNext())
        if (!item->IsDeleted() && item->IsNote() && item->GetVoice() == m_voice &&
            !item->As<CRawHead>().IsGrace() &&
            (!last || item->Rec().time >= last->Rec().head.item.time))
            last = &item->As<CRawNote>();
    if (!last || EndOf(*last) >= m_trkBar->GetBarDuration())
        return;
    for (int h = 0; h < last->GetHeadCount(); ++h) {
        if ((last->GetHead(h).ties & kHeadTieStart) == 0)
            continue;
        CBarItem* tie = m_trkBar->FindTieFrom(*last, h);
        if (!tie || tie->GetBarSpan() == 0)
            continue;
        if (!SaveTrackBar(int16_t(m_trkBar->GetTrackIndex()),
                          int16_t(m_trkBar->GetBarIndex() + tie->GetBarSpan())))
            RaiseMemoryError();
        m_trkBar->MakeCurrent();
        tie->MarkDeleted();
        m_trkBar->MakeCurrent();
    }
}

void CNotateAsTask::JoinTiedPairs()
{
    for (std::size_t n = 0; n + 1 < m_items.size(); ++n) {
        CRawHead& first = Item(n);
        CRawHead& second = Item(n + 1);
        if (!first.IsNote() || !second.IsNote() || first.IsDeleted() || second.IsDeleted())
            continue;
        auto& q = first.As<CRawNote>();
        auto& p = second.As<CRawNote>();
        if ((q.GetHead(0).ties & kHeadTieStart) == 0)
            continue;
        const int sum2 = 2 * (TicksOf(q) + TicksOf(p));
        const int value = CDurations::GetTicks(int16_t(q.GetValueCode()));
        if (sum2 != 4 * value && sum2 != 6 * value && sum2 != 3 * value)
            continue;
        std::vector<THeadRec> later;
        for (int h = 0; h < p.GetHeadCount(); ++h)
            later.push_back(p.GetHead(h));
        if (!MergeTiedPair(q, p))
            continue;
        p.Rec().head.item.flags &= uint8_t(~kItemNew);
        q.Invalidate();
        p.Invalidate();
        for (int h = 0; h < q.GetHeadCount(); ++h) {
            THeadRec head = q.GetHead(h);
            for (const THeadRec& other : later)
                if (other.pitch == head.pitch && other.line == head.line) {
                    head.duration += other.duration;
                    break;
                }
            q.SetHead(h, head);
        }
        ++n;
    }
}

void CNotateAsTask::SplitIntoTiedNotes()
{
    std::vector<uint8_t> ties;
    // From the last item back, so that a copy put after an item leaves the earlier ones in place.
    for (std::size_t k = m_items.size(); k-- > 0;) {
        CRawHead& item = Item(k);
        // A grace note takes no time of the bar to share out: it stays one note. A tuplet's
        // member, and a note of a tremolo pair (it sounds half its written value, its partner
        // the other half), keep their written values.
        if (!item.IsNote() || item.IsDeleted() || item.Rec().tupletDivisor != 0 || item.IsGrace() ||
            item.IsHalved())
            continue;
        const int code = item.GetValueCode();
        const int dots = item.GetDots();
        const int ticks = TicksOf(item);
        int firstPart = 0;
        int secondPart = 0;
        if (dots == 0 && code < 7 && code > 0) {
            firstPart = secondPart = ticks / 2;
        } else if (dots == 1) {
            const int undotted = CDurations::GetTicks(int16_t(code));
            const bool onValue = undotted > 0 && item.Rec().item.time % undotted == 0;
            firstPart = onValue ? undotted : undotted / 2;
            secondPart = onValue ? undotted / 2 : undotted;
        } else {
            continue;
        }
        if (firstPart <= 0 || secondPart <= 0)
            continue;
        // A tie or glissando is found by its note's place and line: with no room after the note,
        // the second part would share its place, and the tie that leaves the note from there
        // could not be told from the one between the parts. Such a note stays whole.
        const int16_t place =
            PlaceAfter(*m_bar, *m_trkBar, item, item, item.Rec().item.time + firstPart);
        if (place == item.Rec().item.position && LeavesByTieOrGlissando(item.As<CRawNote>()))
            continue;
        CBarItem* original = m_trkBar->DuplicateItem(&item);
        if (!original)
            RaiseMemoryError();
        auto& note = original->As<CRawNote>();
        auto& copy = original->GetNext()->As<CRawNote>();
        for (CRawNote* part : {&note, &copy}) {
            part->Deselect();
            part->Rec().head.item.flags |= kItemNew;
        }
        SetValueOfTicks(note, firstPart);
        SetValueOfTicks(copy, secondPart);
        const int copyTime = note.Rec().head.item.time + firstPart;
        copy.Rec().head.item.time = int16_t(copyTime);
        copy.Rec().head.item.position = PlaceAfter(*m_bar, *m_trkBar, note, copy, copyTime);
        // The slurs and lines at the note stay with its first part.
        copy.SetSlurStart(false);
        copy.SetSlurEnd(false);
        copy.SetLineStart(false);
        copy.SetLineEnd(false);
        for (int h = 0; h < note.GetHeadCount(); ++h) {
            if (CBarItem* tie = m_trkBar->FindTieFrom(note, h))
                if (gFoundTrkBar == m_trkBar)
                    tie->Rec().position = copy.Rec().head.item.position;
            // A glissando leaving the head leaves from the copy, as its tie does; one arriving
            // stays on the first part.
            if (note.GetHead(h).ties & kHeadGlissStart)
                if (CBarItem* glissando = m_trkBar->FindGlissandoFrom(note, h))
                    glissando->Rec().position = copy.Rec().head.item.position;
            THeadRec head = note.GetHead(h);
            THeadRec later = copy.GetHead(h);
            later.duration = std::max(head.duration - firstPart, 1);
            later.startOffset = 0;
            later.ties = uint8_t((later.ties & ~kHeadGlissEnd) | kHeadTieEnd);
            head.duration = firstPart;
            head.ties = uint8_t((head.ties & ~kHeadGlissStart) | kHeadTieStart);
            note.SetHead(h, head);
            copy.SetHead(h, later);
        }
        std::vector<uint8_t> memory(std::size_t(CTie::kLength) * std::size_t(note.GetHeadCount()));
        int made = 0;
        CTie::CreateTies(note, true, copy.Rec().head.item.position, 1, memory.data(), false, made);
        memory.resize(std::size_t(CTie::kLength) * std::size_t(std::max(made, 0)));
        ties.insert(ties.end(), memory.begin(), memory.end());
    }
    for (std::size_t at = 0; at + CTie::kLength <= ties.size(); at += CTie::kLength)
        if (!m_trkBar->InsertItemCopy(*reinterpret_cast<CBarItem*>(ties.data() + at)))
            RaiseMemoryError();
}

void CNotateAsTask::MakeCue()
{
    for (std::size_t n = 0; n < m_items.size(); ++n) {
        CRawHead& item = Item(n);
        item.Invalidate();
        item.SetSizePercent(50);
        item.Rec().item.workFlags |= kWorkRelayout;
    }
}

void CNotateAsTask::FinishVoice()
{
    static constexpr int kMarkOf[] = {30, -1, -1, 0, -1, 6};
    const int markCode = Combines() ? kMarkOf[m_command - kFirstCommand] : -1;
    int rangeStart = -1;
    int rangeEnd = -1;
    const int beat = std::max<int>(m_trkBar->GetBarMeter().pulseLength, 1);
    for (CBarItem* item = m_trkBar->GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
        if (item->Header().length <= 0)
            break;
        if (item->IsDeleted() || !IsNewItem(*item) || !item->IsNoteOrRest())
            continue;
        item->Deselect();
        if (!item->IsNote())
            continue;
        auto& note = item->As<CRawNote>();
        if (markCode >= 0) {
            const uint8_t links = note.Rec().links & 0xF0;
            const uint8_t trill = note.GetHeadCount() > 0 ? note.GetHead(0).trill : 0;
            TNoteMark mark{};
            note.InitMark(mark, markCode);
            if (m_turnVariant) {
                mark.flags |= kMarkVariant;
                reinterpret_cast<uint8_t*>(&mark)[4] = 0;
            }
            CRawHead* marked = note.AddMark(mark);
            if (!marked)
                RaiseMemoryError();
            auto& with = marked->As<CRawNote>();
            with.Rec().links = uint8_t((with.Rec().links & 0x0F) | links);
            if (with.GetHeadCount() > 0) {
                THeadRec head = with.GetHead(0);
                head.trill = uint8_t((head.trill & ~0x1F) | (trill & 0x1F));
                with.SetHead(0, head);
            }
            item = marked;
        }
        auto& head = item->As<CRawHead>();
        if (head.GetValueCode() >= kValueEighth && !head.IsBeamed() && gPreferences.autoBeam) {
            const int time = head.Rec().item.time;
            if (rangeStart < 0)
                rangeStart = time;
            rangeEnd = time - time % beat + beat;
        }
        item->Invalidate();
    }
    m_trkBar->RebeamMarked(0);
    if (rangeStart >= 0 && rangeEnd > rangeStart) {
        gBeamer.Begin(m_trkBar, true, 0);
        gBeamer.BeamRange(m_trackIndex, m_voice, int16_t(rangeStart), int16_t(rangeEnd - 1));
    }
}
