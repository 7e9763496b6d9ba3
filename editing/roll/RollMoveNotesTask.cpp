/*
 * Shifts the selected heads of one track in time and pitch. Prepare and Do share one walk: Prepare
 * uses it as a test that stops at the first head whose offset would not fit, Do to make the
 * change. Do narrows the sums without a test of its own, so it must follow a Prepare that returned
 * true.
 */
#include "editing/roll/RollMoveNotesTask.h"

#include "foundation/Errors.h"
#include "model/ItemRecord.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "notation/RawNote.h"
#include "resources/CommandIds.h"

CRollMoveNotesTask* CRollMoveNotesTask::Create(CZinDoc& document, int16_t track, int32_t ticks,
                                               int semitones)
{
    auto* task = new CRollMoveNotesTask;
    task->Init(&document, kCmdModifyNotes);
    task->m_moveTrack = track;
    task->m_ticks = ticks;
    task->m_semitones = semitones;
    return task;
}

// A track with no selected heads is walked to its end and gives true, so Prepare accepts a move
// that has nothing to shift.
template <class TAction> bool CRollMoveNotesTask::ForEachSelectedHead(TAction action)
{
    for (int16_t b = 0; b < m_score->GetBarCount(); ++b) {
        CTrkBar* trkBar = m_score->GetTrkBar(m_moveTrack, b);
        if (!trkBar)
            continue;
        for (CBarItem* item = trkBar->GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
            if (item->IsDeleted() || !(item->Rec().flags & kItemSelected) ||
                !item->IsNoteOrRawNote())
                continue;
            auto& note = item->As<CRawNote>();
            for (int n = 0; n < note.GetHeadCount(); ++n)
                if (CRawNote::IsHeadSelected(note.GetHead(n)) && !action(*trkBar, *item, n))
                    return false;
        }
    }
    return true;
}

bool CRollMoveNotesTask::Prepare()
{
    if (m_moveTrack < 0 || m_moveTrack >= m_score->GetTrackCount())
        return false;
    if (m_ticks == 0 && m_semitones == 0)
        return false;
    return ForEachSelectedHead([this](CTrkBar&, CBarItem& item, int n) {
        // The sum is made in 64 bits so that it cannot overflow before the test. An offset of
        // 32000 moved by 1000 gives 33000, above 32767, and the whole move is refused.
        const int64_t offset = int64_t(item.As<CRawNote>().GetHead(n).startOffset) + m_ticks;
        return offset >= INT16_MIN && offset <= INT16_MAX;
    });
}

void CRollMoveNotesTask::Do()
{
    SetRedrawAll(true);
    CBarItem* transposed = nullptr;
    ForEachSelectedHead([this, &transposed](CTrkBar& trkBar, CBarItem& item, int n) {
        // Saved before the head is written. Bars without a selected head never get here and are
        // not saved.
        if (!SaveTrackBar(m_moveTrack, int16_t(trkBar.GetBarIndex())))
            RaiseMemoryError();
        auto& note = item.As<CRawNote>();
        THeadRec head = note.GetHead(n);
        head.startOffset = int16_t(head.startOffset + m_ticks);
        note.SetHead(n, head);
        // The item transposes all its selected heads at once, each refused alone at the range's
        // ends.
        if (m_semitones != 0 && transposed != &item) {
            transposed = &item;
            trkBar.MakeCurrent();
            item.Transpose(m_semitones, 2);
        }
        return true;
    });
}
