/*
 * Deletes what is selected, or only beams, marks or duplicate heads, as a task that can be undone.
 * Do runs the shared pass over the range, in which DoItem treats one item at a time and EndVoice
 * puts the bar in order afterwards; m_value holds the command that DoItem follows. Whatever
 * reaches into other bars is saved before it is changed, and the item's own bar is made current
 * again after each visit to another.
 */
#include "editing/clip/DeleteTask.h"

#include "editing/CommandIds.h"
#include "foundation/Errors.h"
#include "model/BarItem.h"
#include "model/ItemRefList.h"
#include "model/PageText.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "notation/Beam.h"
#include "notation/RawHead.h"
#include "notation/RawNote.h"

#include <algorithm>

namespace {

constexpr uint8_t kDeleteKindTempo = 28;

} // namespace

CDeleteTask* CDeleteTask::Create(CZinDoc& document, int command)
{
    // These are the commands DoItem has a case for; any other gives null and no task.
    switch (command) {
    case kCmdClear:
    case kCmdCut:
    case kDeleteMarks:
    case kDeleteBeam:
    case kDeleteDuplicates:
        break;
    default:
        return nullptr;
    }
    auto* task = new CDeleteTask;
    task->Init(&document, command, command);
    return task;
}

bool CDeleteTask::SaveRange(int16_t firstTrack, int16_t firstBar, int16_t lastTrack,
                            int16_t lastBar)
{
    // One track and one bar more on every side; the base clamps what lies outside the score.
    auto widen = [](int value, int by) { return int16_t(std::clamp(value + by, -32767, 32767)); };
    // The limits keep the sum inside 16 bits: a last bar of 32767 stays 32767 and does not wrap to
    // a negative number.
    if (!CCruise::SaveRange(widen(firstTrack, -1), widen(firstBar, -1), widen(lastTrack, 1),
                            widen(lastBar, 1)))
        return false;
    // Page texts do not belong to a track or bar, so the saved range does not cover them. Their
    // array is saved only when a selected one is about to go.
    bool anyText = false;
    for (int16_t i = 0; i < m_score->GetPageTextCount(); ++i) {
        CPageText* text = m_score->GetPageText(i);
        anyText = anyText || (text && (static_cast<CBarItem*>(text)->Rec().flags & kItemSelected));
    }
    if (anyText) {
        const bool saved = SavePageTextArray();
        m_saved = saved ? 1 : 0;
        return saved;
    }
    return true;
}

void CDeleteTask::Do()
{
    // Cleared on every run, so that a repeated run decides afresh whether tempo marks went.
    m_tempoDeleted = 0;
    Execute();
    // Going from the last text to the first keeps the remaining indexes right while texts are
    // removed.
    for (int16_t i = m_score->GetPageTextCount(); i-- > 0;) {
        CPageText* text = m_score->GetPageText(i);
        if (!text || !(static_cast<CBarItem*>(text)->Rec().flags & kItemSelected))
            continue;
        text->Invalidate();
        m_score->DeletePageText(text);
    }
    if (m_tempoDeleted)
        m_score->PropagateAttributes();
}

// Handles what hangs on a note before the note itself is changed. An entry without a track-bar
// lies in the note's own bar. One in another bar has that bar saved first, and a beam there is
// kept for refitting when the note is cleared or cut.
void CDeleteTask::TouchAttached()
{
    auto& note = m_item->As<CRawNote>();
    TItemRefList attached;
    attached.Init();
    note.CollectAttached(attached, kAllHeads);
    for (int n = 0; n < attached.GetCount(); ++n) {
        const TItemRef& entry = attached[n];
        if (!entry.item)
            continue;
        CTrkBar* holder = entry.trkBar ? entry.trkBar : m_trkBar;
        if (holder != m_trkBar) {
            SaveTrackBar(m_trackIndex, int16_t(holder->GetBarIndex()));
            holder->MakeCurrent();
        }
        entry.item->Invalidate();
        if (m_value == kDeleteBeam && entry.item->IsBeam())
            entry.item->MarkDeleted();
        if ((m_value == kCmdClear || m_value == kCmdCut) && entry.item->IsBeam() &&
            holder != m_trkBar)
            KeepEarlierBeam(*entry.item, *holder);
        if (holder != m_trkBar)
            m_trkBar->MakeCurrent();
    }
}

