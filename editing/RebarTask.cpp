#include "editing/RebarTask.h"

#include "editing/CommandIds.h"
#include "foundation/Errors.h"
#include "foundation/Ticks.h"
#include "model/Bar.h"
#include "model/ItemRecord.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "notation/Beam.h"
#include "notation/Beamer.h"
#include "notation/Glissando.h"
#include "notation/RawHead.h"
#include "notation/Tie.h"
#include "notation/TieType.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstring>
#include <map>

namespace {

constexpr int kVoices = 8;

// Calls visit(trkBar, tie) for each live tie held by the bars first..last of every track; a tie
// the visit deletes is passed over.
template <class Visit>
void ForEachTie(CScore& score, int16_t first, int16_t last, Visit visit)
{
    for (int16_t t = 0; t < score.GetTrackCount(); ++t)
        for (int16_t b = first; b <= last; ++b) {
            CTrkBar* trkBar = score.GetTrkBar(t, b);
            if (!trkBar)
                continue;
            trkBar->MakeCurrent();
            for (CBarItem* item = trkBar->GetItems(); item && !item->IsEnd();
                 item = item->GetNext())
                if (!item->IsDeleted() && item->Header().kind == CTie::kKind) {
                    visit(*trkBar, *item);
                    trkBar->MakeCurrent();
                }
        }
}

// A beam ends on a note or rest of its own kind (grace or not); other marks on any.
bool SameKind(const CBarItem& mark, const CBarItem& note)
{
    return !mark.IsBeam() || mark.As<CBeam>().IsGraceBeam() == note.As<CRawHead>().IsGrace();
}

} // namespace

CRebarTask* CRebarTask::Create(CZinDoc& document)
{
    auto* task = new CRebarTask;
    task->Init(&document, kCommand, 0);
    return task;
}

void CRebarTask::KeepOldItems(int16_t track, int16_t bar, int32_t offset,
                              std::vector<TOldItem>& kept, std::vector<TJoined>& joined)
{
    CTrkBar& trkBar = *m_score->GetTrkBar(track, bar);
    CBar& oldBar = *m_score->GetBar(bar);
    trkBar.MakeCurrent();
    // While the old bar's items are read it is as long as what it holds.
    TMeter& meter = oldBar.GetMeter();
    const int16_t length = meter.barLength;
    meter.barLength = std::max<int16_t>(1, oldBar.Rec().contentLength);
    for (CBarItem* item = trkBar.GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
        if (item->IsDeleted())
            continue;
        TOldItem old;
        old.bytes.assign(item->Bytes(), item->Bytes() + item->Header().length);
        old.time = offset + item->Rec().time;
        old.at = old.time;
        if (item->IsNoteOrRawNote() && item->GetHeadCount() > 0) {
            old.at = std::max<int32_t>(old.time, offset + item->GetStartTime(0));
            for (CBarItem* next = item->GetNext(); next && !next->IsEnd() && old.at > old.time;
                 next = next->GetNext())
                if (!next->IsDeleted() && next->IsNoteOrRest() &&
                    next->GetVoice() == item->GetVoice() && next->Rec().time > item->Rec().time) {
                    old.next = offset + next->Rec().time;
                    break;
                }
        }
        TJoined link;
        link.item = item;
        if (item->IsBeam() || item->IsTieType()) {
            int start = 0, end = 0;
            trkBar.GetSpanTimes(item, start, end);
            old.span = std::max(0, end - start);
        }
        if (item->IsTieType()) {
            const uint8_t kind = item->Header().kind;
            bool endAfterRun = false;
            if (kind == CTie::kKind || kind == CGlissando::kKind) {
                // Found by the head that carries the link's bit on the link's line.
                int head = 0;
                const CRawHead* start = trkBar.FindTieTarget(*item, head, true);
                link.start = start && gFoundTrkBar == &trkBar ? start : nullptr;
                link.end = trkBar.FindTieTarget(*item, head, false);
                endAfterRun =
                    kind == CTie::kKind && link.end && bar == m_lastOld && gFoundTrkBar != &trkBar;
            } else {
                link.start = trkBar.FindTieStartNote(*item);
                link.end = trkBar.FindTieEndNote(*item);
            }
            trkBar.MakeCurrent();
            const TTieTypeRec& anchors = item->As<CTieType>().Rec();
            if (!link.start && kind == CTie::kKind && anchors.endBarOffset == 0 &&
                item->Rec().position < anchors.endPosition)
                old.reach = int16_t(anchors.endPosition - item->Rec().position);
            if (endAfterRun)
                old.endAfterRun = anchors.endPosition;
            old.runsOff = kind == CTie::kKind && link.start && !link.end;
        }
        if (item->IsNoteOrRest() && item->As<CRawHead>().IsGrace()) {
            old.lead = 1;
            for (CBarItem* next = item->GetNext(); next && !next->IsEnd(); next = next->GetNext())
                if (!next->IsDeleted() && next->IsNoteOrRest() &&
                    next->GetVoice() == item->GetVoice() && next->Rec().time == item->Rec().time) {
                    if (!next->As<CRawHead>().IsGrace())
                        break;
                    ++old.lead;
                }
        } else if (item->IsBeam() && item->As<CBeam>().IsGraceBeam() && item->GetBarSpan() == 0) {
            // Grace notes share their main note's time: a beam over some of them is known by
            // the notes it starts and ends on, not by its time.
            for (CBarItem* other = trkBar.GetItems(); other && !other->IsEnd();
                 other = other->GetNext())
                if (!other->IsDeleted() && other->IsNoteOrRest() &&
                    other->GetVoice() == item->GetVoice() && SameKind(*item, *other)) {
                    if (other->Rec().position == item->Rec().position && !link.start)
                        link.start = other;
                    if (other->Rec().position == item->GetEndPosition())
                        link.end = other;
                }
        }
        kept.push_back(std::move(old));
        joined.push_back(link);
    }
    meter.barLength = length;
}

