/*
 * Sets or clears the no-playback bit of an item, leaving its other work flags as they are; Create
 * turns the command into m_value, 1 to disable and 0 to enable, which DoItem reads.
 */
#include "editing/notes/MuteTask.h"

#include "model/BarItem.h"
#include "model/ItemRecord.h"
#include "resources/CommandIds.h"

CMuteTask* CMuteTask::Create(CZinDoc& document, int command)
{
    if (command != kCmdDisablePlayback && command != kCmdEnablePlayback)
        return nullptr;
    auto* task = new CMuteTask;
    task->Init(&document, command, command == kCmdDisablePlayback ? 1 : 0);
    return task;
}

void CMuteTask::DoItem()
{
    auto& item = m_item->As<CBarItem>();
    item.Rec().workFlags = uint8_t(m_value ? item.Rec().workFlags | kWorkNoPlayback
                                           : item.Rec().workFlags & ~kWorkNoPlayback);
    SetChanged(true);
}