void CDeleteTask::KeepBeamOfRest()
{
    auto& rest = m_item->As<CRawHead>();
    if (!rest.IsBeamed())
        return;
    // A rest that a beam of an earlier bar ends on: the beam is fitted again to what stays, as
    // for a note.
    CBeam* beam = m_trkBar->FindBeamOf(rest);
    // The search leaves the bar it found the beam in here, so it is read at once, before another
    // search can change it.
    CTrkBar* holder = gFoundTrkBar;
    if (!beam || !holder || holder == m_trkBar)
        return;
    SaveTrackBar(m_trackIndex, int16_t(holder->GetBarIndex()));
    holder->MakeCurrent();
    KeepEarlierBeam(*beam, *holder);
    m_trkBar->MakeCurrent();
}

// Of heads with the same pitch and start offset the one with the lowest index stays: pitches 60,
// 64, 60 at one offset become 60, 64. Working down from the last head means a removal does not
// shift the heads still to be checked.
void CDeleteTask::DeleteDuplicateHeads()
{
    auto& note = m_item->As<CRawNote>();
    for (int h = note.GetHeadCount() - 1; h > 0; --h) {
        const THeadRec head = note.GetHead(h);
        for (int g = h - 1; g >= 0; --g) {
            const THeadRec earlier = note.GetHead(g);
            if (earlier.pitch == head.pitch && earlier.startOffset == head.startOffset) {
                note.DeleteHead(h);
                break;
            }
        }
    }
}

void CDeleteTask::DoItem()
{
    auto* item = &m_item->As<CBarItem>();
    if (item->IsNote()) {
        TouchAttached();
    } else {
        if ((m_value == kCmdClear || m_value == kCmdCut) && item->IsRest())
            KeepBeamOfRest();
        // What reaches into later bars is kept for undo there and redrawn: a span, or the
        // pieces of an ottava line in the bars after this one, which go with it.
        item->PrepareSpannedBars();
        for (int n = 1; n <= item->GetBarSpan(); ++n) {
            const int bar = m_barIndex + n;
            if (bar >= m_score->GetBarCount())
                break;
            AddTrkBarUpdateRect(*m_score->GetTrkBar(m_trackIndex, int16_t(bar)));
        }
        m_trkBar->MakeCurrent();
        int first = m_barIndex;
        int last = m_barIndex;
        item->GetBarRange(first, last, *m_trkBar);
        last = std::min(last, m_score->GetBarCount() - 1);
        // Continues where the first loop stopped. For an item in bar 4 with a span of 2 and a
        // range up to bar 8, bars 5 and 6 were handled above, and 7 and 8 are saved and redrawn
        // here.
        for (int bar = m_barIndex + 1 + item->GetBarSpan(); bar <= last; ++bar) {
            if (!SaveTrackBar(m_trackIndex, int16_t(bar)))
                RaiseMemoryError();
            AddTrkBarUpdateRect(*m_score->GetTrkBar(m_trackIndex, int16_t(bar)));
        }
        m_trkBar->MakeCurrent();
    }
    switch (m_value) {
    case kCmdClear:
    case kCmdCut:
        if (item->Header().kind == kDeleteKindTempo)
            m_tempoDeleted = 1;
        item->DeleteSelection();
        item->Invalidate();
        break;
    case kDeleteBeam:
        if (item->IsBeam())
            item->MarkDeleted();
        item->Invalidate();
        break;
    case kDeleteMarks:
        if (item->IsNoteOrRest()) {
            auto* head = &item->As<CRawHead>();
            // Removing a mark can give back the record at another address, so each step goes on
            // from the result, and m_item is set to the final one for the code that follows.
            while (head->GetMarkCount() > 0) {
                head = head->RemoveMark(0);
                if (!head)
                    RaiseMemoryError();
            }
            m_item = head;
            head->Invalidate();
        }
        break;
    case kDeleteDuplicates:
        if (item->IsNote())
            DeleteDuplicateHeads();
        break;
    default:
        break;
    }
    // EndVoice tidies the bar only when this is set.
    SetChanged(true);
}

void CDeleteTask::EndVoice()
{
    if (!IsChanged()) {
        RefitEarlierBeams();
        return;
    }
    // Deleted records are removed first, so that times, accidentals and beams are worked out from
    // what stays. Beams of earlier bars are refitted last, and also when this voice did not
    // change.
    m_trkBar->Compact();
    m_trkBar->Retime();
    m_trkBar->SetAccidentals();
    m_trkBar->RebeamMarked(false);
    RefitEarlierBeams();
    SetChanged(false);
}