std::pair<int16_t, int16_t> CRebarTask::PlaceOf(const TOldItem& note) const
{
    int32_t rel = std::max<int32_t>(0, note.time - m_newTotal);
    int16_t bars = 0;
    const CBar* bar = m_newBar;
    // Past the score's last bar the bars still to be added are as long as the last one.
    while (bar->GetLength() > 0 && rel >= bar->GetLength()) {
        rel -= bar->GetLength();
        ++bars;
        if (const CBar* next = m_score->GetBar(int16_t(m_newBarIndex + bars)))
            bar = next;
    }
    return {bars, PositionIn(*bar, rel, note)};
}

int16_t CRebarTask::PositionIn(const CBar& bar, int32_t rel, const TOldItem& note)
{
    int position = bar.TimeToPosLinear(int(rel + note.at - note.time));
    if (note.next > note.time) {
        // A head entering late stands before the next note or rest of its voice all the same:
        // at one place, the head's later start would put the note after it.
        const int own = bar.TimeToPosLinear(int(rel));
        const int next = bar.TimeToPosLinear(int(rel + note.next - note.time));
        position = std::max(own, std::min(position, next - 1));
    }
    return int16_t(position - note.lead);
}

bool CRebarTask::PlaceItem(const std::vector<TOldItem>& kept, std::size_t index)
{
    const TOldItem& old = kept[index];
    const int32_t t = old.time;
    // A bar's content is measured from its first note to its last note's end: an item after
    // that end (a controller past the last note, music of a bar whose first note starts late)
    // lies later than the next bar's first items, which then go back to the bar of their time.
    while (t < m_newTotal && m_newBarIndex > m_firstBar) {
        --m_newBarIndex;
        m_newBar = m_score->GetBar(m_newBarIndex);
        m_newTrkBar = m_score->GetTrkBar(m_trackIndex, m_newBarIndex);
        if (!m_newBar || !m_newTrkBar)
            return false;
        m_newTotal -= m_newBar->GetLength();
    }
    while (t >= m_newTotal + m_newBar->GetLength()) {
        m_newTotal += m_newBar->GetLength();
        if (m_newBarIndex == m_score->GetBarCount() - 1 &&
            !m_score->InsertBar(m_score->GetBarCount()))
            return false;
        ++m_newBarIndex;
        m_newBar = m_score->GetBar(m_newBarIndex);
        m_newTrkBar = m_score->GetTrkBar(m_trackIndex, m_newBarIndex);
        if (!m_newBar || !m_newTrkBar)
            return false;
    }
    m_lastFilled = std::max(m_lastFilled, m_newBarIndex);
    const int16_t rel = int16_t(std::max<int32_t>(0, t - m_newTotal));
    m_newTrkBar->MakeCurrent();
    CBarItem* item = m_newTrkBar->InsertSpace(rel, int32_t(old.bytes.size()));
    if (!item)
        return false;
    std::memcpy(item->Bytes(), old.bytes.data(), old.bytes.size());
    item->Rec().time = rel;
    item->Rec().flags |= kItemNew;
    if (item->IsData())
        return true;
    const int16_t length = m_newBar->GetLength();
    if (item->IsTieType() && item->As<CTieType>().EndsInTheAir()) {
        // A slur made over one note keeps its end as far on from its start, in its own bar. It
        // starts where its note goes: a chord whose heads enter one after another (a trill, an
        // arpeggio) stands later than its time.
        const int16_t reach = int16_t(item->GetEndPosition() - item->Rec().position);
        auto position = int16_t(m_newBar->TimeToPosLinear(int(old.at - m_newTotal)));
        if (old.startNote >= 0) {
            const auto [bars, start] = PlaceOf(kept[std::size_t(old.startNote)]);
            if (bars == 0)
                position = start;
        }
        item->SetPosition(position);
        item->SetSpanEnd(0, int16_t(position + reach));
        return true;
    }
    if (item->IsTieType() && old.endNote >= 0) {
        // A connecting mark ends where the note it ends on goes, and starts on its start note
        // (a tie coming in from the left as far before its end note as it was).
        const auto [bars, end] = PlaceOf(kept[std::size_t(old.endNote)]);
        item->SetSpanEnd(bars, end);
        // One that came in from left of the note area stays there: its end note may move on when
        // the bar is spaced again, and the tie's start does not follow it.
        const int inFromLeft = item->Rec().position < 0 ? item->Rec().position : INT_MAX;
        if (old.startNote >= 0)
            item->SetPosition(PlaceOf(kept[std::size_t(old.startNote)]).second);
        else if (old.reach > 0 && bars == 0)
            item->SetPosition(int16_t(std::min(inFromLeft, end - old.reach)));
        else
            item->SetPosition(int16_t(m_newBar->TimeToPosLinear(rel)));
        return true;
    }
    if (item->IsBeam() && old.startNote >= 0 && old.endNote >= 0) {
        // A beam over grace notes stays on its own notes while they stay in one bar.
        const auto [startBars, start] = PlaceOf(kept[std::size_t(old.startNote)]);
        const auto [endBars, end] = PlaceOf(kept[std::size_t(old.endNote)]);
        if (startBars == 0 && endBars == 0) {
            item->Rec().workFlags |= kWorkRelayout;
            item->SetPosition(start);
            item->SetSpanEnd(0, end);
            return true;
        }
    }
    if (old.endAfterRun >= 0 && old.endNote < 0 && old.startNote >= 0) {
        // A tie into the bar after the run ends on its note there, which stays where it was;
        // while its start note runs on over the new barlines the tie spans the bars it crosses.
        item->SetSpanEnd(int16_t(m_lastOld + 1 - m_newBarIndex), old.endAfterRun);
        item->SetPosition(PlaceOf(kept[std::size_t(old.startNote)]).second);
        return true;
    }
    if (old.runsOff && old.startNote >= 0) {
        // It runs to the end of the bar its note goes to: the span of the note's value would
        // end it on whatever note comes next there.
        item->SetSpanEnd(0, CTieType::kLastPosition);
        item->SetPosition(PlaceOf(kept[std::size_t(old.startNote)]).second);
        return true;
    }
    if (item->IsBeam() || item->IsTieType()) {
        int32_t end = rel + old.span;
        int16_t bars = 0;
        if (item->IsBeam()) {
            item->Rec().workFlags |= kWorkRelayout;
            if (end >= length) {
                // Cut at the bar's end; the bar's beams are built again.
                end = length;
                m_rebeam.insert({m_trackIndex, m_newBarIndex});
            }
        } else {
            while (end >= length && length > 0) {
                end -= length;
                ++bars;
            }
        }
        item->SetSpanEnd(bars, int16_t(m_newBar->TimeToPosLinear(int(end))));
    }
    if (item->IsTieType() && old.startNote >= 0) {
        // A mark ending on no note (a bracket over one note) still starts on its note, which
        // stands at its first head's start: a chord whose heads enter one after another (an
        // arpeggio) stands later than its time.
        const auto [bars, start] = PlaceOf(kept[std::size_t(old.startNote)]);
        if (bars == 0) {
            item->SetPosition(start);
            return true;
        }
    }
    item->SetPosition(PositionIn(*m_newBar, rel, old));
    return true;
}

