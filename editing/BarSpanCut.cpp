#include "editing/BarSpanCut.h"

#include "editing/ScoreTask.h"
#include "foundation/Errors.h"
#include "model/LiveItems.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "notation/RawNote.h"

#include <algorithm>

namespace {

constexpr int16_t kBarEndPosition = 1023; // the end of a bar, in 1/1024 of it
constexpr int kMaxMarkReach = 255;        // bars a mark's end may lie from its start

// Clears the tie and glissando bits of the note's heads whose item is gone.
void ClearLostHeadLinks(CTrkBar& trkBar, CRawNote& note)
{
    for (int n = 0; n < note.GetHeadCount(); ++n)
        for (const THeadLink& link : kHeadLinks) {
            THeadRec head = note.GetHead(n);
            if ((head.ties & link.bit) == 0 || (trkBar.*link.find)(note, n))
                continue;
            head.ties = uint8_t(head.ties & ~link.bit);
            note.SetHead(n, head);
        }
}

} // namespace

CBarSpanCut::CBarSpanCut(CScoreTask& task, CScore& score, int16_t at, int16_t count, bool insert)
    : m_task(task), m_score(score), m_at(at), m_count(count), m_insert(insert),
      m_barsBefore(score.GetBarCount())
{
}

void CBarSpanCut::CutSpans()
{
    const int16_t tracks = m_score.GetTrackCount();
    m_firstCut.assign(std::size_t(tracks), m_at);
    for (int16_t t = 0; t < tracks; ++t)
        for (int16_t j = 0; j < m_at; ++j) {
            CTrkBar& trkBar = *m_score.GetTrkBar(t, j);
            trkBar.MakeCurrent();
            for (CBarItem* item = trkBar.GetItems(); item && !item->IsEnd();
                 item = item->GetNext()) {
                if (item->IsDeleted())
                    continue;
                const int span = item->GetBarSpan();
                if (span <= 0 || j + span < m_at)
                    continue;
                // Its bars up to the one it ends in: a tie deleted clears the end of its note
                // there.
                for (int16_t b = j; b <= j + span && b < m_score.GetBarCount(); ++b)
                    if (!m_task.SaveBar(b) || !m_task.SaveTrackBar(t, b))
                        RaiseMemoryError();
                m_firstCut[std::size_t(t)] = std::min(m_firstCut[std::size_t(t)], j);
                m_lostEnds.emplace_back(t, int16_t(j + span));
                // The store may have been copied: the item is the same record of the live store.
                if (item->IsTieType()) {
                    item->MarkDeleted();
                    continue;
                }
                const int lastEdited = m_at + m_count - 1;
                if (m_insert && j + span >= m_at) {
                    // Inserted bars push the end on: the span grows by their number.
                    item->SetSpanEnd(int16_t(span + m_count), item->GetEndPosition());
                } else if (j + span > lastEdited) {
                    item->SetSpanEnd(int16_t(span - m_count), item->GetEndPosition());
                } else {
                    item->SetSpanEnd(int16_t(m_at - j - 1), kBarEndPosition);
                }
                // A beam that lost notes with the bars is fitted to those it keeps afterwards.
                if (!m_insert && item->IsBeam()) {
                    item->Rec().workFlags |= kWorkRelayout;
                    m_beamHolders.emplace_back(t, j);
                }
            }
        }
}

void CBarSpanCut::KeepLostEnds()
{
    m_keepEnds = true;
    const int16_t tracks = m_score.GetTrackCount();
    const int bars = m_score.GetBarCount();
    // The bar after the edited ones: a beam carried into it.
    const int after = m_at + (m_insert ? 0 : m_count);
    for (int16_t t = 0; t < tracks; ++t) {
        if (after < bars)
            m_lostEnds.emplace_back(t, int16_t(after));
        if (m_insert)
            continue;
        // A mark that starts in a deleted bar and reaches past them: the notes it covered there.
        for (int j = m_at; j < after && j < bars; ++j) {
            CTrkBar& trkBar = *m_score.GetTrkBar(t, int16_t(j));
            trkBar.MakeCurrent();
            CLiveItems items(trkBar);
            while (CBarItem* item = items.Next()) {
                const int end = std::min(j + item->GetBarSpan(), bars - 1);
                for (int b = std::max(after, j + 1); b <= end; ++b)
                    m_lostEnds.emplace_back(t, int16_t(b));
            }
        }
    }
}

void CBarSpanCut::ClearLostMarks()
{
    // Every bar swept is in the task's snapshot: a track's bars from its first cut span on, and
    // either the bars KeepLostEnds noted (kept here) or all bars from the edited ones on.
    const int last = m_keepEnds ? m_at - 1
                                : std::min<int>(m_score.GetBarCount() - 1,
                                                m_at + (m_insert ? m_count : 0) + kMaxMarkReach);
    CTrkBar* const savedFound = gFoundTrkBar;
    // The bars before the edited ones kept their indexes: their cut beams end on their last note
    // or rest again, or go when they join nothing.
    for (const auto& [track, bar] : m_beamHolders)
        if (CTrkBar* holder = m_score.GetTrkBar(track, bar))
            holder->RebeamMarked(0);
    m_beamHolders.clear();
    auto sweep = [&](int16_t t, int16_t b) {
        CTrkBar* trkBar = m_score.GetTrkBar(t, b);
        if (!trkBar)
            return;
        trkBar->MakeCurrent();
        CLiveItems items(*trkBar);
        while (CBarItem* item = items.Next()) {
            if (!item->IsNoteOrRest())
                continue;
            // Slur and line marks, and the tuplet and beam the item belonged to.
            CRawHead& head = item->As<CRawHead>();
            trkBar->CheckNoteLinks(head);
            if (!head.IsBeamed())
                head.Rec().rhythm &= uint8_t(~kRhythmBeamCarry);
            if (item->IsNote())
                ClearLostHeadLinks(*trkBar, item->As<CRawNote>());
        }
    };
    for (int16_t t = 0; t < m_score.GetTrackCount(); ++t) {
        const std::size_t track = std::size_t(t);
        for (int b = track < m_firstCut.size() ? m_firstCut[track] : m_at; b <= last; ++b)
            sweep(t, int16_t(b));
    }
    if (m_keepEnds) {
        // The noted bars where they are now: past the bars put in, or before those taken out.
        const int moved = m_score.GetBarCount() - m_barsBefore;
        std::vector<std::pair<int16_t, int16_t>> ends;
        for (const auto& [t, b] : m_lostEnds) {
            if (b < m_at)
                continue; // an earlier bar: swept above
            if (moved < 0 && b < m_at - moved)
                continue; // deleted
            ends.emplace_back(t, int16_t(b + moved));
        }
        std::sort(ends.begin(), ends.end());
        ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
        for (const auto& [t, b] : ends) {
            if (t >= m_score.GetTrackCount() || b >= m_score.GetBarCount())
                continue;
            if (!m_task.SaveTrackBar(t, b))
                RaiseMemoryError();
            sweep(t, b);
        }
    }
    gFoundTrkBar = savedFound;
}
