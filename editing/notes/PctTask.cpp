/*
 * Stores one percentage on the selected items or on whole staves. Prepare settles m_percent before
 * anything changes, and Do then picks the walk by m_value: 0 takes the ordinary Execute, 1 walks
 * the staves itself and applies the unchanged zoom again. Both paths hand their objects to DoItem.
 */
#include "editing/notes/PctTask.h"

#include "model/ItemRecord.h"
#include "model/Staff.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "editing/TaskDialogs.h"
#include "resources/CommandIds.h"

CPctTask* CPctTask::Create(CZinDoc& document, int command)
{
    if (command != kCmdScaleItem && command != kCmdScaleStaff)
        return nullptr;
    auto* task = new CPctTask;
    task->Init(&document, command, command == kCmdScaleStaff ? 1 : 0);
    return task;
}

bool CPctTask::Prepare()
{
    const CScoreItem* item = m_document->GetCursor().hitObject;
    // A stored size of 0 counts as 100.
    m_percent = item && item->Header().sizePercent != 0 ? item->Header().sizePercent : 100;
    return GetTaskDialogs().RunScaleFactor(m_percent);
}

void CPctTask::Do()
{
    if (m_value == 0) {
        Execute();
        return;
    }
    ForEachSelectedStaff();
    SetRedrawAll(true);
    m_document->SetZoom(m_document->GetZoom(), true);
    DeselectSaved();
}

void CPctTask::DoItem()
{
    if (m_item->IsStaff()) {
        m_item->As<CStaff>().SetSizePercent(m_percent);
        return;
    }
    m_item->Invalidate();
    m_item->InvalidateAttached();
    m_item->SetSizePercent(m_percent);
    m_item->Invalidate();
    // A beam is only flagged here; EndVoice calls RebeamMarked after the voice's items are done.
    if (m_item->IsBeam())
        m_item->As<CBarItem>().Rec().workFlags |= kWorkRelayout;
}

void CPctTask::EndVoice()
{
    if (m_trkBar)
        m_trkBar->RebeamMarked(1);
}