void CRebarTask::RepairBar(int16_t track, int16_t bar)
{
    CTrkBar& trkBar = *m_score->GetTrkBar(track, bar);
    trkBar.MakeCurrent();
    StepBusyCursor();
    trkBar.RebeamMarked(0);
    trkBar.Retime();
    bool refill[kVoices] = {};
    // Records that cannot be split (they start at or after the bar's end) are passed over.
    std::set<std::ptrdiff_t> stuck;
    // In the score's last bar a note has nowhere to go on: it stays as it is.
    for (bool split = !trkBar.IsLastBar(); split;) {
        split = false;
        for (CBarItem* item = trkBar.GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
            // A grace note takes no time of its bar: it stands before its note wherever its own
            // value would reach, and is never split.
            if (item->IsDeleted() || !item->IsNoteOrRest() || item->As<CRawHead>().IsGrace() ||
                item->As<CRawHead>().GetEndTimeExact() <= trkBar.GetBarDuration())
                continue;
            const std::ptrdiff_t offset = item->Bytes() - trkBar.GetItems()->Bytes();
            if (stuck.count(offset))
                continue;
            if (item->IsRest())
                refill[item->GetVoice() & 7] = true;
            if (!trkBar.ExtendWithTies(item))
                RaiseMemoryError();
            const auto* after = reinterpret_cast<CBarItem*>(trkBar.GetItems()->Bytes() + offset);
            if (after->IsNoteOrRest() &&
                after->As<CRawHead>().GetEndTimeExact() > trkBar.GetBarDuration())
                stuck.insert(offset);
            split = true;
            break;
        }
    }
    // A tuplet whose members the new barlines parted goes, as erasing it does; its members that
    // went on into the next bar leave it too.
    for (int voice = 0; voice < kVoices; ++voice) {
        for (bool dropped = true; dropped;) {
            dropped = false;
            for (CBarItem* item = trkBar.GetItems(); item && !item->IsEnd() && !dropped;
                 item = item->GetNext())
                if (!item->IsDeleted() && item->IsTuplet() && item->GetVoice() == voice &&
                    item->GetBarSpan() != 0) {
                    trkBar.MakeCurrent();
                    item->MarkDeleted();
                    dropped = true;
                }
        }
        trkBar.DropUnfilledTuplets(voice);
        for (CBarItem* item = trkBar.GetItems(); item && !item->IsEnd(); item = item->GetNext())
            if (!item->IsDeleted() && item->IsNoteOrRest() && item->GetVoice() == voice &&
                item->As<CRawHead>().IsInTuplet() &&
                !trkBar.FindTupletAt(item->As<CRawHead>(), false))
                item->As<CRawHead>().Rec().rhythm &= uint8_t(~kRhythmInTuplet);
    }
    trkBar.SetAccidentals();
    if (m_rebeam.count({track, bar})) {
        gBeamer.Begin(&trkBar, true, 0);
        bool refilled = false;
        for (int voice = 0; voice < kVoices; ++voice) {
            gBeamer.BeamRange(track, voice, 0, trkBar.GetBarDuration());
            if (refill[voice]) {
                trkBar.FillWithRests(voice, true);
                refilled = true;
            }
        }
        // A rest the refill replaced may have stood under a beam that beaming kept (a
        // tremolo's): the beam, marked when its rest went, is fitted to what it still holds.
        if (refilled)
            trkBar.RebeamMarked(0);
    }
    trkBar.Retime();
    if (track == m_score->GetTrackCount() - 1) {
        CBar& live = *m_score->GetBar(bar);
        live.MakeCurrent();
        live.Respace(0, m_score->GetTrackCount() - 1);
    }
}

