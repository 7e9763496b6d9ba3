#include "editing/notes/MuteTask.h"

#include "model/BarItem.h"
#include "model/ItemRecord.h"

CMuteTask* CMuteTask::Create(CZinDoc& document, int command)
{
    if (command != kDisable && command != kEnable)
        return nullptr;
    auto* task = new CMuteTask;
    task->Init(&document, command, command == kDisable ? 1 : 0);
    return task;
}

void CMuteTask::DoItem()
{
    auto& item = m_item->As<CBarItem>();
    item.Rec().workFlags = uint8_t(m_value ? item.Rec().workFlags | kWorkNoPlayback
                                           : item.Rec().workFlags & ~kWorkNoPlayback);
    SetChanged(true);
}
