/*
 * Gives one head a new length, start and pitch. Prepare checks the indexes, the item and the range
 * of the new offset, and Do relies on that when it narrows the offset to 16 bits. Length and
 * offset are written straight into the head. The pitch goes through the item's Transpose, with the
 * selection marks borrowed to point out the head and put back afterwards.
 */
#include "editing/roll/RollModifyNoteTask.h"

#include "foundation/Errors.h"
#include "model/Bar.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "model/BarItem.h"
#include "notation/RawNote.h"
#include "resources/CommandIds.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

CRollModifyNoteTask* CRollModifyNoteTask::Create(CZinDoc& document, int16_t track, int16_t bar,
                                                 CBarItem* item, int head, const TNoteSpec& spec)
{
    auto* task = new CRollModifyNoteTask;
    task->Init(&document, kCmdModifyNotes);
    task->m_noteTrack = track;
    task->m_noteBar = bar;
    task->m_noteItem = item;
    task->m_head = head;
    task->m_spec = spec;
    return task;
}

// Sums the lengths of the bars before the task's bar, so bar 0 gives 0. Prepare calls it only once
// the bar index has been checked.
int64_t CRollModifyNoteTask::BarStart() const
{
    int64_t start = 0;
    for (int16_t b = 0; b < m_noteBar; ++b)
        start += m_score->GetBar(b)->GetLength();
    return start;
}

bool CRollModifyNoteTask::Prepare()
{
    if (m_noteTrack < 0 || m_noteTrack >= m_score->GetTrackCount() || m_noteBar < 0 ||
        m_noteBar >= m_score->GetBarCount() || !m_noteItem || m_spec.length <= 0 ||
        m_spec.pitch > 127)
        return false;
    if (m_noteItem->IsDeleted() || !m_noteItem->IsNoteOrRawNote())
        return false;
    const auto& note = m_noteItem->As<CRawNote>();
    if (m_head < 0 || m_head >= note.GetHeadCount())
        return false;
    // The offset is negative when the head starts before its item: time 4300 in a bar starting at
    // 3840, with the item at 480, gives -20.
    const int64_t offset = m_spec.time - BarStart() - m_noteItem->Rec().time;
    return offset >= INT16_MIN && offset <= INT16_MAX;
}

void CRollModifyNoteTask::Do()
{
    SetRedrawAll(true);
    if (!SaveRange(m_noteTrack, m_noteBar, m_noteTrack, m_noteBar))
        RaiseMemoryError();
    CTrkBar* trkBar = m_score->GetTrkBar(m_noteTrack, m_noteBar);
    trkBar->MakeCurrent();
    auto& note = m_noteItem->As<CRawNote>();
    THeadRec head = note.GetHead(m_head);
    head.duration = m_spec.length;
    head.startOffset = int16_t(m_spec.time - BarStart() - m_noteItem->Rec().time);
    note.SetHead(m_head, head);

    // Leaving here keeps all selection marks as they were. Only a pitch change ends with the
    // dragged head unselected.
    if (head.pitch == m_spec.pitch)
        return;
    // The transposition works on the selected heads and may put the heads in another order:
    // only this head is selected while it runs (so it is found again by its mark), and the other
    // heads that were selected are found again by pitch and start afterwards.
    std::vector<std::pair<int, int>> otherSelected; // pitch, start offset
    for (int n = 0; n < note.GetHeadCount(); ++n) {
        THeadRec other = note.GetHead(n);
        if (n != m_head && CRawNote::IsHeadSelected(other))
            otherSelected.emplace_back(int(other.pitch), int(other.startOffset));
        other.shape =
            uint8_t(n == m_head ? other.shape | kHeadSelected : other.shape & ~kHeadSelected);
        note.SetHead(n, other);
    }
    int moved = m_head;
    // Each pass asks for the distance still left and stops at 0. From 60 to 64 the first pass asks
    // for 4, and if the head lands there the second one breaks. The count, 4 in this case, ends
    // the loop even if the head never reaches the pitch.
    for (int step = std::abs(m_spec.pitch - head.pitch); step > 0; --step) {
        const int amount = m_spec.pitch - note.GetHead(moved).pitch;
        if (amount == 0)
            break;
        m_noteItem->Transpose(amount, 2);
        // The heads may now stand in another order, so the index is looked up again by the one
        // mark set.
        for (int n = 0; n < note.GetHeadCount(); ++n)
            if (CRawNote::IsHeadSelected(note.GetHead(n)))
                moved = n;
    }
    // The dragged head is left unselected, as the roll draws it after a drag.
    for (int n = 0; n < note.GetHeadCount(); ++n) {
        THeadRec other = note.GetHead(n);
        other.shape = uint8_t(other.shape & ~kHeadSelected);
        if (n != moved) {
            // A pair is erased once used, so it restores one head only. Of two heads with the same
            // pitch and start, just one of them selected before, one comes back selected.
            const auto mark = std::find(otherSelected.begin(), otherSelected.end(),
                                        std::make_pair(int(other.pitch), int(other.startOffset)));
            if (mark != otherSelected.end()) {
                other.shape = uint8_t(other.shape | kHeadSelected);
                otherSelected.erase(mark);
            }
        }
        note.SetHead(n, other);
    }
}