void CRebarTask::DropPartedTies(int16_t first, int16_t last)
{
    // A voice fuller than its bar lasts bars on in the new barlines, and the notes the other
    // voices had in the next old bar come after it: a tie into such a note can no longer join it
    // to the note before, with the bars of silence between them. A start note that runs on over
    // barlines is split there later, its tie going on with its last part: the bars it reaches
    // into part nothing.
    ForEachTie(*m_score, first, last, [&](CTrkBar& trkBar, CBarItem& tie) {
        const int span = tie.GetBarSpan();
        if (span <= 1)
            return;
        const int16_t b = int16_t(trkBar.GetBarIndex());
        int reached = 0;
        int head = 0;
        const CRawHead* start = trkBar.FindTieTarget(tie, head, true);
        if (start && gFoundTrkBar == &trkBar) {
            double end = start->GetEndTimeExact();
            for (const CBar* bar = m_score->GetBar(b);
                 bar && reached + 1 < span && end > bar->GetLength();
                 bar = m_score->GetBar(int16_t(b + reached))) {
                end -= bar->GetLength();
                ++reached;
            }
        }
        trkBar.MakeCurrent();
        if (span - reached <= 1)
            return;
        // Its end note may lie in the bar after the run, which the run's copy does not hold.
        const int endBar = b + span;
        if (endBar > m_lastOld && endBar < m_score->GetBarCount() &&
            !SaveTrackBar(int16_t(trkBar.GetTrackIndex()), int16_t(endBar)))
            RaiseMemoryError();
        trkBar.MakeCurrent();
        tie.MarkDeleted();
    });
}

