/*
 * Applies one arithmetic operation to the duration or a velocity of the selected heads. Prepare
 * runs the dialog on the shared gModifyMemory and copies operation, target and signed amount into
 * the task. DoItem then works from these copies alone, passing a head's number through Apply and
 * clamping the result before storing it. Legato durations bypass Apply, because they come from the
 * gap to the next note and not from the old duration.
 */
#include "editing/notes/ModifyTask.h"

#include "editing/notes/ModifySettings.h"
#include "model/Bar.h"
#include "model/TrkBar.h"
#include "notation/RawNote.h"
#include "editing/TaskDialogs.h"
#include "resources/CommandIds.h"

#include <algorithm>

TModifyMemory gModifyMemory;

void TModifyMemory::SetDefaults()
{
    value[kDuration][kScale] = 100;
    value[kDuration][kLegato] = 100;
    for (int target = kKeyVelocity; target <= kReleaseVelocity; ++target) {
        value[target][kSet] = 64;
        value[target][kScale] = 100;
        value[target][kAdd] = 64;
        value[target][kMaxLimit] = 127;
        value[target][kMinLimit] = 40;
    }
    units[kSet] = units[kAdd] = units[kMaxLimit] = units[kMinLimit] = 240;
}

int32_t TModifyMemory::Amount() const
{
    // Clamping keeps a remembered choice from indexing outside the tables. An amount counted in
    // quarters joins a whole part and a tick remainder: value 1 with units 240 gives 1 * 480 + 240
    // = 720, or -720 when the sign is set.
    const int op = std::clamp<int>(operation, 0, kOperations - 1);
    const int tg = std::clamp<int>(target, 0, kTargets - 1);
    int32_t amount = InQuarters(op, tg) ? int32_t(value[tg][op]) * 480 + units[op] : value[tg][op];
    return sign[tg][op] ? -amount : amount;
}

CModifyTask* CModifyTask::Create(CZinDoc& document)
{
    auto* task = new CModifyTask;
    task->Init(&document, kCmdModifyNotes, 0);
    return task;
}

bool CModifyTask::Prepare()
{
    SetEraseItems(0);
    SetDeselectItems(0);
    if (!GetTaskDialogs().RunModify(gModifyMemory))
        return false;
    m_operation = int16_t(std::clamp<int>(gModifyMemory.operation, 0, 5));
    m_target = int16_t(std::clamp<int>(gModifyMemory.target, 0, 2));
    m_amount = gModifyMemory.Amount();
    return true;
}

int64_t CModifyTask::Apply(int operation, int64_t number, int32_t amount)
{
    switch (operation) {
    case TModifyMemory::kSet:
        return amount;
    case TModifyMemory::kScale:
    case TModifyMemory::kLegato:
        // The product is formed in 64 bits, so 32-bit operands can't overflow it, and the division
        // drops the fraction: 75 at 50 percent gives 37. DoItem sends legato here only for
        // velocities, where it acts as a plain percentage.
        return number * amount / 100;
    case TModifyMemory::kAdd:
        return number + amount;
    case TModifyMemory::kMaxLimit:
        return std::min<int64_t>(number, amount);
    case TModifyMemory::kMinLimit:
        return std::max<int64_t>(number, amount);
    default:
        return number;
    }
}

void CModifyTask::DoItem()
{
    auto& item = m_item->As<CBarItem>();
    if (!item.IsNoteOrRawNote())
        return;
    auto& note = item.As<CRawNote>();
    const int length = m_bar ? m_bar->GetLength() : 0;
    bool durationChanged = false;
    for (int h = 0; h < note.GetHeadCount(); ++h) {
        THeadRec head = note.GetHead(h);
        if (!CRawNote::IsHeadSelected(head))
            continue;
        if (m_target == TModifyMemory::kKeyVelocity) {
            head.velocity =
                uint8_t(std::clamp<int64_t>(Apply(m_operation, head.velocity, m_amount), 1, 127));
        } else if (m_target == TModifyMemory::kReleaseVelocity) {
            head.performance = uint8_t(
                std::clamp<int64_t>(Apply(m_operation, head.performance, m_amount), 1, 127));
        } else if (m_operation == TModifyMemory::kLegato) {
            int gap = m_trkBar->GetTimeToNextNote(&note, h, length);
            if (gap == -1)
                continue;
            // The head may not sound past the end of the bar. One tick is then taken off so that
            // it ends before the next note: a gap of 480 gives 479 at 100 percent and 239 at 50.
            gap = std::min(gap, length - note.GetStartTime(h));
            head.duration =
                int32_t(std::clamp<int64_t>(int64_t(gap - 1) * m_amount / 100, 1, INT32_MAX));
            durationChanged = true;
        } else {
            head.duration = int32_t(
                std::clamp<int64_t>(Apply(m_operation, head.duration, m_amount), 1, INT32_MAX));
            durationChanged = true;
        }
        note.SetHead(h, head);
    }
    if (durationChanged && item.IsRawNote())
        item.Invalidate();
}
