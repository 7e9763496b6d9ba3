#include "editing/notes/NudgeTask.h"

#include "foundation/Input.h"
#include "foundation/Ticks.h"
#include "model/ScoreContext.h"
#include "model/TrkBar.h"
#include "resources/CommandIds.h"

namespace {

constexpr int kNudgeVkLeft = 0x25;
constexpr int kNudgeVkUp = 0x26;
constexpr int kNudgeVkRight = 0x27;
constexpr int kNudgeVkDown = 0x28;

int NudgeHeldArrow()
{
    for (int key : {kNudgeVkLeft, kNudgeVkRight, kNudgeVkDown, kNudgeVkUp})
        if (IsKeyDown(key))
            return key;
    return 0;
}

} // namespace

CNudgeTask* CNudgeTask::Create(CZinDoc& document, int command)
{
    if (command < kCmdNudgeLeft || command > kCmdNudgeDown)
        return nullptr;
    static const int kNames[] = {1530, 1531, 1532, 1533};
    auto* task = new CNudgeTask;
    task->Init(&document, kNames[command - kCmdNudgeLeft], command);
    task->SetDeselectItems(0);
    return task;
}

void CNudgeTask::ForEachTrack()
{
    const int key = NudgeHeldArrow();
    if (m_value == kCmdNudgeUp || m_value == kCmdNudgeDown)
        SelectTieChains();
    ForceHideCursor();
    m_active = 1;
    for (;;) {
        const int32_t start = GetTicks();
        CCruise::ForEachTrack();
        Redraw();
        WaitTicks(int16_t(kStepTicks - (GetTicks() - start)));
        if (key == 0 || !IsKeyDown(key))
            break;
    }
    m_active = 0;
    CCruise::ForEachTrack();
    ForceShowCursor();
}

void CNudgeTask::DoItem()
{
    auto& item = m_item->As<CBarItem>();
    if (!m_active) {
        gHitBar = m_bar;
        return;
    }
    m_trkBar->MakeCurrent();
    if (item.IsNote())
        item.InvalidateAttached();
    item.SetStaffContext();
    const int dx = m_value == kCmdNudgeLeft ? -1 : m_value == kCmdNudgeRight ? 1 : 0;
    const int dy = m_value == kCmdNudgeUp ? 1 : m_value == kCmdNudgeDown ? -1 : 0;
    item.Nudge(dx, dy);
    m_trkBar->MakeCurrent();
    item.Invalidate();
    item.InvalidateAttached();
}

void CNudgeTask::EndVoice()
{
    m_trkBar->RebeamMarked(m_value == kCmdNudgeUp || m_value == kCmdNudgeDown ? 1 : 0);
    m_trkBar->SetAccidentals();
    // Items a step apart on one pixel come to one place when they are nudged: those beside the
    // notes keep the order of their times.
    if (m_value == kCmdNudgeLeft || m_value == kCmdNudgeRight)
        m_trkBar->OrderFreeItems(m_voice);
}