void CRebarTask::DropStrandedTies(int16_t first, int16_t last)
{
    // A tie coming in from the left belongs to the first note of its voice in its bar; music
    // poured in before the note leaves it none to come from.
    ForEachTie(*m_score, first, last, [&](CTrkBar& trkBar, CBarItem& tie) {
        if (tie.GetBarSpan() != 0)
            return;
        int head = 0;
        const CRawHead* start = trkBar.FindTieTarget(tie, head, true);
        const bool startHere = start && gFoundTrkBar == &trkBar;
        trkBar.MakeCurrent();
        if (startHere)
            return;
        const CRawHead* end = trkBar.FindTieTarget(tie, head, false);
        trkBar.MakeCurrent();
        if (!end)
            return;
        const CBarItem* firstOfVoice = nullptr;
        for (CBarItem* other = trkBar.GetItems(); other && !other->IsEnd();
             other = other->GetNext())
            if (!other->IsDeleted() && other->IsNoteOrRest() &&
                other->GetVoice() == tie.GetVoice() && !other->As<CRawHead>().IsGrace() &&
                (!firstOfVoice || other->Rec().time < firstOfVoice->Rec().time))
                firstOfVoice = other;
        if (firstOfVoice != end)
            tie.MarkDeleted();
    });
}

std::vector<CRebarTask::TReachingItem>
CRebarTask::FindReachingItems(int16_t lastOld, const std::vector<int32_t>& offsets)
{
    std::vector<TReachingItem> found;
    for (int16_t t = 0; t < m_score->GetTrackCount(); ++t)
        for (int16_t b = 0; b < m_firstBar; ++b) {
            CTrkBar& trkBar = *m_score->GetTrkBar(t, b);
            int record = 0;
            for (CBarItem* item = trkBar.GetItems(); item && !item->IsEnd();
                 item = item->GetNext(), ++record) {
                if (item->IsDeleted() || !(item->IsTieType() || item->IsCresc() || item->IsBeam()))
                    continue;
                const int endBar = b + item->GetBarSpan();
                if (endBar < m_firstBar || endBar > lastOld)
                    continue;
                // The note or rest of the voice at the end (else the last one before it); a
                // beam's of its kind, grace or not.
                CTrkBar& endTrkBar = *m_score->GetTrkBar(t, int16_t(endBar));
                const int voice = item->GetVoice();
                // Grace notes share their main note's time: the last one placed is the end.
                const CBarItem* end = nullptr;
                for (CBarItem* other = endTrkBar.GetItems(); other && !other->IsEnd();
                     other = other->GetNext())
                    if (!other->IsDeleted() && other->IsNoteOrRest() &&
                        other->GetVoice() == voice && SameKind(*item, *other) &&
                        other->Rec().position <= item->GetEndPosition() &&
                        (!end || other->Rec().time > end->Rec().time ||
                         (other->Rec().time == end->Rec().time &&
                          other->Rec().position > end->Rec().position)))
                        end = other;
                if (!end)
                    continue;
                if (!SaveTrackBar(t, b))
                    RaiseMemoryError();
                found.push_back(
                    TReachingItem{t, b, record, voice,
                                  offsets[std::size_t(endBar - m_firstBar)] + end->Rec().time,
                                  end->As<CRawHead>().IsGrace()});
            }
        }
    return found;
}

void CRebarTask::EndReachingItem(const TReachingItem& reaching)
{
    CTrkBar& holder = *m_score->GetTrkBar(reaching.track, reaching.bar);
    CBarItem* item = holder.GetItems();
    for (int n = 0; item && !item->IsEnd() && n < reaching.record; ++n)
        item = item->GetNext();
    if (!item || item->IsEnd())
        return;
    int32_t total = 0;
    int16_t bar = m_firstBar;
    while (bar < m_score->GetBarCount() - 1 &&
           reaching.endTime >= total + m_score->GetBar(bar)->GetLength())
        total += m_score->GetBar(bar++)->GetLength();
    const int time = reaching.endTime - total;
    CTrkBar& endTrkBar = *m_score->GetTrkBar(reaching.track, bar);
    int position = m_score->GetBar(bar)->TimeToPosLinear(time);
    for (CBarItem* other = endTrkBar.GetItems(); other && !other->IsEnd(); other = other->GetNext())
        if (!other->IsDeleted() && other->IsNoteOrRest() && other->GetVoice() == reaching.voice &&
            SameKind(*item, *other) && other->Rec().time == time &&
            other->As<CRawHead>().IsGrace() == reaching.grace) {
            position = other->Rec().position;
            break;
        }
    holder.MakeCurrent();
    item->SetSpanEnd(int16_t(bar - reaching.bar), int16_t(position));
}

void CRebarTask::Do()
{
    // The first bar from the cursor's that is no pickup (or the last bar).
    // Each bar and track-bar is kept for undo before it is measured or retimed: those passes
    // change its record and the order of its items, and undo gives back what stood before.
    int16_t first = m_barIndex;
    for (;;) {
        if (!SaveBar(first))
            RaiseMemoryError();
        CBar& bar = *m_score->GetBar(first);
        bar.MakeCurrent();
        bar.MeasureContent();
        if (!bar.IsPickup() || first == m_score->GetBarCount() - 1)
            break;
        ++first;
    }
    const int16_t tracks = m_score->GetTrackCount();
    if (!SaveRange(0, first, int16_t(tracks - 1), first))
        RaiseMemoryError();
    {
        const CBar& bar = *m_score->GetBar(first);
        if (bar.Rec().contentLength == bar.GetLength())
            return;
    }

    // The run: from the first bar until the surplus and shortage cancel out.
    m_firstBar = first;
    int16_t lastOld = first;
    int32_t excess = 0;
    std::vector<int32_t> offsets; // ticks from the run's start to each old bar
    int32_t offset = 0;
    for (int16_t b = first;; ++b) {
        if (!SaveBar(b))
            RaiseMemoryError();
        CBar& bar = *m_score->GetBar(b);
        bar.MakeCurrent();
        bar.MeasureContent();
        lastOld = b;
        offsets.push_back(offset);
        offset += bar.Rec().contentLength;
        excess += bar.Rec().contentLength - bar.GetLength();
        if (b == m_score->GetBarCount() - 1 || excess == 0)
            break;
    }

    m_lastOld = lastOld;

    // Slurs, lines, hairpins and beams from earlier bars that end in the run follow their end
    // notes.
    const std::vector<TReachingItem> reaching = FindReachingItems(lastOld, offsets);

    // The old music, kept track by track, then the run's stores emptied.
    std::vector<std::vector<TOldItem>> old(static_cast<std::size_t>(tracks));
    for (int16_t b = first; b <= lastOld; ++b) {
        for (int16_t t = 0; t < tracks; ++t) {
            if (!SaveTrackBar(t, b))
                RaiseMemoryError();
            CTrkBar& trkBar = *m_score->GetTrkBar(t, b);
            trkBar.MakeCurrent();
            trkBar.Retime();
        }
    }
    // Every old bar is timed before any is read: the notes a mark joins may lie in a later bar.
    for (int16_t t = 0; t < tracks; ++t) {
        std::vector<TOldItem>& kept = old[std::size_t(t)];
        std::vector<TJoined> joined;
        for (int16_t b = first; b <= lastOld; ++b)
            KeepOldItems(t, b, offsets[std::size_t(b - first)], kept, joined);
        std::map<const CBarItem*, int> indices;
        for (std::size_t i = 0; i < joined.size(); ++i)
            indices[joined[i].item] = int(i);
        auto indexOf = [&](const CBarItem* item) {
            const auto found = item ? indices.find(item) : indices.end();
            return found == indices.end() ? -1 : found->second;
        };
        for (std::size_t i = 0; i < joined.size(); ++i) {
            kept[i].startNote = indexOf(joined[i].start);
            kept[i].endNote = indexOf(joined[i].end);
        }
    }
    for (int16_t b = first; b <= lastOld; ++b)
        for (int16_t t = 0; t < tracks; ++t) {
            CTrkBar& trkBar = *m_score->GetTrkBar(t, b);
            for (CBarItem* item = trkBar.GetItems(); item && !item->IsEnd(); item = item->GetNext())
                item->Rec().flags |= kItemDeleted;
            trkBar.Compact();
        }

    // Room at the end for the surplus.
    int16_t newLast = lastOld;
    while (excess > 0) {
        CBar* added = m_score->InsertBar(m_score->GetBarCount());
        if (!added)
            RaiseMemoryError();
        excess -= added->GetLength();
        ++newLast;
    }

    // The music poured again, track by track.
    m_lastFilled = newLast;
    for (int16_t t = 0; t < tracks; ++t) {
        m_trackIndex = t;
        m_newTotal = 0;
        m_newBarIndex = first;
        m_newBar = m_score->GetBar(first);
        m_newTrkBar = m_score->GetTrkBar(t, first);
        StepBusyCursor();
        for (std::size_t i = 0; i < old[std::size_t(t)].size(); ++i)
            if (!PlaceItem(old[std::size_t(t)], i))
                RaiseMemoryError();
    }
    DropPartedTies(first, std::min<int16_t>(m_lastFilled, m_score->GetBarCount() - 1));
    m_trackIndex = m_document->GetCursor().trackIndex;
    for (const TReachingItem& item : reaching)
        EndReachingItem(item);

    // Every bar filled repaired, up to the last one the music reached.
    const int16_t lastRepaired = std::min<int16_t>(m_lastFilled, m_score->GetBarCount() - 1);
    for (int16_t b = first; b <= lastRepaired; ++b)
        for (int16_t t = 0; t < tracks; ++t)
            RepairBar(t, b);
    // Timing a bar again closes the gaps of a voice: a note poured in after a gap comes forward,
    // and when it then no longer reaches over the barline, its tie spans a bar of silence.
    DropPartedTies(first, lastRepaired);
    DropStrandedTies(first, lastRepaired);
    // A beam from an earlier bar is built again on the notes it now ends on, every level of it.
    for (const TReachingItem& beam : reaching) {
        CTrkBar& holder = *m_score->GetTrkBar(beam.track, beam.bar);
        CBarItem* item = holder.GetItems();
        for (int n = 0; item && !item->IsEnd() && n < beam.record; ++n)
            item = item->GetNext();
        if (item && !item->IsEnd() && !item->IsDeleted() && item->IsBeam()) {
            holder.MakeCurrent();
            item->Rec().workFlags |= kWorkRelayout;
            holder.RebeamMarked(0);
        }
    }

    m_score->PropagateAttributes();
    SetRedrawAll(true);
    m_document->DoCommand(kCmdBarCountChanged);
}
